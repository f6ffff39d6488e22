#pragma once

// The intercom peers a user receives from or streams to, named by room id, in the order the client gave.
// A plain value, used on the main thread.

#include <QList>
#include <QString>

class IntercomPeers
{
public:
    IntercomPeers() = default;
    explicit IntercomPeers(const QList<qint64>& roomIds);

    const QList<qint64>& roomIds() const { return m_roomIds; }

    // Order matters: the same ids in another order are other peers.
    bool operator==(const IntercomPeers& other) const = default;

    QString toString() const;

private:
    QList<qint64> m_roomIds;
};
