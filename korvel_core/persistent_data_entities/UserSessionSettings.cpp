/*
 * Carries three echo switches to and from an ArgList in which only the position tells them apart,
 * so toByteArray and fromByteArray must keep the same order. A failure while reading gives null
 * settings, not a partly filled record.
 */
#include "UserSessionSettings.h"

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgList.h>

#include <QDebug>

UserSessionSettings::UserSessionSettings(bool isVoiceEchoEnabled,
                                         bool isScreenSharingEchoEnabled,
                                         bool isVideoEchoEnabled)
    : m_isNull(false)
    , m_isVoiceEchoEnabled(isVoiceEchoEnabled)
    , m_isScreenSharingEchoEnabled(isScreenSharingEchoEnabled)
    , m_isVideoEchoEnabled(isVideoEchoEnabled)
{
}

QByteArray UserSessionSettings::toByteArray() const
{
    ArgList args;
    args.append(m_isVoiceEchoEnabled);
    args.append(m_isScreenSharingEchoEnabled);
    args.append(m_isVideoEchoEnabled);
    return args.toByteArray();
}

UserSessionSettings UserSessionSettings::fromByteArray(const QByteArray& bytes)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Cannot create ArgList from QByteArray";
        return {};
    }
    // The third switch keeps this false when the list has only two elements.
    bool isVoiceEchoEnabled = false;
    bool isScreenSharingEchoEnabled = false;
    bool isVideoEchoEnabled = false;
    // Two elements true and false give voice on, screen sharing off and video off. A third element
    // is optional, but if present it must be readable, or the whole input is refused. Elements
    // after the third are not looked at.
    if (!args.read(0, &isVoiceEchoEnabled) || !args.read(1, &isScreenSharingEchoEnabled)
        || (args.count() > 2 && !args.read(2, &isVideoEchoEnabled))) {
        qCritical() << "Wrong args:" << args.toString();
        return {};
    }
    return UserSessionSettings(isVoiceEchoEnabled, isScreenSharingEchoEnabled, isVideoEchoEnabled);
}

QString UserSessionSettings::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_isVoiceEchoEnabled", m_isVoiceEchoEnabled);
    builder.add("m_isScreenSharingEchoEnabled", m_isScreenSharingEchoEnabled);
    builder.add("m_isVideoEchoEnabled", m_isVideoEchoEnabled);
    return builder.toString();
}
