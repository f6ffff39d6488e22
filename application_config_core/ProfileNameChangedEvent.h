#pragma once

// Carried by the profile-renamed signals: the profile and its names before and after.

#include <QMetaType>
#include <QPointer>
#include <QString>

class Profile;

struct ProfileNameChangedEvent
{
    QPointer<Profile> m_profile;
    QString m_oldName;
    QString m_newName;
};

Q_DECLARE_METATYPE(ProfileNameChangedEvent)
