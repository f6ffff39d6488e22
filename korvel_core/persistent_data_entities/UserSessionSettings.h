#pragma once

// The echo switches of one user session, set by the client with SetUserSessionSettingsRequest.
// A copyable value; the default is null with every switch off. Its byte form comes from clients.
// No locks: a thread uses its own copy.

#include <QByteArray>
#include <QString>

class UserSessionSettings
{
public:
    UserSessionSettings() = default;
    UserSessionSettings(bool isVoiceEchoEnabled, bool isScreenSharingEchoEnabled, bool isVideoEchoEnabled);

    bool isNull() const { return m_isNull; }
    bool isVoiceEchoEnabled() const { return m_isVoiceEchoEnabled; }
    bool isScreenSharingEchoEnabled() const { return m_isScreenSharingEchoEnabled; }
    bool isVideoEchoEnabled() const { return m_isVideoEchoEnabled; }

    // Three Bool elements of an ArgList; the null flag is not written.
    QByteArray toByteArray() const;
    // Null settings, after a Critical log line, when the bytes are no ArgList or its first two elements
    // (or a third one, which older clients leave out) are not Bool.
    static UserSessionSettings fromByteArray(const QByteArray& bytes);

    bool operator==(const UserSessionSettings& other) const = default;

    QString toString() const;

private:
    bool m_isNull = true;
    bool m_isVoiceEchoEnabled = false;
    bool m_isScreenSharingEchoEnabled = false;
    bool m_isVideoEchoEnabled = false;
};
