/*
 * Turns protocol messages into framed wire bytes and back, and writes and reads the send time
 * carried in the text of a load message. The handshake and login frames go through frameOf,
 * whereas parse and envelopeType take an envelope whose frame header is already removed.
 */
#include "Wire.h"

#include <client_server_protocol/src/ConnectionMessages.h>

#include <persistent_data_entities/PasswordHash.h>
#include <qtaux_core/serialization/DataFrame.h>

#include <QtEndian>

using namespace client_server_protocol;

namespace load
{
QByteArray frameOf(const NetworkMessage& message)
{
    return DataFrame(message.toByteArray(false)).toByteArray();
}

quint16 envelopeType(const char* data, int size)
{
    return size < 2 ? 0 : qFromLittleEndian<quint16>(data);
}

std::unique_ptr<NetworkMessage> parse(const char* data, int size)
{
    return std::unique_ptr<NetworkMessage>(NetworkMessage::createFromByteArray(QByteArray(data, size)));
}

QByteArray handshakeFrame()
{
    // Every type but the compression mark: a client that reads everything and inflates nothing.
    static const QByteArray frame = [] {
        // Built once, so every connection sends identical bytes, request id included.
        QList<qint16> types;
        for (const NetworkMessageType type : NetworkMessageType::allValues()) {
            if (type != NetworkMessageType::NetworkMessageWithCompressedArgsDataMark)
                types << qint16(type.intValue());
        }
        return frameOf(HandshakeRequest(Request::nextRequestId(), 21, HostPort(), FlatSet<qint16>(types)));
    }();
    return frame;
}

QByteArray loginFrame(const QString& userName, const QString& password)
{
    return frameOf(LoginRequest(Request::nextRequestId(), userName, PasswordHash::sha1Hex(password),
                                ClientType::LinuxDesktop, QString(), false));
}

QString loadText(int64_t sentNs, int sender, int64_t sequence)
{
    // The prefix takes 7 characters and the time 16 hex digits, so 255 ns gives "load
    // t=00000000000000ff"; dots fill the text up to 64.
    QString text = QStringLiteral("load t=%1 s=%2 n=%3 ").arg(sentNs, 16, 16, QLatin1Char('0')).arg(sender).arg(sequence);
    text = text.leftJustified(64, u'.');
    return text;
}

int64_t sentNsOfText(const QString& text)
{
    // 23 is that prefix plus the digits; a shorter text holds no whole time.
    if (!text.startsWith(QLatin1String("load t=")) || text.size() < 23)
        return -1;
    bool ok = false;
    const qint64 value = QStringView(text).mid(7, 16).toLongLong(&ok, 16);
    return ok ? value : -1;
}
}
