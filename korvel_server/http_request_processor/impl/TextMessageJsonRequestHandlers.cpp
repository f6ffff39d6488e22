#include "TextMessageJsonRequestHandlers.h"

#include "JsonForms.h"
#include "RequestOutcomeReply.h"

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <http_server_core/HttpRequest.h>
#include <permission_watchers/ReadRoomContentPermissionWatcher.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessage.h>

#include <QHash>

#include <limits>
#include <memory>
#include <optional>
#include <utility>

using namespace client_server_protocol;

namespace http_request_processor_impl
{
namespace
{

// A query parameter as a number in [minimum, maximum]: false, and the request refused naming the
// parameter, for a value that is not one; an absent parameter leaves `value` unchanged.
bool numberQuery(JsonRequestHandler* handler, const QString& name, qint64 minimum, qint64 maximum, qint64* value,
                 bool* present = nullptr)
{
    const HttpHeader item = findByName(handler->request()->queryItems(), name);
    if (present)
        *present = !item.isNull;
    if (item.isNull)
        return true;
    bool ok = false;
    const qint64 number = item.value.toLongLong(&ok, 10);
    if (!ok || number < minimum || number > maximum) {
        handler->refuseRequest(JsonResponse::badRequest(
            QStringLiteral("Wrong value of the query parameter \"%1\": %2").arg(name, item.value)));
        return false;
    }
    *value = number;
    return true;
}

// The "direction" of a messages query: true for "backward" (also when absent), false for the
// other way; false, and the request refused naming the parameter, for a value of neither.
bool directionQuery(JsonRequestHandler* handler, bool* backward)
{
    static const QStringList backwardValues{QStringLiteral("backward"), QStringLiteral("back")};
    static const QStringList otherValues{QStringLiteral("forward"), QStringLiteral("latest")};
    const HttpHeader item = findByName(handler->request()->queryItems(), QStringLiteral("direction"));
    *backward = item.isNull || backwardValues.contains(item.value);
    if (*backward || otherValues.contains(item.value))
        return true;
    handler->refuseRequest(JsonResponse::badRequest(
        QStringLiteral("Wrong value of the query parameter \"direction\": %1").arg(item.value)));
    return false;
}

// Cursor, limit and direction of a messages query; "backward" (the default) reads ascending
// from the room's first message, "forward" (or "latest") from its last. `isValid` false once the
// request has been refused.
struct MessagesQuery
{
    qint64 cursor = 0;
    qint32 limit = std::numeric_limits<qint32>::max();
    TextMessagesInRoomRequest::Direction direction = TextMessagesInRoomRequest::Next;
    bool isValid = false;

    explicit MessagesQuery(JsonRequestHandler* handler)
    {
        bool backward = true;
        // -1 means no limit.
        qint64 limitValue = limit;
        bool present = false;
        isValid = directionQuery(handler, &backward)
                  && numberQuery(handler, QStringLiteral("limit"), -1, std::numeric_limits<qint32>::max(), &limitValue)
                  && numberQuery(handler, QStringLiteral("cursor"), std::numeric_limits<qint64>::min(),
                                 std::numeric_limits<qint64>::max(), &cursor, &present);
        direction = backward ? TextMessagesInRoomRequest::Next : TextMessagesInRoomRequest::Previous;
        limit = limitValue == -1 ? std::numeric_limits<qint32>::max() : qint32(limitValue);
        if (!present || cursor == -1)
            cursor = backward ? 0 : std::numeric_limits<qint64>::max();
    }
};

// The stored messages of an answer, read a page at a time as their elements are written: the heads,
// with the texts that fit in kPageTextBytes together (reading each of many small texts on its own
// would cost more than all of them at once); each other text is read in pieces as it is escaped.
// A message gone meanwhile, or moved out of the answer's room and thread, is left out.
class MessagePages
{
public:
    using Message = std::pair<TextMessage, std::optional<QByteArray>>;
    static constexpr qsizetype kPageIds = 256;
    static constexpr qint64 kPageTextBytes = 1024 * 1024;
    static constexpr qsizetype kTextPieceBytes = 64 * 1024;

    MessagePages(TextMessageEngine* engine, qint64 roomId, qint64 parentId, QList<qint64> ids)
        : m_engine(engine), m_roomId(roomId), m_parentId(parentId), m_ids(std::move(ids))
    {
    }

