/*
 * Takes frames off the front of the buffer until a null one says no whole frame is left; an
 * unfinished tail waits for later bytes.
 */
#include "ControlFrameReceiver.h"

#include <qtaux_core/serialization/DataFrame.h>

namespace korvel_server_control_protocol
{

QList<QByteArray> ControlFrameReceiver::takeMessages()
{
    QList<QByteArray> messages;
    for (;;) {
        const DataFrame frame = DataFrame::readFrom(m_buffer, DataFrame::MaxDataLength);
        if (frame.isNull())
            return messages;
        messages.append(frame.data());
    }
}

} // namespace korvel_server_control_protocol
