#pragma once

// Whether a user name is taken: the one question the name validator of new accounts asks of the
// user store. The engine's user lookup answers it (a user found by that exact name means taken);
// until the engine exists, anything that knows the stored names may. Called on the validator's
// thread.

#include <QString>

class UserNameLookup
{
public:
    virtual ~UserNameLookup() = default;
    virtual bool isUserNameTaken(const QString& userName) const = 0;
};
