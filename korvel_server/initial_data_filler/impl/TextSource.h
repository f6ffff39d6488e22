#pragma once

// The message texts of the filler: the trimmed non-blank lines of every file below the texts
// folders whose lower-cased path ends in ".txt", file after file, starting over after the last.
// nextText makes at most ten attempts (a blank line or a file switch each) and otherwise gives
// the empty text, as it does when no file can be read. Main thread.

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace initial_data_filler_impl
{
class TextSource
{
public:
    explicit TextSource(const QStringList& textsDirs);
    ~TextSource();
    Q_DISABLE_COPY_MOVE(TextSource)

    QString nextText();
    qsizetype fileCount() const { return m_files.size(); }

private:
    QString nextFilePath();
    void switchToNextTextFile();

    QStringList m_files;
    qint32 m_fileIndex = -1;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QTextStream> m_stream;
};
}
