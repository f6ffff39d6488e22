/*
 * Converts the push setting to and from a list holding one bool, which reader and writer must keep
 * in step. The null flag is not written, so a null record that is stored reads back as non-null
 * with push off.
 */
#include <persistent_data_entities/PushNotificationOptions.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

const PushNotificationOptions& PushNotificationOptions::defaultOptions()
{
    static const PushNotificationOptions options(true);
    return options;
}

PushNotificationOptions PushNotificationOptions::fromByteArray(const QByteArray& bytes)
{
    ArgReader reader(bytes);
    const bool isPushNotificationsEnabled = reader.readBool();
    // Checked before the value is used: a failed read gives push off, unlike defaultOptions, which
    // has it on.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return {};
    }
    return PushNotificationOptions(isPushNotificationsEnabled);
}

QByteArray PushNotificationOptions::toByteArray() const
{
    ArgList args;
    args.append(m_isPushNotificationsEnabled);
    return args.toByteArray();
}

QString PushNotificationOptions::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_isPushNotificationsEnabled", m_isPushNotificationsEnabled);
    return builder.toString();
}
