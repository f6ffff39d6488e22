/*
 * Walks the tree with a stack of listings instead of recursion. next() takes the first entry of
 * the top listing, and a folder pushes its own listing, so its contents come before its siblings.
 */
#include <qtaux_core/misc/RecursiveFileIterator.h>

#include <QDir>

RecursiveFileIterator::RecursiveFileIterator(const QStringList& rootPaths)
    : m_rootPaths(rootPaths)
{
    reset();
}

void RecursiveFileIterator::reset()
{
    m_pending.clear();
    m_walkedFolders.clear();
    QFileInfoList roots;
    for (const QString& path : m_rootPaths)
        roots.append(QFileInfo(path));
    m_pending.append(roots);
}

QFileInfo RecursiveFileIterator::next()
{
    while (!m_pending.isEmpty()) {
        QFileInfoList& top = m_pending.last();
        if (top.isEmpty()) {
            m_pending.removeLast();
            continue;
        }
        // The entry is taken out first because the append below may move the lists and leave top
        // dangling.
        QFileInfo entry = top.takeFirst();
        // The listing may be old by now; refresh drops the cached file facts before exists() asks.
        entry.refresh();
        if (!entry.exists())
            continue;
        if (entry.isDir()) {
            const QString canonical = entry.canonicalFilePath();
            if (!m_walkedFolders.contains(canonical)) {
                m_walkedFolders.insert(canonical);
                m_pending.append(QDir(entry.filePath()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                                      QDir::NoSort));
            }
        }
        return entry;
    }
    return QFileInfo();
}
