#pragma once

// The HTML of the messages that introduce a new server. They point only at what ships with the
// server (its README), never at outside addresses. Stateless.

#include <QString>

class WelcomeTexts
{
public:
    WelcomeTexts() = delete;

    // What a test account says of itself in its private room with the administrator.
    static QString testUserSelfDescription(const QString& userName);
    // The first message of the room "Welcome!".
    static QString welcomeText();
};
