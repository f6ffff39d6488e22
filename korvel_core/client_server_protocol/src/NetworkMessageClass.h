#pragma once

// How a message class joins the factories of NetworkMessage (createFromByteArray, clone,
// createErrorResponse), which dispatch on the type over the catalogue table:
//   1. its header says, inside namespace client_server_protocol after the class,
//        KORVEL_NETWORK_MESSAGE_CLASS(HandshakeRequest)
//      (the class macros of MessageFields.h say it for the classes declared from field lists);
//   2. NetworkMessageClasses.h includes that header, the family header (ConnectionMessages.h, ...)
//      for a class of the catalogue.
// Until a class has joined, the factories log "Unhandled case:" for its type and give null.
//
// What the factories need of a class X, checked where they are compiled:
//   - derived from Request, from Response, or directly from NetworkMessage, as the last word of
//     its name says;
//   - `static X fromArgs(const ArgList&)`, giving a null X for a wrong argument list;
//   - the null constructor X(), a copy constructor (the heap copies), and constructors that all
//     set the value named X;
//   - for a response, the error-response constructor X(int requestId, const ResponseError&).

#include <client_server_protocol/src/NetworkMessageType.h>

namespace client_server_protocol
{
// Specialised by KORVEL_NETWORK_MESSAGE_CLASS; `Type` is the class that bears the type's name.
template <NetworkMessageType::Value type>
struct NetworkMessageClassOf
{
};

template <NetworkMessageType::Value type>
concept HasNetworkMessageClass = requires { typename NetworkMessageClassOf<type>::Type; };
}

#define KORVEL_NETWORK_MESSAGE_CLASS(Name)                                                         \
    template <>                                                                                    \
    struct NetworkMessageClassOf<NetworkMessageType::Name>                                         \
    {                                                                                              \
        using Type = Name;                                                                         \
    };
