#pragma once

// Finds the source tree from a program that runs out of a CMake build tree, so that a developer's
// build finds the resources (fonts) that an installed program carries beside itself.
//
// A build tree is recognised by the CMakeCache.txt at its top; its CMAKE_HOME_DIRECTORY entry
// names the source tree. The kit's source folder is the first folder, walking up, that holds
// "qtaux/qtaux_core/CMakeLists.txt". Stateless; callable from any thread once the application object exists.

#include <QDir>
#include <QString>

class DevTreeUtil
{
public:
    DevTreeUtil() = delete;

    // The program's directory; inside a build tree, the source tree that build was made from.
    static QDir applicationDir();
    // The absolute path of the folder holding the kit's sources, walking up from the program's
    // directory; empty when no folder up to the root holds it.
    static QString findKitSourceDir();

    // The same for a program in `executableDir` (absolute, forward slashes).
    static QDir applicationDirFor(const QString& executableDir);
    static QString findKitSourceDirFrom(const QString& executableDir);
};
