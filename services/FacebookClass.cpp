#include "services/FacebookClass.h"

FacebookClass* FacebookClass::Obj()
{
    if (!_obj)
        _obj = std::make_unique<FacebookClass>();
    return _obj.get();
}