    // The message of the i-th id, its text left out, with the text's UTF-8 bytes unless they are
    // to be read in pieces; asked for in ascending order of i.
    std::optional<Message> take(qsizetype i)
    {
        if (i >= m_pageEnd)
            readPageFrom(i);
        const auto found = m_page.find(m_ids[i]);
        if (found == m_page.end())
            return std::nullopt;
        Message message = std::move(found.value());
        m_page.erase(found);
        return message;
    }

    // The text of a message, as the answer reads it: from storage, a piece at a time.
    JsonResponse::TextPieces textOf(qint64 textMessageId) const
    {
        return [engine = m_engine, textMessageId](const std::function<bool(QByteArrayView)>& piece) {
            engine->readTextMessageTextPieces(textMessageId, kTextPieceBytes, piece);
        };
    }

private:
    void readPageFrom(qsizetype i)
    {
        m_page.clear();
        const QList<qint64> asked = m_ids.mid(i, kPageIds);
        m_pageEnd = i + asked.size();
        for (Message& message : m_engine->readTextMessageHeads(FlatSet<qint64>(asked), kPageTextBytes)) {
            if (message.first.roomId() == m_roomId && message.first.parentTextMessageId() == m_parentId)
                m_page.insert(message.first.textMessageId(), std::move(message));
        }
    }

