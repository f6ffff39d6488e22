#pragma once

// The table of message classes that exist: one include line per class (see NetworkMessageClass.h).
// The factories, and tests that walk the catalogue, see exactly these.

#include <client_server_protocol/src/LogoutRequest.h>
#include <client_server_protocol/src/LogoutResponse.h>
