#pragma once

// The 16-bit key naming one field of a user's profile: the keys of the profile's byte form
// (1 to 16) and the user's picture (17), which the directory field mapping also names.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_USER_PROPERTY_KEY_VALUES(X) \
    X(Undefined, 0)                        \
    X(Title, 1)                            \
    X(FirstName, 2)                        \
    X(MiddleName, 3)                       \
    X(LastName, 4)                         \
    X(Nickname, 5)                         \
    X(DateOfBirth, 6)                      \
    X(JobTitle, 7)                         \
    X(JobDepartment, 8)                    \
    X(JobDescription, 9)                   \
    X(PhoneNumbers, 10)                    \
    X(EmailAddresses, 11)                  \
    X(SocialProfileUrls, 12)               \
    X(PostalAddresses, 13)                 \
    X(PersonalGlobalPermissions, 14)       \
    X(IsUserForcedToChangeItsPassword, 15) \
    X(IsUserFromDirectoryServer, 16)       \
    X(UserAvatar, 17)

class UserPropertyKey
{
    KORVEL_ENUMERATION(UserPropertyKey, qint16, KORVEL_USER_PROPERTY_KEY_VALUES)

    // The 18 keys 0 to 17 in ascending order; built once.
    static const QList<UserPropertyKey>& allValues();
};

#undef KORVEL_USER_PROPERTY_KEY_VALUES
