#pragma once

// Reads a password from standard input, for the administrative commands given without
// "--password". On a terminal it asks "Password: " on standard error and turns echo off while the
// line is typed; a signal that ends the program meanwhile (Ctrl+C) gives the terminal its echo
// back first. From a pipe or file it takes the first line. Start-up only, main thread.

#include <QString>

class StandardInputPassword
{
public:
    StandardInputPassword() = delete;

    // The line without its line break (CR LF or LF); empty at end of input.
    static QString read();
};
