#pragma once

// The text a sequential reader gives for the first element of a list that it cannot read:
// "Cannot read qint64 by index 0". The message classes whose wrong lists log that text in place of
// the "Wrong args:" line (Form::logsFirstUnread) find it here, field by field, once a read failed.
// A codec with its own elements defines `static QString unread(const ArgList&, qint64 index, const T&)`;
// any other reads one element of its field's type. Stateless; any thread.

#include <qtaux_core/serialization/ArgList.h>

#include <QList>
#include <QString>

namespace client_server_protocol::message_fields
{
// The element type's name as the reader spells it.
template <typename T>
constexpr const char* argTypeName()
{
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, qint8>)
        return "qint8";
    else if constexpr (std::is_same_v<T, qint16>)
        return "qint16";
    else if constexpr (std::is_same_v<T, quint16>)
        return "quint16";
    else if constexpr (std::is_same_v<T, qint32>)
        return "qint32";
    else if constexpr (std::is_same_v<T, qint64>)
        return "qint64";
    else if constexpr (std::is_same_v<T, QList<qint16>>)
        return "QList<qint16>";
    else if constexpr (std::is_same_v<T, QList<qint64>>)
        return "QList<qint64>";
    else if constexpr (std::is_same_v<T, QByteArray>)
        return "QByteArray";
    else
        return "QString";
}

// Empty when the element at `index` reads as a T.
template <typename T>
QString unreadElement(const ArgList& args, qint64 index)
{
    T value{};
    if (args.read(index, &value))
        return QString();
    return QStringLiteral("Cannot read ") + QLatin1StringView(argTypeName<T>()) + QStringLiteral(" by index ")
        + QString::number(index);
}

// The request id and a response's error bytes, before the fields at `first`.
inline QString unreadRequestId(const ArgList& args, qint64 first)
{
    if (first > 0)
        if (QString text = unreadElement<qint32>(args, 0); !text.isEmpty())
            return text;
    return first > 1 ? unreadElement<QByteArray>(args, 1) : QString();
}

template <typename Codec, typename T>
QString unreadText(Codec, const ArgList& args, qint64 index, const T& value)
{
    if constexpr (requires { Codec::unread(args, index, value); })
        return Codec::unread(args, index, value);
    else
        return unreadElement<T>(args, index);
}
}
