/*
 * Takes a request off a connection piece by piece: its first line, its headers, then a body of
 * known size. Both line-based readers go through readLimitedLine, where ReadOk with an empty line
 * means that no whole line has come yet, so only isFinished tells a wait from a completed stage.
 * Progress is kept in the reader's own fields, so the same object must be called again until its
 * stage is finished.
 */
#include "HttpContentReaders.h"

#include "HttpRequestFraming.h"

#include <QIODevice>

#include <cstring>

namespace http_server_core_impl
{
bool isReadable(const QIODevice* device)
{
    return device && device->isOpen() && device->isReadable();
}

int readLimitedLine(QIODevice* device, QByteArray* line, qint64 bytesLeft)
{
    line->clear();
    // Read through the stack: a QByteArray of the full limit per line would be allocated each time.
    char buffer[kMaxLineRead + 1];
    qint64 lineSize = 0;
    if (bytesLeft < 0) {
        if (!device->canReadLine()) {
            // A line end that never comes must not grow the buffer without bound.
            return device->bytesAvailable() > kMaxLineRead ? ReadTooLarge : ReadOk;
        }
        // readLine stores at most one byte less than it is given and adds a zero, so up to
        // kMaxLineRead bytes come: a line of 32769 is seen at its real size and refused below.
        lineSize = sizeof buffer;
    } else {
        // The socket may hold the next request behind this body: its line ends do not count. The
        // look ahead grows with the line, so that short lines cost little each.
        const qint64 limit = qMin(bytesLeft, kMaxLineRead);
        for (qint64 window = qMin<qint64>(limit, 128);; window = qMin(window * 2, limit)) {
            const qint64 peeked = device->peek(buffer, window);
            if (peeked < 0)
                return ReadMalformed;
            if (const void* end = std::memchr(buffer, '\n', size_t(peeked))) {
                // The line feed itself and the zero that readLine appends make the 2: with the
                // line feed at index 5, lineSize is 7 and 6 bytes are taken.
                lineSize = static_cast<const char*>(end) - buffer + 2;
                break;
            }
            // A short peek means that no more has arrived; a full window at the limit means that
            // no line ends within it. Nothing has been removed from the device in either case.
            if (peeked < window || window == limit)
                return peeked >= kMaxLineRead ? ReadTooLarge : ReadOk;
        }
    }
    const qint64 size = device->readLine(buffer, lineSize);
    if (size < 0)
        return ReadMalformed;
    line->append(buffer, size);
    if (line->size() > kMaxLineLength)
        return ReadTooLarge;
    if (!line->endsWith("\r\n"))
        return ReadMalformed;
    return ReadOk;
}

int HttpContentRequestLineReader::read(QIODevice* device)
{
    if (!isReadable(device))
        return ReadMalformed;
    if (m_finished)
        return ReadOk;
    QByteArray line;
    const int result = readLimitedLine(device, &line);
    if (result != ReadOk)
        return result;
    if (line.isEmpty())
        return ReadOk;
    if (line.size() <= 2)
        return ReadMalformed;
    line.chop(2);
    // Exactly one space must stand between the words: two in a row give an empty fourth word,
    // which fails the count.
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 3 || words[0].isEmpty() || words[1].isEmpty() || words[2].isEmpty())
        return ReadMalformed;
    if (!HttpRequestMethod::fromString(QString::fromUtf8(words[0]), &m_method))
        return ReadMalformed;
    m_uri = QString::fromUtf8(words[1]);
    m_version = QString::fromUtf8(words[2]);
    m_finished = true;
    return ReadOk;
}

int HttpContentHeadersReader::read(QIODevice* device)
{
    if (!isReadable(device))
        return ReadMalformed;
    while (!m_finished) {
        QByteArray line;
        const int result = readLimitedLine(device, &line, m_bytesLeft);
        if (result != ReadOk)
            return result;
        if (line.isEmpty())
            return ReadOk;
        // One call may read several lines, so the bound set before it has to shrink with each of
        // them.
        if (m_bytesLeft >= 0)
            m_bytesLeft -= line.size();
        m_bytesRead += line.size();
        if (m_bytesRead > m_maxBlockLength)
            return ReadTooLarge;
        if (line == "\r\n") {
            m_finished = true;
            break;
        }
        line.chop(2);
        if (m_checksRequestLines) {
            m_lineFault = headerLineFault(line);
            if (!m_lineFault.isEmpty())
                return ReadMalformed;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            return ReadMalformed;
        QByteArray value = line.mid(colon + 1);
        // Just one space is dropped; further ones stay in the value.
        if (value.startsWith(' '))
            value.remove(0, 1);
        m_headers.addHeader(QString::fromUtf8(line.left(colon)), QString::fromUtf8(value));
    }
    return ReadOk;
}

int HttpContentDefinedSizeBodyReader::read(QIODevice* device)
{
    if (!isReadable(device))
        return ReadMalformed;
    while (!isFinished() && device->bytesAvailable() > 0 && m_allowance != 0) {
        // Asking for no more than is missing leaves a following request in the device. With 1000
        // bytes expected, 400 held and an allowance of 250, 250 are read and the loop stops at
        // allowance 0 until a new one is set.
        const qint64 missing = m_expectedSize - m_body.size();
        const QByteArray bytes = device->read(m_allowance < 0 ? missing : qMin(missing, m_allowance));
        if (bytes.isEmpty())
            break;
        m_body += bytes;
        if (m_allowance > 0)
            m_allowance -= bytes.size();
    }
    return ReadOk;
}

bool HttpContentDefinedSizeBodyReader::finish(HttpRequestParseState* state)
{
    if (!isFinished())
        return false;
    // Moved, not copied: the reader's size, and with it isFinished, means nothing afterwards.
    state->messageBody = std::move(m_body);
    return true;
}
}
