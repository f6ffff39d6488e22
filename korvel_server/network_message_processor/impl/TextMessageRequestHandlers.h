#pragma once

// Text messages: posting (the main road of every client; the thin handler leaves validation,
// storing and the announcement to the text message sub-engine, whose event carries the message to
// the room), editing, deleting, issue assignees, and the synchronisation questions about a room's
// messages. TextMessagesInRoom builds its answer inside start and hands it over before start
// returns. A type or markup number outside its table is refused before anything changes. Main
// thread only; every handler completes in the turn that started it.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/CreateTextMessageRequest.h>
#include <client_server_protocol/src/DeleteTextMessageRequest.h>
#include <client_server_protocol/src/SetIssueAssigneesRequest.h>
#include <client_server_protocol/src/TextMessageIdToLastModifiedRequest.h>
#include <client_server_protocol/src/TextMessageSummaryChecksumsRequest.h>
#include <client_server_protocol/src/TextMessagesInRoomRequest.h>
#include <client_server_protocol/src/UpdateTextMessageRequest.h>

namespace network_message_processor_impl
{

class TextMessageSummaryChecksumsRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit TextMessageSummaryChecksumsRequestHandler(const client_server_protocol::TextMessageSummaryChecksumsRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::TextMessageSummaryChecksumsRequest m_request;
};

class TextMessageIdToLastModifiedRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit TextMessageIdToLastModifiedRequestHandler(const client_server_protocol::TextMessageIdToLastModifiedRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::TextMessageIdToLastModifiedRequest m_request;
};

class CreateTextMessageRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit CreateTextMessageRequestHandler(const client_server_protocol::CreateTextMessageRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::CreateTextMessageRequest m_request;
};

class UpdateTextMessageRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit UpdateTextMessageRequestHandler(const client_server_protocol::UpdateTextMessageRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::UpdateTextMessageRequest m_request;
};

class DeleteTextMessageRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit DeleteTextMessageRequestHandler(const client_server_protocol::DeleteTextMessageRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::DeleteTextMessageRequest m_request;
};

class SetIssueAssigneesRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit SetIssueAssigneesRequestHandler(const client_server_protocol::SetIssueAssigneesRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetIssueAssigneesRequest m_request;
};

class TextMessagesInRoomRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit TextMessagesInRoomRequestHandler(const client_server_protocol::TextMessagesInRoomRequest& request) : m_request(request) {}
    void start() override;

private:
    client_server_protocol::TextMessagesInRoomRequest m_request;
};

} // namespace network_message_processor_impl
