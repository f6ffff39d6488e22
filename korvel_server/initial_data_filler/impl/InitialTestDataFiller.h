#pragma once

// Runs the five filler stages one after the other, each started when the one before is done:
// users, private rooms, public rooms, text messages, attachments; then logs "*** DONE ***".
// Each stage reads what the earlier ones made. Lives as long as its context. Main thread.

#include <QObject>

namespace initial_data_filler_impl
{
class TestDataFillerContext;

class InitialTestDataFiller : public QObject
{
public:
    explicit InitialTestDataFiller(TestDataFillerContext* context);

    void start();

private:
    template <typename Populator>
    void startStage(void (InitialTestDataFiller::*onDone)());

    void onUserPopulatorDone();
    void onPrivateRoomPopulatorDone();
    void onPublicRoomPopulatorDone();
    void onTextMessagePopulatorDone();
    void onAttachmentPopulatorDone();

    TestDataFillerContext* m_context;
};
}
