/*
 * Splits a multipart body, as it arrives, into parts whose data goes to temporary files. The body
 * reader checks the opening delimiter line, then drives one part reader, which reads the headers
 * first and then lets a part buffer find the next delimiter and write the data before it. Each
 * finished part is taken, charged for memory and listed before the part reader is reset for the
 * next. The count of body bytes left is handed down before each read, so a reader that returns
 * ReadOk must leave the device at the first byte it has not processed.
 */
#include "HttpMultipartReaders.h"

#include <cstring>

namespace http_server_core_impl
{
namespace
{
// Reads with `reader`, which may take at most `*bytesLeft` bytes, and counts off what it took.
template <typename Reader>
int readWithin(Reader* reader, QIODevice* device, qint64* bytesLeft)
{
    reader->setBytesLeft(*bytesLeft);
    // What the reader took is measured as the drop in bytesAvailable, so no bytes may join the
    // device's buffer during the read.
    const qint64 before = device->bytesAvailable();
    const int result = reader->read(device);
    *bytesLeft -= before - device->bytesAvailable();
    return result;
}

// What a taken part holds in memory, about: each header and parameter a record in a list that may
// hold twice as many, an allocation for its UTF-16 text, and the file object. One-letter header
// lines hold some 30 times their bytes on the wire.
qint64 heldBytesOf(const HttpMultipartFormDataPart& part)
{
    constexpr qint64 kPerEntry = 128;
    constexpr qint64 kPerFile = 1024;
    qint64 bytes = kPerFile;
    for (const QList<HttpHeader>* entries : {&part.headers.list(), &part.contentDispositionParameters}) {
        // An entry with a name of 4 letters and a value of 6 counts 128 + 2 * 10 = 148 bytes; a
        // part with that entry alone comes to 1172.
        for (const HttpHeader& entry : *entries)
            bytes += kPerEntry + 2 * (entry.name.size() + entry.value.size());
    }
    return bytes;
}
}

qint64 DevicePeekWindow::refill(QIODevice* device)
{
    // A peek starts at the device's position, so processed bytes must leave first or they would be
    // seen again. Unprocessed ones are still in the device and are peeked anew, now with more
    // behind them if more has come.
    if (!commit(device))
        return -1;
    if (m_bytes.size() < kCapacity)
        m_bytes.resize(kCapacity);
    const qint64 peeked = device->peek(m_bytes.data(), qMin(kCapacity, m_bytesLeft));
    if (peeked < 0)
        return -1;
    m_size = peeked;
    return m_size;
}

bool DevicePeekWindow::consume(QIODevice* device, qint64 n)
{
    // While unprocessed bytes remain only the offset moves, which saves a skip for each run of
    // data.
    m_consumed += n;
    if (m_consumed >= m_size)
        return commit(device);
    return true;
}

bool DevicePeekWindow::commit(QIODevice* device)
{
    const qint64 processed = m_consumed;
    // The window is emptied even when it held unprocessed bytes, for those stay in the device
    // until the next refill. Lowering m_bytesLeft by what is skipped keeps it counted from the
    // device's position, which holdsEnd relies on.
    m_size = 0;
    m_consumed = 0;
    m_bytesLeft -= processed;
    return processed == 0 || device->skip(processed) == processed;
}

bool HttpSpillAccount::charge(qint64 bytes)
{
    if (!m_ledger)
        return true;
    // Each answer replaces the one before, so a refusal must be read before the account is asked
    // again.
    m_refusal = m_ledger->charge(m_client, bytes);
    return m_refusal == HttpSpillLedger::Charge::Taken;
}

bool HttpSpillAccount::makeRoom(qint64 bytes)
{
    if (!m_ledger)
        return true;
    m_refusal = m_ledger->makeRoom(bytes);
    return m_refusal == HttpSpillLedger::Charge::Taken;
}

void HttpSpillAccount::release(qint64 bytes)
{
    if (m_ledger)
        m_ledger->release(m_client, bytes);
}

UnbufferedTemporaryFile::~UnbufferedTemporaryFile()
{
    // Removed first, then given back: the ledger never counts less than the disk holds.
    remove();
    if (m_account && m_charged > 0)
        m_account->release(m_charged);
}

bool UnbufferedTemporaryFile::charge(qint64 bytes)
{
    if (m_account && !m_account->charge(bytes))
        return false;
    // Counted before the write and kept if that write fails, so the destructor gives back all that
    // was charged.
    m_charged += bytes;
    return true;
}

TemporaryFileWriter::TemporaryFileWriter(std::shared_ptr<HttpSpillAccount> account)
    : m_file(std::make_unique<UnbufferedTemporaryFile>(std::move(account)))
{
    // A file that cannot be opened is dropped here and shows up later: write and flush return
    // false and takeFile returns null.
    if (!m_file->open())
        m_file.reset();
    m_buffer.reserve(kCapacity);
}

TemporaryFileWriter::~TemporaryFileWriter()
{
    if (m_file) {
        flush();
        m_file->close();
    }
}

bool TemporaryFileWriter::write(const char* data, qint64 size)
{
    // The whole run is charged up front, so the ledger also counts bytes that still wait in the
    // buffer.
    if (!m_file || !m_file->charge(size))
        return false;
    // A large run goes to the file as it is, not through the buffer.
    if (size >= kCapacity / 2) {
        // The buffered bytes come earlier in the part, so they must reach the file before this run
        // does.
        if (!flush() || !m_file->makeRoom(size))
            return false;
        for (qint64 written = 0; written < size;) {
            const qint64 step = m_file->write(data + written, size - written);
            if (step <= 0)
                return false;
            written += step;
        }
        return true;
    }
    while (size > 0) {
        // With 500000 bytes buffered, a run of 100000 first fills the remaining 24288, which
        // triggers a flush, and the other 75712 stay in the buffer.
        const qint64 room = kCapacity - m_buffer.size();
        const qint64 taken = qMin(room, size);
        m_buffer.append(data, taken);
        data += taken;
        size -= taken;
        if (m_buffer.size() == kCapacity && !flush())
            return false;
    }
    return true;
}

bool TemporaryFileWriter::flush()
{
    if (!m_file)
        return false;
    // Room is asked for the whole buffer at once and not at all for an empty one, so a second
    // flush has nothing to do.
    if (!m_buffer.isEmpty() && !m_file->makeRoom(m_buffer.size()))
        return false;
    qint64 written = 0;
    while (written < m_buffer.size()) {
        const qint64 step = m_file->write(m_buffer.constData() + written, m_buffer.size() - written);
        if (step <= 0)
            return false;
        written += step;
    }
    m_buffer.clear();
    return true;
}

UnbufferedTemporaryFile* TemporaryFileWriter::takeFile()
{
    // Buffered bytes have to be in the file before it leaves. The caller then owns the file, and
    // with m_file null the destructor no longer touches it.
    if (!flush())
        return nullptr;
    return m_file.release();
}

HttpContentMultipartFormBodyPartBuffer::Delimiter HttpContentMultipartFormBodyPartBuffer::delimiterAt(qint64 offset) const
{
    const QByteArray& delimiter = m_markers.delimiter;
    const qint64 rest = m_window.available() - offset;
    const qint64 held = qMin(rest, qint64(m_markers.closeDelimiterLine.size()));
    const char* bytes = m_window.current() + offset;
    const qint64 compared = qMin(held, qint64(delimiter.size()));
    if (std::memcmp(bytes, delimiter.constData(), size_t(compared)) != 0)
        return Delimiter::NotHere;
    // The bytes held match so far but stop inside the delimiter, so they can be called neither
    // data nor a delimiter yet.
    if (held < delimiter.size())
        return Delimiter::Incomplete;
    // After a whole delimiter only CR LF or "--" CR LF may follow: anything else would stall.
    const char* tail = bytes + delimiter.size();
    const qint64 tailSize = held - delimiter.size();
    static constexpr char kPartTail[] = "\r\n";
    static constexpr char kCloseTail[] = "--\r\n";
    if (tailSize == 0)
        return Delimiter::Incomplete;
    if (tail[0] == '\r') {
        if (tailSize < 2)
            return Delimiter::Incomplete;
        return std::memcmp(tail, kPartTail, 2) == 0 ? Delimiter::PartEnd : Delimiter::Malformed;
    }
    const qint64 closeCompared = qMin(tailSize, qint64(4));
    if (std::memcmp(tail, kCloseTail, size_t(closeCompared)) != 0)
        return Delimiter::Malformed;
    if (closeCompared == 4)
        return Delimiter::CloseEnd;
    // With no epilogue the close delimiter needs no line end after it.
    const bool endsBody = m_window.holdsEnd() && rest == held;
    // Only a tail of exactly "--" on the body's last bytes is accepted short. If the body has more
    // bytes to come, or ends in "--" and a lone CR, the delimiter stays incomplete.
    return endsBody && tailSize == 2 ? Delimiter::CloseEnd : Delimiter::Incomplete;
}

int HttpContentMultipartFormBodyPartBuffer::read(QIODevice* device)
{
    if (!isReadable(device))
        return ReadMalformed;
    if (m_finished)
        return ReadOk;
    for (;;) {
        if (m_window.available() == 0) {
            const qint64 held = m_window.refill(device);
            if (held < 0)
                return ReadMalformed;
            if (held == 0)
                return ReadOk;
        }
        // Data runs up to the first CR that starts a delimiter (or may, once more bytes come);
        // the run is written in one piece.
        const char* start = m_window.current();
        const qint64 available = m_window.available();
        qint64 run = 0;
        Delimiter found = Delimiter::NotHere;
        while (run < available) {
            const void* cr = std::memchr(start + run, '\r', size_t(available - run));
            if (!cr) {
                run = available;
                break;
            }
            const qint64 at = static_cast<const char*>(cr) - start;
            // In "hello\r\nworld\r\n--AB" the CR at 5 is not followed by the delimiter, so the run
            // goes on from 6; the one at 12 may start it, so the 12 bytes before it are written as
            // data.
            found = delimiterAt(at);
            if (found != Delimiter::NotHere) {
                run = at;
                break;
            }
            run = at + 1;
        }
        if (run > 0) {
            // Written before it is consumed, because start points into the window. The next round
            // then begins at the CR that ended the run, or refills an empty window.
            if (!m_writer.write(start, run) || !m_window.consume(device, run))
                return ReadMalformed;
            continue;
        }
        // The window starts with a CR that needs a look at bytes it may not hold yet.
        if (found == Delimiter::Incomplete && available < m_markers.closeDelimiterLine.size()) {
            // The refill also commits the data already written, so when the delimiter stays
            // incomplete and the read returns to wait, the device stands exactly at its CR. The
            // unprocessed bytes must be seen again, so a result of 0 counts as a device failure.
            if (m_window.refill(device) <= 0)
                return ReadMalformed;
            found = delimiterAt(0);
        }
        if (found == Delimiter::Malformed)
            return ReadMalformed;
        if (found == Delimiter::Incomplete)
            return ReadOk;
        if (found == Delimiter::NotHere)
            continue;
        // The delimiter's leading CR LF belongs to it and not to the data. For "AB" a part
        // delimiter takes 8 bytes and a close delimiter 10, or 8 when the body ends right after
        // "--". The commit then puts the device at the next part's headers or at the epilogue.
        m_lastPart = found == Delimiter::CloseEnd;
        // A close delimiter at the very end of the body may lack its CR LF.
        const qint64 length = m_lastPart ? qMin(qint64(m_markers.closeDelimiterLine.size()), m_window.available())
                                         : m_markers.partDelimiterLine.size();
        if (!m_window.consume(device, length) || !m_window.commit(device))
            return ReadMalformed;
        m_finished = true;
        return ReadOk;
    }
}

HttpContentMultipartFormBodyPartReader::HttpContentMultipartFormBodyPartReader(const HttpMultipartBoundaryMarkers& markers,
                                                                               std::shared_ptr<HttpSpillAccount> account)
    : m_markers(markers), m_account(std::move(account))
{
    reset();
}

void HttpContentMultipartFormBodyPartReader::reset()
{
    m_partBuffer.reset();
    m_headers = {};
    m_finished = false;
    m_lastPart = false;
    // A headers reader that exists marks the header stage; read drops it once the blank line has
    // come, and from then on the part buffer does the work.
    m_headersReader = std::make_unique<HttpContentHeadersReader>(false, kMaxPartHeaderBlockLength);
}

int HttpContentMultipartFormBodyPartReader::read(QIODevice* device)
{
    if (!isReadable(device))
        return ReadMalformed;
    if (m_finished)
        return ReadOk;
    if (m_headersReader) {
        const int result = readWithin(m_headersReader.get(), device, &m_bytesLeft);
        if (result != ReadOk || !m_headersReader->isFinished())
            return result;
        m_headers = m_headersReader->takeHeaders();
        m_headersReader.reset();
        // Made only after the header block is complete, because its writer opens a temporary file
        // at once.
        m_partBuffer = std::make_unique<HttpContentMultipartFormBodyPartBuffer>(m_markers, m_account);
    }
    // Set again on each call: m_bytesLeft is already lowered by the headers read just above, or
    // was renewed by the caller.
    m_partBuffer->setBytesLeft(m_bytesLeft);
    const int result = m_partBuffer->read(device);
    if (result != ReadOk || !m_partBuffer->isFinished())
        return result;
    m_finished = true;
    m_lastPart = m_partBuffer->isLastPart();
    return ReadOk;
}

bool HttpContentMultipartFormBodyPartReader::takePart(HttpMultipartFormDataPart* part)
{
    // The part buffer is gone after a successful take, so a second call returns false until
    // another part has been read.
    if (!m_finished || !m_partBuffer)
        return false;
    UnbufferedTemporaryFile* file = m_partBuffer->takeFile();
    if (!file)
        return false;
    m_partBuffer.reset();
    part->headers = m_headers;
    part->contentDispositionParameters = parseContentDispositionParameters(m_headers.contentDisposition());
    part->data = std::shared_ptr<QIODevice>(file);
    // Writing left the position at the end of the data; whoever gets the part reads from its
    // start.
    file->seek(0);
    return true;
}

int HttpContentMultipartFormBodyReader::refuse(int result, int statusCode, const QString& text)
{
    m_fault = {statusCode, text};
    return result;
}

int HttpContentMultipartFormBodyReader::read(QIODevice* device)
{
    if (!isReadable(device))
        return ReadMalformed;
    if (m_finished)
        return ReadOk;
    if (!m_partReader) {
        QByteArray line;
        const int result = readLimitedLine(device, &line, m_bytesLeft);
        // ReadMalformed needs no branch of its own: it leaves a line that is empty or does not end
        // in CR LF, which cannot equal the first delimiter line below.
        if (result == ReadTooLarge)
            return result;
        if (result == ReadOk && line.isEmpty())
            return waitOrEnd(device);
        // No preamble: the body opens with the first delimiter line.
        if (line != m_markers.firstDelimiterLine)
            return ReadMalformed;
        m_bytesLeft -= line.size();
        // The account is passed on here, and one part reader serves all parts, so an account set
        // later would have no effect.
        m_partReader = std::make_unique<HttpContentMultipartFormBodyPartReader>(m_markers, m_account);
    }
    while (!m_isInEpilogue && m_bytesLeft > 0 && device->bytesAvailable() > 0) {
        // Too large can only come from the part's headers reader here, as the part buffer reports
        // nothing but ReadOk and ReadMalformed.
        const int result = readWithin(m_partReader.get(), device, &m_bytesLeft);
        if (result == ReadTooLarge)
            return refuse(result, 413, QStringLiteral("The header lines of a part are too large: at most %1 bytes are "
                                                      "accepted.").arg(kMaxPartHeaderBlockLength));
        if (result != ReadOk)
            return result;
        if (!m_partReader->isFinished())
            break;
        HttpMultipartFormDataPart part;
        if (!m_partReader->takePart(&part))
            return ReadMalformed;
        // Charged before the part joins the result: on a refusal the local part goes out of scope
        // without having been listed.
        if (const int refusal = m_memoryCharge ? m_memoryCharge(heldBytesOf(part)) : 0; refusal != 0)
            return refuse(ReadTooLarge, refusal,
                          refusal == 413 ? QStringLiteral("The request body is too large: its parts' header lines take "
                                                          "more memory than one body may hold.")
                                         : QStringLiteral("The server holds as many request bodies as it may now: try "
                                                          "again later."));
        m_result.parts.append(part);
        // Looked at before the part limit, because a plain delimiter promises one more part. With
        // a limit of 2, a second part that ends in the close delimiter is accepted, and one that
        // ends in a part delimiter is refused.
        if (m_partReader->isLastPart()) {
            m_isInEpilogue = true;
            break;
        }
        // Refused before the next part's file is made.
        if (m_result.parts.size() >= m_maxParts)
            return refuse(ReadTooLarge, 413, QStringLiteral("The request body has too many parts: at most %1 are "
                                                            "accepted.").arg(m_maxParts));
        m_partReader->reset();
    }
    if (m_isInEpilogue) {
        // Bounded by the body's rest, so a request that follows stays in the device. Without an
        // epilogue this skips 0 bytes and the body finishes in the same call.
        const qint64 skipped = device->skip(qMin(m_bytesLeft, device->bytesAvailable()));
        if (skipped < 0)
            return ReadMalformed;
        m_bytesLeft -= skipped;
        m_finished = m_bytesLeft == 0;
        return ReadOk;
    }
    return waitOrEnd(device);
}

// Compares what is buffered with what the body still lacks: with 300 bytes left, 120 available
// means waiting, while 300 or more means that no further byte can complete the part. A body that
// ends right after a part delimiter has 0 left and is refused as well.
int HttpContentMultipartFormBodyReader::waitOrEnd(const QIODevice* device)
{
    // Every byte of the body is here, and still the readers wait for more.
    if (device->bytesAvailable() >= m_bytesLeft)
        return refuse(ReadMalformed, 400, QStringLiteral("The multipart body ends before its close delimiter."));
    return ReadOk;
}

bool HttpContentMultipartFormBodyReader::finish(HttpRequestParseState* state)
{
    // Stays false until the epilogue has been dropped, even when the last part is already in the
    // result.
    if (!m_finished)
        return false;
    m_result.boundary = QString::fromUtf8(m_markers.boundary);
    state->multipartFormData = m_result;
    return true;
}
}
