#pragma once

// The two shapes of the server option messages, one per option record (the get requests and the
// set responses are field-list classes without fields, MessageFields.h):
//   OptionsResponse    [Int32 request id, ByteArray error, ByteArray record]   sequential
//   SetOptionsRequest  [Int32 request id, ByteArray record (, Bool change flag)]  sequential
// The record travels as its own byte form; bytes that form no record give the record's null form
// (the record logs why) and leave the message valid. They are turned into the record only after
// the rest of the list proved right, so a wrong list logs its "Wrong args:" line alone.
//
// Secrets toward clients are write-only: an OptionsResponse blanks the record's secrets
// (withSecretsBlanked, where the record has one) when it is built, so no handler can send a stored
// password or key. A set request carries the client's new secret; request processing keeps the
// stored one where the request's is empty or its change flag is false. Debug texts show secrets
// by length only (the records' own toString).
//
// Plain values like every message; fromArgs keeps no state and may run on any thread.

#include <client_server_protocol/src/MessageShapes.h>

#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
namespace server_option_shapes_impl
{
template <typename Record>
Record blankedForClient(const Record& record)
{
    if constexpr (requires { record.withSecretsBlanked(); })
        return record.withSecretsBlanked();
    else
        return record;
}
}

template <typename Derived, NetworkMessageType::Value kType, typename Record, FieldLabel label>
class OptionsResponse : public Response
{
public:
    OptionsResponse() : Response(kType) {}
    OptionsResponse(int requestId, const ResponseError& error) : Response(kType, requestId, error) {}
    OptionsResponse(int requestId, const ResponseError& error, const Record& record)
        : Response(kType, requestId, error), m_record(server_option_shapes_impl::blankedForClient(record))
    {
    }

    static Derived fromArgs(const ArgList& args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const QByteArray errorBytes = reader.readByteArray();
        const QByteArray recordBytes = reader.readByteArray();
        if (reader.hasError()) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId, ResponseError::fromByteArray(errorBytes), Record::fromByteArray(recordBytes));
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(error().toByteArray());
        args.append(m_record.toByteArray());
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name(), Response::toString());
        builder.add(QString::fromLatin1(label.text), m_record.toString());
        return builder.toString();
    }

protected:
    const Record& record() const { return m_record; }

private:
    Record m_record;
};

// flagLabel empty: the request has no change flag and exactly two arguments.
template <typename Derived, NetworkMessageType::Value kType, typename Record, FieldLabel label,
          FieldLabel flagLabel = "">
class SetOptionsRequest : public Request
{
public:
    static constexpr bool kHasChangeFlag = flagLabel.text[0] != '\0';

    SetOptionsRequest() : Request(kType) {}
    SetOptionsRequest(int requestId, const Record& record)
        requires(!kHasChangeFlag)
        : Request(kType, requestId), m_record(record)
    {
    }
    SetOptionsRequest(int requestId, const Record& record, bool changeFlag)
        requires kHasChangeFlag
        : Request(kType, requestId), m_record(record), m_changeFlag(changeFlag)
    {
    }

    static Derived fromArgs(const ArgList& args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const QByteArray recordBytes = reader.readByteArray();
        bool changeFlag = false;
        if constexpr (kHasChangeFlag)
            changeFlag = reader.readBool();
        if (reader.hasError()) {
            logWrongArgs(kType, args);
            return Derived();
        }
        if constexpr (kHasChangeFlag)
            return Derived(requestId, Record::fromByteArray(recordBytes), changeFlag);
        else
            return Derived(requestId, Record::fromByteArray(recordBytes));
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(m_record.toByteArray());
        if constexpr (kHasChangeFlag)
            args.append(m_changeFlag);
        return args;
    }

    // "requestId()" first and no null flag, so the null message lists its defaults too.
    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        builder.add("requestId()", requestId());
        builder.add(QString::fromLatin1(label.text), m_record.toString());
        if constexpr (kHasChangeFlag)
            builder.add(QString::fromLatin1(flagLabel.text), m_changeFlag);
        return builder.toString();
    }

protected:
    const Record& record() const { return m_record; }
    bool changeFlag() const { return m_changeFlag; }

private:
    Record m_record;
    bool m_changeFlag = false;
};
}
