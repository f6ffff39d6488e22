#pragma once

// How this build reaches its users. Fixed for the life of the process: every build is Web.
// Callable from any thread.

#include <QString>

class DistributionChannel
{
public:
    DistributionChannel() = delete;

    enum ChannelType { Web = 0, AppStore = 1, GooglePlay = 2 };

    static ChannelType channelType();
    // The name of this build's channel: "Web".
    static QString channelName();
    // "Web", "AppStore", "GooglePlay"; any other value is logged and gives an empty text.
    static QString channelName(ChannelType type);
};
