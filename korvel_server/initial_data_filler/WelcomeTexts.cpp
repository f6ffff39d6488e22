/*
 * Builds the fixed HTML bodies of the introducing messages. One takes the user name as its only
 * variable part, the other is constant; both return a complete text that the caller posts as HTML.
 */
#include "WelcomeTexts.h"

QString WelcomeTexts::testUserSelfDescription(const QString& userName)
{
    // The name is escaped before it is inserted, so an angle bracket in it would show as text
    // instead of opening a tag. The text holds a single placeholder, %1; any further one would
    // need its own argument.
    return QStringLiteral("<br><p>Hello, I'm a test user. You can log into my account to test chat functions</p>"
                          "<ul>"
                          "<li>My login name is <em>%1</em></li>"
                          "<li>The <b>getting started</b> section of the server's README tells how the test users "
                          "help you try rooms, replies and calls</li>"
                          "</ul>")
        .arg(userName.toHtmlEscaped());
}

QString WelcomeTexts::welcomeText()
{
    // The escape U+1F44B lies beyond 16 bits, so it takes two QChars in the string; code that cuts
    // or counts this text must not split the pair.
    return QStringLiteral(
        "<br><h2>Welcome to Korvel Corporate Messenger! \U0001F44B</h2>"
        "<p>Your new server has been set up successfully, and you can now begin creating the collaboration space. "
        "Here's what you can do next:</p>"
        "<ul>"
        "<li>Read the <b>getting started</b> guide in the server's README to get acquainted with setting up and "
        "using Korvel</li>"
        "<li>Use the test users Alice and Bob to practice and explore the platform</li>"
        "<li>Start setting up the collaboration environment for your team members when you're ready</li>"
        "<li>Ask the administrator of this server when you need help</li>"
        "<li>Tell the administrator what could be improved: post your <b>feedback</b> in this room</li>"
        "</ul>");
}
