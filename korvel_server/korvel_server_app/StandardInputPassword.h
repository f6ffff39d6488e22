#pragma once

// Reads a password from standard input, for the administrative commands given without
// "--password". On a terminal it asks "Password: " on standard error and turns echo off while the
// line is typed. From a pipe or file it takes the first line. A quit signal (Ctrl+C, SIGTERM)
// while it waits ends the program at once, after giving the terminal its echo back.
// Start-up only, main thread.

#include <QString>

class StandardInputPassword
{
public:
    StandardInputPassword() = delete;

    // The line without its line break (CR LF or LF); empty at end of input.
    static QString read();
};
