#pragma once

// Sets or removes (empty text) the sending user's reaction to a text message; the request names no
// user, the session does. A wrong list logs the reader's own text alone ("Cannot read QString by
// index 2").

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
class SetTextMessageUserReactionRequest : public Request
{
public:
    SetTextMessageUserReactionRequest() : Request(NetworkMessageType::SetTextMessageUserReactionRequest) {}
    SetTextMessageUserReactionRequest(int requestId, qint64 textMessageId, const QString& reactionUnicodeText)
        : Request(NetworkMessageType::SetTextMessageUserReactionRequest, requestId)
        , m_textMessageId(textMessageId)
        , m_reactionUnicodeText(reactionUnicodeText)
    {
    }

    qint64 textMessageId() const { return m_textMessageId; }
    const QString& reactionUnicodeText() const { return m_reactionUnicodeText; }

    static SetTextMessageUserReactionRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    // The request id as "m_requestId"; no null flag, so only the null message shows "[Null]".
    QString toString() const override;

private:
    qint64 m_textMessageId = -1;
    QString m_reactionUnicodeText;
};

#define KORVEL_FIELDS_SetTextMessageUserReactionResponse(F)
KORVEL_RESPONSE_CLASS(SetTextMessageUserReactionResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetTextMessageUserReactionRequest)
}