    TextMessageEngine* m_engine;
    qint64 m_roomId;
    qint64 m_parentId;
    QList<qint64> m_ids;
    QHash<qint64, Message> m_page;
    qsizetype m_pageEnd = 0;
};

// The reply with `members`, its "messages" made one at a time as its text is written: the heads
// are read from storage a page at a time with the small texts, and each large text escaped
// straight into the answer as it is read, so the answer of a room of large messages is held once,
// as text, beside a page of small texts or a piece of a large one; its likely size is charged to
// the connection from now until it is.
JsonResponse messagesReply(JsonRequestHandler* handler, const TextMessagesInRoomResponse& response,
                           const QJsonObject& members, bool inDiscussion)
{
    JsonResponse reply = replyToResponse(response, [&] { return members; });
    KorvelServer* server = handler->korvelServer();
    if (!reply.isOk() || !server)
        return reply;
    QList<qint64> ids;
    for (const TextMessage& message : response.textMessages().list()) {
        if (message.isInDiscussion() == inDiscussion)
            ids.append(message.textMessageId());
    }
    TextMessageEngine* engine = server->engine()->textMessageEngine();
    const qint64 textSize = engine->textSizeOfTextMessages(FlatSet<qint64>(ids)) + 1024 * ids.size();
    holdAnswerRoom(handler->context(), textSize);
    auto pages = std::make_shared<MessagePages>(engine, response.roomId(), response.parentMessageId(), ids);
    reply.setLateArray(QStringLiteral("messages"), ids.size(),
                       [pages, attachments = response.attachments().list(),
                        counts = response.commentCountByMessageId()](qsizetype i)
                           -> std::optional<JsonResponse::LateElement> {
                           std::optional<MessagePages::Message> message = pages->take(i);
                           if (!message)
                               return std::nullopt;
                           const qint64 id = message->first.textMessageId();
                           QJsonObject object = textMessageToJson(message->first, attachments, counts.value(id, 0));
                           if (message->second)
                               return JsonResponse::LateElement(std::move(object), QStringLiteral("text"),
                                                                std::move(*message->second));
                           return JsonResponse::LateElement(std::move(object), QStringLiteral("text"), pages->textOf(id));
                       },
                       textSize);
    return reply;
}

// The room the path names; refused with the engine's text when there is none.
bool roomExists(JsonRequestHandler* handler, qint64 roomId)
{
    KorvelServer* server = handler->korvelServer();
    if (server && !server->engine()->roomEngine()->findRoomByRoomId(roomId).isNull())
        return true;
    handler->refuseRequest(JsonResponse(404, EngineErrorText::roomNotFound(roomId)));
    return false;
}

// The message the path names; refused with the engine's text when there is none.
TextMessage existingMessage(JsonRequestHandler* handler, qint64 textMessageId)
{
    KorvelServer* server = handler->korvelServer();
    const TextMessage message =
        server ? server->engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId) : TextMessage();
    if (message.isNull())
        handler->refuseRequest(JsonResponse(404, EngineErrorText::textMessageNotFound(textMessageId)));
    return message;
}

// The "content" of a JSON body; a body without one is refused as one whose "content" is no text.
bool contentOfBody(JsonRequestHandler* handler, QString* text)
{
    const QString name = QStringLiteral("content");
    QJsonObject object;
    if (!handler->bodyObject(&object))
        return false;
    if (!object.contains(name)) {
        handler->refuseRequest(JsonResponse::badRequest(QStringLiteral("The member \"%1\" must be a text").arg(name)));
        return false;
    }
    return handler->textMember(object, name, text);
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
    qint64 parentId = 0;
    if (!idFromPath(QStringLiteral("roomId"), &roomId) || !numberQuery(this, QStringLiteral("parent"), 0, std::numeric_limits<qint64>::max(), &parentId))
        return nullptr;
    const MessagesQuery query(this);
    if (!query.isValid || !roomExists(this, roomId))
        return nullptr;
    return new TextMessagesInRoomRequest(Request::nextRequestId(), roomId, parentId, query.cursor, query.limit,
                                         query.direction);
}

JsonResponse GetTextMessagesJsonRequestHandler::reply(const TextMessagesInRoomResponse& messages)
{
    return messagesReply(this, messages, {{QStringLiteral("roomId"), messages.roomId()}}, false);
}

Request* GetCommentsJsonRequestHandler::createRequest()
{
    qint64 messageId = 0;
    if (!idFromPath(QStringLiteral("messageId"), &messageId))
        return nullptr;
    const MessagesQuery query(this);
    if (!query.isValid)
        return nullptr;
    const TextMessage message = existingMessage(this, messageId);
    if (message.isNull())
        return nullptr;
    return new TextMessagesInRoomRequest(Request::nextRequestId(), message.roomId(), messageId, query.cursor,
                                         query.limit, query.direction);
}

JsonResponse GetCommentsJsonRequestHandler::reply(const TextMessagesInRoomResponse& messages)
{
    return messagesReply(this, messages,
                         {{QStringLiteral("roomId"), messages.roomId()},
                          {QStringLiteral("parentMessageId"), messages.parentMessageId()}},
                         true);
}

Request* PostTextMessageJsonRequestHandler::createRequest()
{
    qint64 roomId = 0;
    QString text;
    QString tooLarge;
    if (!idFromPath(QStringLiteral("roomId"), &roomId) || !contentOfBody(this, &text) || !roomExists(this, roomId))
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
    if (!idFromPath(QStringLiteral("messageId"), &messageId) || !contentOfBody(this, &text))
        return nullptr;
    QString tooLarge;
    if (!fitsOneResponse(text, &tooLarge)) {
        refuseRequest(JsonResponse(400, tooLarge));
        return nullptr;
    }
    const TextMessage parent = existingMessage(this, messageId);
    if (parent.isNull())
        return nullptr;
    // Discussions are one level deep.
    if (parent.isInDiscussion()) {
        refuseRequest(JsonResponse::badRequest(EngineErrorText::topLevelTextMessageExpected(messageId)));
        return nullptr;
    }
    return new CreateTextMessageRequest(Request::nextRequestId(), parent.roomId(), messageId, TextMessageType::Regular,
                                        TextMarkupType::TextPlain, text, QByteArray());
}

Request* ReadTextMessageJsonRequestHandler::createRequest()
{
    qint64 messageId = 0;
    if (!idFromPath(QStringLiteral("messageId"), &messageId))
        return nullptr;
    const TextMessage message = existingMessage(this, messageId);
    if (message.isNull())
        return nullptr;
    // The request itself is granted to everybody and drops the marks of rooms the user cannot
    // read without a word; one message on its own is refused as the room's readers would be.
    const Permission permission =
        ReadRoomContentPermissionWatcher::decide(message.roomId(), userId(), korvelServer()->engine());
    if (!permission.isGranted) {
        refuseRequest(replyToRefusal(RequestAdmission{RequestAdmission::Denied, nullptr, permission}));
        return nullptr;
    }
    return new SetTextMessagesReadTimestampsRequest(Request::nextRequestId(), {messageId}, {});
}

} // namespace http_request_processor_impl

#include "moc_TextMessageJsonRequestHandlers.cpp"
