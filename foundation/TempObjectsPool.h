#pragma once
// Shared scratch objects for per-frame code. One operation borrows _vector2 at a time: none that
// borrows it may call another that does while its value is still needed.
#include "foundation/Vec2.h"

namespace lib::utils {

class TempObjectsPool {
 public:
  static inline Vec2 _vector2;
};

}  // namespace lib::utils
