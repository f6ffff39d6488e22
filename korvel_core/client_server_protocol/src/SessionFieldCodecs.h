#pragma once

// The codecs of the connection, login, session, presence and health messages (see FieldList.h for
// what a codec is): trailing elements an older peer may leave out, an address as two elements, type
// and id sets, and the packed or grouped collections those messages carry. Stateless; any thread.

#include <client_server_protocol/src/FieldList.h>
#include <client_server_protocol/src/FirstUnreadElement.h>

#include <persistent_data_entities/ClientType.h>
#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/KorvelServerHealth.h>
#include <persistent_data_entities/PingScore.h>
#include <persistent_data_entities/PingTimes.h>
#include <persistent_data_entities/PresenceStatus.h>
#include <persistent_data_entities/SvcVideoFrame.h>
#include <persistent_data_entities/UserIntercomSummary.h>
#include <persistent_data_entities/UserSessionInfo.h>
#include <qtaux_core/prime/HostPort.h>

#include <QMap>
#include <QMultiMap>

namespace client_server_protocol
{
// A user's sessions keep their wire order under the user's id.
using PingScoresByUserId = QMultiMap<qint64, PingScore>;
using PresenceStatusesByUserId = QMap<qint64, PresenceStatus>;

// "{3:Available, 7:Away}".
QString presenceStatusesText(const PresenceStatusesByUserId& presenceStatuses);

// A camera frame with its byte form once that is known (read from the wire or written once). The
// bytes are shared by every copy, so that a fan-out of one frame writes it once, not per recipient.
class EncodedSvcVideoFrame : public SvcVideoFrame
{
public:
    EncodedSvcVideoFrame() = default;
    // Without its bytes: they are written when the frame is sent.
    EncodedSvcVideoFrame(const SvcVideoFrame& frame) : SvcVideoFrame(frame) {}
    EncodedSvcVideoFrame(const SvcVideoFrame& frame, const QByteArray& bytes)
        : SvcVideoFrame(frame), m_bytes(bytes), m_hasBytes(true)
    {
    }

