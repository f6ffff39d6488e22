#pragma once

// A client declares in which rooms its session listens, talks, watches video and streams its
// camera; the server narrows that to the user's permissions and keeps it in the session.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/Request.h>

#include <persistent_data_entities/FlatSet.h>

namespace client_server_protocol
{
class SetUserIntercomSummaryRequest : public Request
{
public:
    SetUserIntercomSummaryRequest();
    SetUserIntercomSummaryRequest(int requestId, const FlatSet<qint64>& listenInRoomIds,
                                  const FlatSet<qint64>& talkToRoomIds, const FlatSet<qint64>& watchVideoInRoomIds,
                                  const FlatSet<qint64>& streamVideoToRoomIds);

    const FlatSet<qint64>& listenInRoomIds() const { return m_listenInRoomIds; }
    const FlatSet<qint64>& talkToRoomIds() const { return m_talkToRoomIds; }
    const FlatSet<qint64>& watchVideoInRoomIds() const { return m_watchVideoInRoomIds; }
    const FlatSet<qint64>& streamVideoToRoomIds() const { return m_streamVideoToRoomIds; }

    static SetUserIntercomSummaryRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    FlatSet<qint64> m_listenInRoomIds;
    FlatSet<qint64> m_talkToRoomIds;
    FlatSet<qint64> m_watchVideoInRoomIds;
    FlatSet<qint64> m_streamVideoToRoomIds;
};

#define KORVEL_FIELDS_SetUserIntercomSummaryResponse(F)
KORVEL_RESPONSE_CLASS(SetUserIntercomSummaryResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetUserIntercomSummaryRequest)
}
