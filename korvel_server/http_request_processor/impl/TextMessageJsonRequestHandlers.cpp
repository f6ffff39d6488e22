#include "TextMessageJsonRequestHandlers.h"

#include "JsonForms.h"

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/CreateTextMessageRequest.h>
#include <client_server_protocol/src/SetTextMessagesReadTimestampsRequest.h>
#include <client_server_protocol/src/TextMessagesInRoomRequest.h>
#include <client_server_protocol/src/TextMessagesInRoomResponse.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>
#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <http_server_core/HttpRequest.h>
#include <persistent_data_entities/TextMessage.h>

#include <QJsonDocument>

#include <limits>

using namespace client_server_protocol;

namespace http_request_processor_impl
{
namespace
{

qint64 int64Query(const HttpRequest* request, const QString& name, bool* present = nullptr)
{
    const HttpHeader item = findByName(request->queryItems(), name);
    if (present)
        *present = !item.isNull;
    return item.isNull ? 0 : item.value.toLongLong(nullptr, 10);
}

// Cursor, limit and direction of a messages query; "backward" (the default) reads ascending
// from the room's first message.
struct MessagesQuery
{
    qint64 cursor = 0;
    qint32 limit = std::numeric_limits<qint32>::max();
    TextMessagesInRoomRequest::Direction direction = TextMessagesInRoomRequest::Next;

    explicit MessagesQuery(const HttpRequest* request)
    {
        const HttpHeader directionItem = findByName(request->queryItems(), QStringLiteral("direction"));
        const bool backward = directionItem.isNull || directionItem.value == QLatin1String("backward")
                              || directionItem.value == QLatin1String("back");
        direction = backward ? TextMessagesInRoomRequest::Next : TextMessagesInRoomRequest::Previous;
        const HttpHeader limitItem = findByName(request->queryItems(), QStringLiteral("limit"));
        if (!limitItem.isNull) {
            bool ok = false;
            const qint32 value = limitItem.value.toInt(&ok, 10);
            limit = !ok ? 0 : value == -1 ? std::numeric_limits<qint32>::max() : value;
        }
        bool present = false;
        cursor = int64Query(request, QStringLiteral("cursor"), &present);
        if (!present || cursor == -1)
            cursor = backward ? 0 : std::numeric_limits<qint64>::max();
    }
};

QJsonArray messagesToJson(const TextMessagesInRoomResponse& response, bool inDiscussion)
{
    QJsonArray array;
    for (const TextMessage& message : response.textMessages().list()) {
        if (message.isInDiscussion() != inDiscussion)
            continue;
        array.append(textMessageToJson(message, response.attachments().list(),
                                       response.commentCountByMessageId().value(message.textMessageId(), 0)));
    }
    return array;
}

// The room of the message the path names; 0 when there is none.
qint64 roomIdOfMessage(KorvelServer* server, qint64 textMessageId)
{
    if (!server)
        return 0;
    const TextMessage message = server->engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    return message.isNull() ? 0 : message.roomId();
}

// The "content" of a JSON body; false when the body is not JSON.
bool contentOfBody(const HttpRequest* request, QString* text)
{
    const QJsonDocument document = QJsonDocument::fromJson(request->messageBody());
    if (document.isNull())
        return false;
    *text = document.object().value(QStringLiteral("content")).toString();
    return true;
}

// The text of a message to post, refused (400 with the reason) when no client could receive it.
bool fitsOneResponse(const QString& text, QString* whyNot)
{
    TextMessage candidate;
    candidate.setText(text);
    return TextMessageSerializer::fitsOneResponse(candidate, whyNot);
}

} // namespace

Request* GetTextMessagesJsonRequestHandler::createRequest()
{
    qint64 roomId = 0;
    if (!idFromPath(&roomId))
        return nullptr;
    const MessagesQuery query(request());
    return new TextMessagesInRoomRequest(Request::nextRequestId(), roomId,
                                         int64Query(request(), QStringLiteral("parent")), query.cursor, query.limit,
                                         query.direction);
}

QJsonObject GetTextMessagesJsonRequestHandler::responseToJson(const Response& response)
{
    const auto* messages = dynamic_cast<const TextMessagesInRoomResponse*>(&response);
    if (!messages)
        return {};
    return {{QStringLiteral("roomId"), messages->roomId()}, {QStringLiteral("messages"), messagesToJson(*messages, false)}};
}

Request* GetCommentsJsonRequestHandler::createRequest()
{
    qint64 messageId = 0;
    if (!idFromPath(&messageId))
        return nullptr;
    const MessagesQuery query(request());
    return new TextMessagesInRoomRequest(Request::nextRequestId(), roomIdOfMessage(korvelServer(), messageId),
                                         messageId, query.cursor, query.limit, query.direction);
}

QJsonObject GetCommentsJsonRequestHandler::responseToJson(const Response& response)
{
    const auto* messages = dynamic_cast<const TextMessagesInRoomResponse*>(&response);
    if (!messages)
        return {};
    return {{QStringLiteral("roomId"), messages->roomId()},
            {QStringLiteral("parentMessageId"), messages->parentMessageId()},
            {QStringLiteral("messages"), messagesToJson(*messages, true)}};
}

Request* PostTextMessageJsonRequestHandler::createRequest()
{
    qint64 roomId = 0;
    QString text;
    QString tooLarge;
    if (!idFromPath(&roomId) || !contentOfBody(request(), &text))
        return nullptr;
    if (!fitsOneResponse(text, &tooLarge)) {
        refuseRequest(JsonResponse(400, tooLarge));
        return nullptr;
    }
    return new CreateTextMessageRequest(Request::nextRequestId(), roomId, 0, TextMessageType::Regular,
                                        TextMarkupType::TextPlain, text, QByteArray());
}

Request* PostCommentJsonRequestHandler::createRequest()
{
    qint64 messageId = 0;
    QString text;
    if (!idFromPath(&messageId))
        return nullptr;
    const qint64 roomId = roomIdOfMessage(korvelServer(), messageId);
    QString tooLarge;
    if (!contentOfBody(request(), &text))
        return nullptr;
    if (!fitsOneResponse(text, &tooLarge)) {
        refuseRequest(JsonResponse(400, tooLarge));
        return nullptr;
    }
    return new CreateTextMessageRequest(Request::nextRequestId(), roomId, messageId, TextMessageType::Regular,
                                        TextMarkupType::TextPlain, text, QByteArray());
}

Request* ReadTextMessageJsonRequestHandler::createRequest()
{
    qint64 messageId = 0;
    if (!idFromPath(&messageId))
        return nullptr;
    return new SetTextMessagesReadTimestampsRequest(Request::nextRequestId(), {messageId}, {});
}

} // namespace http_request_processor_impl
