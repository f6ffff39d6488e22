/*
 * Answers run-time questions about message numbers, whether one is in the catalogue and what it is
 * called, from the row table built at compile time.
 */
#include "NetworkMessageType.h"

#include <QDebug>
#include <QList>

namespace client_server_protocol
{
using network_message_type_impl::rowOf;

NetworkMessageType NetworkMessageType::fromInt(int intValue)
{
    if (rowOf(intValue))
        return Value(intValue);
    qCritical() << "Unexpected value:" << intValue;
    return Unknown;
}

QString NetworkMessageType::name() const
{
    if (const network_message_type_impl::Row* row = rowOf(m_value))
        return QString::fromLatin1(row->name.data(), qsizetype(row->name.size()));
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}

const FlatSet<NetworkMessageType>& NetworkMessageType::allValues()
{
    // The language runs this initialiser once, even when several threads make the first call
    // together; later calls return the same set.
    static const FlatSet<NetworkMessageType> values = [] {
        QList<NetworkMessageType> list;
        list.reserve(qsizetype(std::size(network_message_type_impl::kRows)));
        for (const network_message_type_impl::Row& row : network_message_type_impl::kRows)
            list.append(Value(row.number));
        return FlatSet<NetworkMessageType>(list);
    }();
    return values;
}
}
