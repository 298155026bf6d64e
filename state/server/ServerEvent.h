#pragma once
// A multicast event of the server client: (sender, arguments) handlers, removable by token.

#include "foundation/Event.h"

template <typename Sender, typename Args>
using ServerEvent = lib::utils::Event<Sender, Args>;

// The empty argument record of events that carry nothing.
using EmptyEventArgs = lib::utils::EmptyEventArgs;
