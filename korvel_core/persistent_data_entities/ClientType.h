#pragma once

// The platform of a client: sent at login, kept with each session and in its saved snapshot.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_CLIENT_TYPE_VALUES(X) \
    X(Unknown, 0)                    \
    X(Windows, 1)                    \
    X(MacOS, 2)                      \
    X(LinuxDesktop, 3)               \
    X(Android, 4)                    \
    X(iOS, 5)                        \
    X(Web, 6)

class ClientType
{
    KORVEL_ENUMERATION(ClientType, qint8, KORVEL_CLIENT_TYPE_VALUES)

    // Android and iOS sessions outlive their connection and are reached by push notifications.
    constexpr bool isMobile() const { return m_value == Android || m_value == iOS; }
};

#undef KORVEL_CLIENT_TYPE_VALUES
