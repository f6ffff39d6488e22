#pragma once

// The table of message classes that exist: one include line per family header (see
// NetworkMessageClass.h and, for adding a class, NetworkMessageType.h). The factories, and the
// tests, the fuzz target and the benchmark that walk the catalogue (NetworkMessageCatalogue.h), see
// exactly these.

#include <client_server_protocol/src/AttachmentMessages.h>
#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/OptionMessages.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>
