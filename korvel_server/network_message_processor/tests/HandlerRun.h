#pragma once

#include <client_server_protocol/src/Response.h>

#include <memory>

class RequestHandler;

// Starts a handler made by one of the factories and waits for the response it hands over.
// Null when there is no handler or no response came within timeoutMs. Main thread only.
std::unique_ptr<client_server_protocol::Response> runHandler(RequestHandler* handler, int timeoutMs);
