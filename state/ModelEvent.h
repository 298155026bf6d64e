#pragma once
// A multicast event of the model with (sender) handlers.

#include "foundation/Event.h"

using ModelEvent = lib::utils::Event<void>;
