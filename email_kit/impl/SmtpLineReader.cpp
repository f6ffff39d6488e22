/*
 * Waits until a complete line is buffered, then reads, parses and emits it, looping until no full
 * line remains. Between calls the only state carried over is what still lies in the device and
 * m_isFaulty; once that flag is set, no further line is parsed.
 */
#include "SmtpLineReader.h"

#include <QIODevice>
#include <QPointer>

namespace email_kit_impl
{
namespace
{
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

const int g_registered = qRegisterMetaType<SmtpLine>("email_kit_impl::SmtpLine");
}

SmtpLineReader::SmtpLineReader(QIODevice* device, QObject* parent) : QObject(parent), m_device(device)
{
    connect(device, &QIODevice::readyRead, this, &SmtpLineReader::onDeviceReadyRead);
}

// Writes *out only on success. "250-SIZE 1000" gives code 250, keyword "SIZE", text "1000" and
// isLast false. "250-" is dropped, while "250 " passes with an empty keyword.
bool SmtpLineReader::parseLine(const QByteArray& lineWithEnd, SmtpLine* out)
{
    const QByteArray line = lineWithEnd.size() < 2 ? QByteArray() : lineWithEnd.left(lineWithEnd.size() - 2);
    if (line.size() < 3 || !isDigit(line[0]) || !isDigit(line[1]) || !isDigit(line[2]))
        return false;
    const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    if (code < 200 || code > 599)
        return false;

    SmtpLine result;
    result.isValid = true;
    result.code = code;
    if (line.size() == 3) {
        result.isLast = true;
        *out = result;
        return true;
    }

    const char separator = line[3];
    qsizetype keywordEnd = 4;
    while (keywordEnd < line.size() && !isWhiteSpace(line[keywordEnd]))
        ++keywordEnd;
    result.keyword = QString::fromLatin1(line.mid(4, keywordEnd - 4));
    if (keywordEnd < line.size())
        result.text = QString::fromLatin1(line.mid(keywordEnd + 1));

    if (separator == ' ') {
        result.isLast = true;
    } else if (separator == '-') {
        if (result.keyword.isEmpty())
            return false;
        result.isLast = false;
    } else {
        return false;
    }
    *out = result;
    return true;
}

void SmtpLineReader::onDeviceReadyRead()
{
    // A receiver may close the connection (and so delete the device and this reader) on any line.
    if (m_isFaulty) {
        m_device->skip(m_device->bytesAvailable());
        return;
    }
    QPointer<SmtpLineReader> self(this);
    while (self && !m_isFaulty) {
        // Peeking leaves an unfinished line in the device, so the next readyRead sees it again
        // from its start.
        const qsizetype end = m_device->peek(MaxLineLength).indexOf('\n');
        if (end < 0) {
            // With 4095 bytes buffered, the next byte may still be the line feed of a line that
            // fits; with 4096 and no line feed, the bound is already broken.
            if (m_device->bytesAvailable() < MaxLineLength)
                return;
            m_isFaulty = true;
            Q_EMIT lineTooLong();
            return;
        }
        SmtpLine line;
        if (parseLine(m_device->read(end + 1), &line))
            Q_EMIT ready(line);
    }
}
}

#include "moc_SmtpLineReader.cpp"
