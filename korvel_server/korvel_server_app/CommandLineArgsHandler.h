#pragma once

// Carries out the administrative command of the command line once per start, after the engine
// is built and before the server core exists: "--create-admin" makes an active administrator,
// "--change-password" gives an existing user a new password. Both go through the user engine;
// the outcome is logged (never the password; a refusal as a warning, on standard error), and a
// refused command ends the program before the server starts. A StorageException from the engine
// passes through. A short-lived value on the main thread, which never hashes: the
// caller makes the password's stored form (on the thread pool) and hands it in.

#include <korvel_server_app/CommandLineArgs.h>

class Engine;

class CommandLineArgsHandler
{
public:
    // `storedPasswordForm`: User::passwordHashFromPassword of the command line's password.
    CommandLineArgsHandler(const CommandLineArgs& args, const QString& storedPasswordForm);

    // The create command when createAdmin is set, then the change command when changePassword is;
    // false when one was refused.
    bool execute(Engine* engine) const;

    // True when the administrator was stored: the name passes the user-name rules and is free, and
    // the password passes the password rules.
    bool executeCreateAdminCommand(Engine* engine) const;
    // True when the user was found, the password passes the rules and the new hash was stored;
    // everything else of the user is kept, the last-modified time becomes now.
    bool executeUpdateUserPasswordCommand(Engine* engine) const;

private:
    CommandLineArgs m_args;
    QString m_storedPasswordForm;
};
