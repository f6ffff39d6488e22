#pragma once

// The shape of the self-registration answers that are one flag: [Int32 request id, Bool]. Like
// every self-registration response it carries no error on the wire; a parsed one holds NoError,
// and the error form of the catalogue keeps its error in memory for the debug text only.
// Debug text: the Response text, then the label. The null message holds false.
//
// Plain values like every message; fromArgs keeps no state and may run on any thread.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
template <typename Derived, NetworkMessageType::Value kType, FieldLabel label>
class FlagResponse : public Response
{
public:
    FlagResponse() : Response(kType) {}
    FlagResponse(int requestId, bool flag) : Response(kType, requestId, ResponseError()), m_flag(flag) {}
    FlagResponse(int requestId, const ResponseError& error) : Response(kType, requestId, error) {}

    static Derived fromArgs(const ArgList& args)
    {
        qint32 requestId = 0;
        bool flag = false;
        if (!args.read(0, &requestId) || !args.read(1, &flag)) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId, flag);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(m_flag);
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name(), Response::toString());
        builder.add(QString::fromLatin1(label.text), m_flag);
        return builder.toString();
    }

protected:
    bool flag() const { return m_flag; }

private:
    bool m_flag = false;
};
}
