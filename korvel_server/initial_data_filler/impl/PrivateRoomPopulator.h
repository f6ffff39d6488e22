#pragma once

// The second filler stage: private rooms between distinct random pairs of all users, about
// numberOfPrivateRoomsPerUser per user and never more pairs than exist. Main thread.

#include <initial_data_filler/impl/TestDataPopulator.h>

#include <QList>
#include <QPair>

namespace initial_data_filler_impl
{
class PrivateRoomPopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    using TestDataPopulator::TestDataPopulator;

protected:
    QString openingLine() const override;
    void prepare() override;
    Item createNextItem() override;

private:
    QList<QPair<qint64, qint64>> m_userIdPairs;
};
}
