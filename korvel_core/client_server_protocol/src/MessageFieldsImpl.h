/*
 * Supplies the generic parse, write and debug-text bodies for message classes described by a field
 * list. Each body walks the same M::forEachField rows, and the row's codec says how its value is
 * read, written or shown, so reading and writing share one element order. Parsing walks the rows
 * twice, first to read and then to decode, and a failure gives M(), except that a neverWrong form
 * returns what it has when a read fails. Access has no data members, so calls share nothing.
 */
#pragma once

// The bodies behind KORVEL_DEFINE_MESSAGE (MessageFields.h): included by the family sources only,
// so that the catalogue's users compile none of it.

#include <client_server_protocol/src/FirstUnreadElement.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/OutOfTableEnumeration.h>

namespace client_server_protocol::message_fields
{
struct Access
{
    template <typename M, const Form& form>
    static M fromArgs(const ArgList& args)
    {
        qint64 index = 0;
        qint32 requestId = 0;
        QByteArray errorBytes;
        bool ok = true;
        // Requests and responses start with the request id, other messages directly with their
        // fields. For a response with its error on the wire the id is element 0, the error element
        // 1, and `first` below becomes 2.
        if constexpr (std::is_base_of_v<Request, M> || std::is_base_of_v<Response, M>)
            ok = args.read(index++, &requestId);
        if constexpr (std::is_base_of_v<Response, M> && form.errorOnWire)
            ok = ok && args.read(index++, &errorBytes);
        M message = valid<M>(requestId);
        const qint64 first = index;
        // First pass: after one failed read no later codec is asked, so the remaining fields keep
        // their initial values.
        M::forEachField(message, [&](auto& value, auto codec, const char*) {
            ok = ok && decltype(codec)::read(args, index, &value);
            index += decltype(codec)::kWidth;
        });
        if (!ok) {
            // Returns the message built so far instead of M(), and logs nothing.
            if constexpr (form.neverWrong)
                return message;
            if constexpr (form.logsFirstUnread)
                logFirstUnread<M>(args, first);
            else
                logWrongArgs(M::kMessageType, args);
            return M();
        }
        // Rewinds, so that decode sees each row at the same index as read did.
        index = first;
        // A codec that logs its own refusal (kLogsRefusal) makes the message null without a second line.
        bool logged = false;
        // Set by the codecs that take it (an enumeration number outside its table).
        bool outOfTable = false;
        M::forEachField(message, [&](auto& value, auto codec, const char*) {
            using Codec = decltype(codec);
            // The four-argument decode is preferred where a codec has it. Its refusal leaves
            // `logged` false, so the common line below is written.
            if constexpr (requires { Codec::decode(args, index, &value, &outOfTable); }) {
                ok = ok && Codec::decode(args, index, &value, &outOfTable);
            } else if constexpr (Codec::kDecodes) {
                if (ok && !Codec::decode(args, index, &value)) {
                    ok = false;
                    logged = loggedRefusal<Codec>;
                }
            }
            // Rows without a decode step must advance too, or the later rows would decode the
            // wrong element.
            index += Codec::kWidth;
        });
        if (!ok) {
            if (!logged)
                logWrongArgs(M::kMessageType, args);
            return M();
        }
        if constexpr (std::is_base_of_v<OutOfTableEnumerationMark, M>)
            message.markOutOfTableEnumeration(outOfTable);
        if constexpr (std::is_base_of_v<Response, M> && form.errorOnWire)
            message.setError(ResponseError::fromByteArray(errorBytes));
        return message;
    }

    template <const Form& form, typename M>
    static ArgList toArgs(const M& message)
    {
        ArgList args;
        if constexpr (std::is_base_of_v<Request, M> || std::is_base_of_v<Response, M>)
            args.append(qint32(message.requestId()));
        if constexpr (std::is_base_of_v<Response, M> && form.errorOnWire)
            args.append(message.error().toByteArray());
        M::forEachField(message, [&](const auto& value, auto codec, const char*) { decltype(codec)::write(args, value); });
        // The extra last element belongs to no row, so fromArgs never looks at it.
        if constexpr (form.writesEmptyTail)
            args.append(QByteArray());
        return args;
    }

    template <const Form& form, typename M>
    static QString toString(const M& message)
    {
        QString base;
        if constexpr (std::is_base_of_v<Response, M>)
            base = message.Response::toString();
        ToStringBuilder builder(message.type().name(), base);
        // An empty nullLabel leaves the entry out; the pointer itself must not be null, since it
        // is dereferenced here.
        if constexpr (!std::is_base_of_v<Response, M>)
            if (*form.nullLabel)
                builder.add(QString::fromLatin1(form.nullLabel), message.isNull());
        if constexpr (std::is_base_of_v<Response, M> && form.errorEntryLabel != nullptr)
            builder.add(QString::fromLatin1(form.errorEntryLabel), message.error().toString());
        if constexpr (std::is_base_of_v<Request, M>)
            if (form.requestIdLabel)
                builder.add(QString::fromLatin1(form.requestIdLabel), message.requestId());
        // The rows in order; with showsSecondFirst the second one (`early`) goes first.
        const auto showRows = [&](bool early) {
            int row = 0;
            M::forEachField(message, [&](const auto& value, auto codec, const char* label) {
                if ((form.showsSecondFirst && row++ == 1) == early)
                    decltype(codec)::show(builder, label, value);
            });
        };
        // With rows a, b, c the first call shows only b and the second a and c, giving b, a, c.
        // Without the flag the single call shows every row.
        if constexpr (form.showsSecondFirst)
            showRows(true);
        showRows(false);
        return builder.toString();
    }

private:
    // False also for a codec that does not declare kLogsRefusal at all.
    template <typename Codec>
    static constexpr bool loggedRefusal = requires { requires Codec::kLogsRefusal; };

    // The reader's text for the first element, in reading order, that is missing or of another tag.
    template <typename M>
    static void logFirstUnread(const ArgList& args, qint64 first)
    {
        QString text = unreadRequestId(args, first);
        qint64 index = first;
        const M blank;
        // The first non-empty text wins. `blank` only lends each row a value of its field's type.
        M::forEachField(blank, [&](const auto& value, auto codec, const char*) {
            if (text.isEmpty())
                text = unreadText(decltype(codec){}, args, index, value);
            index += decltype(codec)::kWidth;
        });
        qCritical() << text;
    }

    // Picks the constructor by base class; a response starts with an empty error, which fromArgs
    // replaces once everything else has been accepted.
    template <typename M>
    static M valid(qint32 requestId)
    {
        if constexpr (std::is_base_of_v<Request, M>)
            return M(Valid{}, requestId);
        else if constexpr (std::is_base_of_v<Response, M>)
            return M(Valid{}, requestId, ResponseError());
        else
            return M(Valid{});
    }
};
}
