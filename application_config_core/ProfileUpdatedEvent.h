#pragma once

// Carried by the profile-changed signals. Nothing in this system creates profiles, so nothing
// reads it beyond the profile it names.

#include <QMetaType>
#include <QPointer>

class Profile;

struct ProfileUpdatedEvent
{
    QPointer<Profile> m_profile;
};

Q_DECLARE_METATYPE(ProfileUpdatedEvent)
