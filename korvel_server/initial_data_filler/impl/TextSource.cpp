/*
 * Hands out lines from a list of files gathered once, at construction. nextText reads the open
 * stream and, at its end, has switchToNextTextFile open the file that nextFilePath picks in
 * rotation. It reads only while there is a stream.
 */
#include "TextSource.h"

#include <qtaux_core/misc/RecursiveFileIterator.h>

#include <QDebug>

namespace initial_data_filler_impl
{
namespace
{
// Without a limit, a set of files holding only blank lines would keep nextText looping forever.
constexpr int MaxAttempts = 10;
}

TextSource::TextSource(const QStringList& textsDirs)
{
    RecursiveFileIterator files(textsDirs);
    for (QFileInfo info = files.next(); !info.filePath().isEmpty(); info = files.next()) {
        if (info.isFile() && info.absoluteFilePath().toLower().endsWith(QLatin1String(".txt")))
            m_files.append(info.absoluteFilePath());
    }
    switchToNextTextFile();
}

TextSource::~TextSource() = default;

QString TextSource::nextFilePath()
{
    if (m_files.isEmpty())
        return QString();
    // Starting from -1, the first call gives file 0; with two files the third call wraps back to
    // 0.
    if (++m_fileIndex >= m_files.size())
        m_fileIndex = 0;
    return m_files[m_fileIndex];
}

void TextSource::switchToNextTextFile()
{
    // The stream holds a plain pointer to the file, so it has to go first.
    m_stream.reset();
    m_file.reset();
    const QString path = nextFilePath();
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !file->open(QIODevice::ReadOnly)) {
        qCritical() << "Cannot open file for reading:" << path;
        return;
    }
    m_file = std::move(file);
    m_stream = std::make_unique<QTextStream>(m_file.get());
    m_stream->setEncoding(QStringConverter::Utf8);
}

QString TextSource::nextText()
{
    for (int attempt = 0; attempt < MaxAttempts && m_stream; ++attempt) {
        if (m_stream->atEnd()) {
            switchToNextTextFile();
            continue;
        }
        const QString line = m_stream->readLine().trimmed();
        if (!line.isEmpty())
            return line;
    }
    return QString();
}
}
