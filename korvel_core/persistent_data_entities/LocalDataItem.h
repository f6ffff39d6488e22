#pragma once

// A typed blob the server keeps for its own bookkeeping (one row of the local data item table):
// an id, a type and the data bytes. A plain value; any thread. The null item is the default
// construction (id 0); one built from values is not null.
//
// The read-timestamps kind holds an ArgList of two Int64Lists: the text message ids ascending,
// and the read time (UTC milliseconds) of each in the same order.

#include <persistent_data_entities/LocalDataItemDataType.h>

#include <QByteArray>
#include <QMap>

class LocalDataItem
{
public:
    LocalDataItem() = default;
    LocalDataItem(qint64 localDataItemId, const LocalDataItemDataType& dataType, const QByteArray& data)
        : m_isNull(false), m_localDataItemId(localDataItemId), m_dataType(dataType), m_data(data)
    {
    }

    bool isNull() const { return m_isNull; }
    qint64 localDataItemId() const { return m_localDataItemId; }
    const LocalDataItemDataType& dataType() const { return m_dataType; }
    const QByteArray& data() const { return m_data; }

    // Text message id to read time. Empty, and logged, when the item is of another type or its
    // data is damaged; of an id stored twice, the first time wins.
    QMap<qint64, qint64> dataAsTextMessagesReadTimestamps() const;
    // Makes this a read-timestamps item holding the map; the null flag and the id stay.
    void setDataAsTextMessagesReadTimestamps(const QMap<qint64, qint64>& readTimestamps);

    // The type, and for a read-timestamps item the decoded ids and times; never the raw bytes.
    QString toString() const;

    friend bool operator==(const LocalDataItem& a, const LocalDataItem& b) = default;

private:
    bool m_isNull = true;
    qint64 m_localDataItemId = 0;
    LocalDataItemDataType m_dataType = LocalDataItemDataType::Undefined;
    QByteArray m_data;
};
