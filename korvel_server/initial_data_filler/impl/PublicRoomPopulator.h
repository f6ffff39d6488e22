#pragma once

// The third filler stage: totalNumberOfPublicRooms public rooms named from the lines of the
// ".txt" files of the room-name folders (shuffled, repeated only when too few), each with a
// random number of random members between the configured least and greatest (swapped, with a
// warning, when given the wrong way round) and random flags. Without any name, or with a total
// of 0 or less, no room is made. Main thread.

#include <initial_data_filler/impl/TestDataPopulator.h>

#include <QStringList>

class UserSet;

namespace initial_data_filler_impl
{
class PublicRoomPopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    explicit PublicRoomPopulator(TestDataFillerContext* context);

    // The non-empty lines of a file (not trimmed); CR LF and lone CR end lines too.
    static QStringList readLines(const QString& path);

protected:
    QString openingLine() const override;
    void prepare() override;
    Item createNextItem() override;
    bool logsProgressWhenDone() const override { return false; }

private:
    QStringList loadPublicRoomNames() const;
    UserSet randomUsers() const;
    void createPublicRoom(const QString& roomName);

    QStringList m_roomNames;
    qint32 m_minUsers = 0;
    qint32 m_maxUsers = 0;
};
}
