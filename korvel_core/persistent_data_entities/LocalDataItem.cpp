/*
 * Converts between a map of read times and the item's bytes, written as two parallel lists whose
 * equal positions belong together.
 */
#include "LocalDataItem.h"

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgList.h>

QMap<qint64, qint64> LocalDataItem::dataAsTextMessagesReadTimestamps() const
{
    if (m_dataType != LocalDataItemDataType::TextMessagesReadTimestamps) {
        qCritical() << "Wrong data type:" << m_dataType.name();
        return {};
    }
    ArgList args;
    QList<qint64> ids;
    QList<qint64> times;
    // The order matters: the lists can be read only after decoding succeeds, and the loop below
    // indexes both by one counter, so their sizes must agree.
    if (!ArgList::fromByteArray(m_data, &args) || !args.read(0, &ids) || !args.read(1, &times)
        || ids.size() != times.size()) {
        qCritical() << "Wrong args:" << args.toString();
        return {};
    }
    QMap<qint64, qint64> readTimestamps;
    // Runs backwards because insert overwrites: ids {5, 5} with times {100, 200} store 200, then
    // 100, so the first time stays.
    for (qsizetype i = ids.size() - 1; i >= 0; --i)
        readTimestamps.insert(ids.at(i), times.at(i));
    return readTimestamps;
}

void LocalDataItem::setDataAsTextMessagesReadTimestamps(const QMap<qint64, qint64>& readTimestamps)
{
    ArgList args;
    // keys() and values() both follow ascending key order, which keeps the pairs aligned.
    args.append(readTimestamps.keys());
    args.append(readTimestamps.values());
    m_dataType = LocalDataItemDataType::TextMessagesReadTimestamps;
    m_data = args.toByteArray();
}

QString LocalDataItem::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_dataType.name()", m_dataType.name());
    if (m_dataType == LocalDataItemDataType::TextMessagesReadTimestamps) {
        const QMap<qint64, qint64> readTimestamps = dataAsTextMessagesReadTimestamps();
        builder.appendInt64List("textMessageIds", readTimestamps.keys());
        builder.appendInt64List("readTimestamps", readTimestamps.values());
    }
    return builder.toString();
}
