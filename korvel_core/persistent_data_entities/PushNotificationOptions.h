#pragma once

// Whether the server sends push notifications. Stored as the data of a server property.
// A plain value; any thread may use its own copy.

#include <QByteArray>
#include <QString>

class PushNotificationOptions
{
public:
    // The null record (push off).
    PushNotificationOptions() = default;
    explicit PushNotificationOptions(bool isPushNotificationsEnabled)
        : m_isNull(false), m_isPushNotificationsEnabled(isPushNotificationsEnabled)
    {
    }

    // Push notifications on.
    static const PushNotificationOptions& defaultOptions();

    bool isNull() const { return m_isNull; }
    bool isPushNotificationsEnabled() const { return m_isPushNotificationsEnabled; }

    // Damaged or empty bytes give the null record after a critical log line.
    static PushNotificationOptions fromByteArray(const QByteArray& bytes);
    // The null record too is written as its fields.
    QByteArray toByteArray() const;

    QString toString() const;

    friend bool operator==(const PushNotificationOptions&, const PushNotificationOptions&) = default;

private:
    bool m_isNull = true;
    bool m_isPushNotificationsEnabled = false;
};
