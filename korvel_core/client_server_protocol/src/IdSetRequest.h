#pragma once

// The shape [Int32 request id, Int64List ids], read in sequence, of the fetch requests that name
// users or rooms by id. The ids are a set: sorted and each once, however they came; an empty list
// is a valid request. Debug text "m_isNull", "requestId()", then the ids as {4,9} under the label.
// Plain values; fromArgs keeps no state and may run on any thread.

#include <client_server_protocol/src/MessageShapes.h>

#include <persistent_data_entities/FlatSet.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
template <typename Derived, NetworkMessageType::Value kType, FieldLabel label>
class IdSetRequest : public Request
{
public:
    IdSetRequest() : Request(kType) {}
    IdSetRequest(int requestId, const FlatSet<qint64>& ids) : Request(kType, requestId), m_ids(ids) {}

    const FlatSet<qint64>& ids() const { return m_ids; }

    static Derived fromArgs(const ArgList& args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const QList<qint64> ids = reader.readInt64List();
        if (reader.hasError()) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId, FlatSet<qint64>(ids));
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(m_ids.values());
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        builder.add("m_isNull", isNull());
        builder.add("requestId()", requestId());
        builder.appendInt64List(QString::fromLatin1(label.text), m_ids.values());
        return builder.toString();
    }

private:
    FlatSet<qint64> m_ids;
};
}
