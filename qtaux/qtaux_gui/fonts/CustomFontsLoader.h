#pragma once

// Registers the program's own TrueType fonts: the "fonts" folder beside the executable, else the
// kit's folder in the source tree. A file that cannot be opened or loaded is logged and skipped.
// GUI thread.

#include <QString>

class CustomFontsLoader
{
public:
    CustomFontsLoader() = delete;

    static void loadCustomFontsFromDisk();
    // Registers every *.ttf file of the folder; answers how many were registered.
    static int loadFontsFromFolder(const QString& folder);
    // The folder loadCustomFontsFromDisk reads; empty when neither exists.
    static QString fontFolder();
};
