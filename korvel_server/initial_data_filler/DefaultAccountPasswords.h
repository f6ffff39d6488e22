#pragma once

// The initial passwords of the three default accounts, one setting each, read from the
// environment when the accounts are made: KORVEL_ADMIN_PASSWORD, KORVEL_BOB_PASSWORD and
// KORVEL_ALICE_PASSWORD. An absent or empty setting, or one the password rules refuse (with a
// warning that names the variable, never its value), gives a random password that is neither
// logged nor shown: nobody can log in to that account until "--change-password" sets one.
// A plain value; the passwords appear in no debug text or log line.

#include <QString>

class DefaultAccountPasswords
{
public:
    static DefaultAccountPasswords fromEnvironment();
    // KORVEL_ADMIN_PASSWORD alone, by the same rules.
    static QString adminFromEnvironment();

    // 32 (or `length`) letters and digits from the system's cryptographically secure source.
    static QString randomPassword(int length = 32);

    QString admin;
    QString bob;
    QString alice;
};
