/*
 * Chains the five stages through signals instead of a loop: start() launches the user stage, and
 * each slot that hears its done signal launches the next one and names the slot that follows. The
 * order of the stages therefore stands only in these slot bodies, and a new stage is added by
 * redirecting one slot and writing another. The filler keeps no record of the current stage.
 */
#include "InitialTestDataFiller.h"

#include <initial_data_filler/impl/AttachmentPopulator.h>
#include <initial_data_filler/impl/PrivateRoomPopulator.h>
#include <initial_data_filler/impl/PublicRoomPopulator.h>
#include <initial_data_filler/impl/TestDataFillerContext.h>
#include <initial_data_filler/impl/TextMessagePopulator.h>
#include <initial_data_filler/impl/UserPopulator.h>

#include <QDebug>

namespace initial_data_filler_impl
{
InitialTestDataFiller::InitialTestDataFiller(TestDataFillerContext* context)
    : QObject(context)
    , m_context(context)
{
}

template <typename Populator>
void InitialTestDataFiller::startStage(void (InitialTestDataFiller::*onDone)())
{
    auto* populator = new Populator(m_context);
    // Connected before the populator starts, so that a done signal sent already during the start
    // would still reach its slot; missing it would stop the chain here.
    connect(populator, &TestDataPopulator::done, this, onDone);
    populator->startAndDeleteLaterWhenDone();
}

void InitialTestDataFiller::start()
{
    startStage<UserPopulator>(&InitialTestDataFiller::onUserPopulatorDone);
}

void InitialTestDataFiller::onUserPopulatorDone()
{
    startStage<PrivateRoomPopulator>(&InitialTestDataFiller::onPrivateRoomPopulatorDone);
}

void InitialTestDataFiller::onPrivateRoomPopulatorDone()
{
    startStage<PublicRoomPopulator>(&InitialTestDataFiller::onPublicRoomPopulatorDone);
}

void InitialTestDataFiller::onPublicRoomPopulatorDone()
{
    startStage<TextMessagePopulator>(&InitialTestDataFiller::onTextMessagePopulatorDone);
}

void InitialTestDataFiller::onTextMessagePopulatorDone()
{
    startStage<AttachmentPopulator>(&InitialTestDataFiller::onAttachmentPopulatorDone);
}

void InitialTestDataFiller::onAttachmentPopulatorDone()
{
    qDebug().noquote() << "*** DONE ***";
}
}
