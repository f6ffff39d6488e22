#pragma once

// A walk over every message class that has joined the catalogue, in type order, for code that
// must treat each class alike (tests, the fuzz target, the benchmark): no second switch on the
// type. `f` is a generic lambda called as f.template operator()<NetworkMessageType::X>() once per
// joined class; NetworkMessageClassOf<X>::Type is the class.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/NetworkMessageClasses.h>

namespace client_server_protocol
{
template <typename F>
void forEachNetworkMessageClass(F&& f)
{
    // One if constexpr per row, not a fold: clang refuses a fold over the whole catalogue.
#define KORVEL_VISIT_NETWORK_MESSAGE_CLASS(Name, number, traits)                                   \
    if constexpr (HasNetworkMessageClass<NetworkMessageType::Name>)                                \
        f.template operator()<NetworkMessageType::Name>();
    KORVEL_NETWORK_MESSAGE_TYPES(KORVEL_VISIT_NETWORK_MESSAGE_CLASS)
#undef KORVEL_VISIT_NETWORK_MESSAGE_CLASS
}
}
