#pragma once

// A depth-first, pre-order walk over every file and folder below a list of roots: a folder comes
// before its contents, its contents before its later siblings, roots in the given order. Entries
// are listed as the file system gives them (unsorted), without hidden and system entries; roots
// and entries that no longer exist are skipped. A folder reached again through a link (a cycle) is
// returned but not walked a second time.
//
// Thread: a single-thread object.

#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringList>

class RecursiveFileIterator
{
public:
    explicit RecursiveFileIterator(const QStringList& rootPaths);

    // Starts the walk again from the first root.
    void reset();
    // The next file or folder; an empty QFileInfo (no path) once the walk is over, and after that.
    QFileInfo next();

private:
    QStringList m_rootPaths;
    QList<QFileInfoList> m_pending; // the last list is the top of the stack
    QSet<QString> m_walkedFolders;  // canonical paths
};
