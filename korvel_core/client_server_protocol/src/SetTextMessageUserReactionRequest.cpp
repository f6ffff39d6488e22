/*
 * Parses a reaction request through a reader that tracks its position and remembers errors, and
 * writes the same three values back in toArgs.
 */
#include "SetTextMessageUserReactionRequest.h"

#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

namespace client_server_protocol
{
SetTextMessageUserReactionRequest SetTextMessageUserReactionRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    // The order of these three calls is the wire order, since no index is given. Errors are
    // checked once after them, so none of the values may be used before hasError() has been
    // tested.
    const qint32 requestId = reader.readInt32();
    const qint64 textMessageId = reader.readInt64();
    const QString reaction = reader.readString();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return SetTextMessageUserReactionRequest();
    }
    return SetTextMessageUserReactionRequest(requestId, textMessageId, reaction);
}

ArgList SetTextMessageUserReactionRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_textMessageId);
    args.append(m_reactionUnicodeText);
    return args;
}

QString SetTextMessageUserReactionRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_requestId", requestId());
    builder.add("m_textMessageId", m_textMessageId);
    builder.add("m_reactionUnicodeText", m_reactionUnicodeText);
    return builder.toString();
}
}
