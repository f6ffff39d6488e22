/*
 * Reports a fixed distribution channel and turns channel values into names that do not depend on
 * the language.
 */
#include <qtaux_core/misc/DistributionChannel.h>

#include <QDebug>

DistributionChannel::ChannelType DistributionChannel::channelType()
{
    static const ChannelType s_channelType = Web;
    return s_channelType;
}

QString DistributionChannel::channelName()
{
    return channelName(channelType());
}

QString DistributionChannel::channelName(ChannelType type)
{
    // There is no default case, so compilers can warn when a new enumerator is left out; numbers
    // outside the enumeration reach the log line below.
    switch (type) {
    case Web: return QStringLiteral("Web");
    case AppStore: return QStringLiteral("AppStore");
    case GooglePlay: return QStringLiteral("GooglePlay");
    }
    qCritical().noquote() << QStringLiteral("Unprocessed DistributionChannel::ChannelType: %1").arg(int(type));
    return {};
}