    // The byte form, empty while it is not known.
    const QByteArray& bytes() const { return m_bytes; }
    // This frame with its byte form, written now when it was not known.
    EncodedSvcVideoFrame encoded() const;
    QByteArray toByteArray() const;

private:
    QByteArray m_bytes;
    bool m_hasBytes = false;
};

namespace message_fields
{
// As the `absent` of a Tail: the type's own default value.
struct Default
{
};

template <typename T, auto absent>
T absentValue()
{
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(absent)>, Default>)
        return T();
    else
        return T(absent);
}

// Trailing elements an older peer may leave out: read through Inner when the list holds `need`
// more elements from here (else the value is `absent`), always written.
template <auto absent, typename Inner = Plain, int need = 1>
struct Tail : Inner
{
    template <typename T>
    static bool read(const ArgList& args, qint64 index, T* out)
    {
        if (args.count() < index + need) {
            *out = absentValue<T, absent>();
            return true;
        }
        return Inner::read(args, index, out);
    }
    template <typename T>
    static bool decode(const ArgList& args, qint64 index, T* out)
    {
        return args.count() < index + need || Inner::decode(args, index, out);
    }
    template <typename T>
    static QString unread(const ArgList& args, qint64 index, const T& value)
    {
        return args.count() < index + need ? QString() : unreadText(Inner{}, args, index, value);
    }
};

// An address as two elements, String host and UInt16 port; with `validOnly`, a pair that forms no
// valid address (empty host, port 0) gives the null address.
template <bool validOnly>
struct HostPortPair : Plain
{
    static constexpr int kWidth = 2;
    static bool read(const ArgList& args, qint64 index, HostPort* out)
    {
        QString host;
        quint16 port = 0;
        if (!args.read(index, &host) || !args.read(index + 1, &port))
            return false;
        *out = HostPort(host, port);
        if (validOnly && !out->isValid())
            *out = HostPort();
        return true;
    }
    static void write(ArgList& args, const HostPort& value)
    {
        args.append(value.host());
        args.append(value.port());
    }
    static QString unread(const ArgList& args, qint64 index, const HostPort&)
    {
        const QString text = unreadElement<QString>(args, index);
        return text.isEmpty() ? unreadElement<quint16>(args, index + 1) : text;
    }
};

// A byte array shown in hexadecimal under "QString(m_<name>.toHex())".
struct QuotedHex : Plain
{
    static void show(ToStringBuilder& builder, const char* label, const QByteArray& value)
    {
        builder.add(QStringLiteral("QString(") + QLatin1StringView(label) + QStringLiteral(".toHex())"),
                    QString::fromLatin1(value.toHex()));
    }
};

// As Enum, shown by its number under "m_<name>".
template <typename Wire>
struct EnumNumber : Enum<Wire>
{
    template <typename T>
    static void show(ToStringBuilder& builder, const char* label, const T& value)
    {
        builder.add(QString::fromLatin1(label), value.intValue());
    }
};

// Packed 12-byte records (Int64 user id, Int16 latency, Int16 jitter) in one ByteArray; a short
// tail is dropped. Shown as one entry per record under the user's id.
struct PingScoreRecords : Record
{
    static bool decode(const ArgList& args, qint64 index, PingScoresByUserId* out);
    static void write(ArgList& args, const PingScoresByUserId& value);
    static void show(ToStringBuilder& builder, const char* label, const PingScoresByUserId& value);
};

// (Int64 user id, Int16List times) pairs to the end of the list; a pair that does not read is taken
// as it reads (key 0, no times).
struct PingTimePairs : Plain
{
    static bool read(const ArgList& args, qint64 index, PingTimes* out);
    static void write(ArgList& args, const PingTimes& value);
};

// Packed 9-byte records (Int64 user id, status byte) in one ByteArray; never wrong (a short tail is
// dropped, an unknown status reads as "Undefined", a repeated user keeps its later record).
struct PresenceStatusRecords : Record
{
    static bool decode(const ArgList& args, qint64 index, PresenceStatusesByUserId* out);
    static void write(ArgList& args, const PresenceStatusesByUserId& value);
    static void show(ToStringBuilder& builder, const char* label, const PresenceStatusesByUserId& value);
};

// Groups of five (Int64 user id, four Int64List room sets) to the end of the list; an incomplete
// group makes the list wrong. Shown as "{summary, summary}".
struct IntercomSummaryGroups : Plain
{
    static bool read(const ArgList& args, qint64 index, QList<UserIntercomSummary>* out);
    static void write(ArgList& args, const QList<UserIntercomSummary>& value);
    static void show(ToStringBuilder& builder, const char* label, const QList<UserIntercomSummary>& value);
};

// A health sample in its serializer's bytes; bytes that give no sample log why and make the message
// null (the refusal is that line alone).
struct HealthSample : Record
{
    static constexpr bool kLogsRefusal = true;
    static bool decode(const ArgList& args, qint64 index, KorvelServerHealth* out);
    static void write(ArgList& args, const KorvelServerHealth& value);
};

// Session descriptions in their serializer's bytes, which must read; shown by count under
// "m_<name>.size()".
struct SessionInfoRecords : Record
{
    static bool decode(const ArgList& args, qint64 index, UserSessionInfoList* out);
    static void write(ArgList& args, const UserSessionInfoList& value);
    static void show(ToStringBuilder& builder, const char* label, const UserSessionInfoList& value)
    {
        Size::show(builder, label, value);
    }
};

// A camera frame in its serializer's bytes, which must read; the frame keeps the bytes it was read
// from and sends its kept bytes. Shown by the frame's toString.
struct SvcFrame : Record
{
    static bool decode(const ArgList& args, qint64 index, EncodedSvcVideoFrame* out);
};

// As SvcFrame, and a frame given to a constructor is written at once (for a request, whose bytes
// the events that forward the whole frame send).
struct EncodedSvcFrame : SvcFrame
{
    static EncodedSvcVideoFrame stored(const EncodedSvcVideoFrame& value) { return value.encoded(); }
};

// The rows' names for the tails with more than one argument.
using PairedClientType = Tail<ClientType::Unknown, Enum<qint8>, 2>;
using TailBySize = Tail<Default{}, Size>;
using TailOfThree = Tail<0, Plain, 3>;
using TailOfTwo = Tail<0, Plain, 2>;
using OptionalHostPort = Tail<Default{}, HostPortPair<false>>;
using OptionalTypeSet = Tail<Default{}, TypeSet>;
using OptionalQuotedHex = Tail<Default{}, QuotedHex>;
using OptionalIds = Tail<Default{}, Ids>;
}
}
