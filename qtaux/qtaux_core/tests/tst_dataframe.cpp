/*
 * Checks how DataFrame writes payloads as frames and finds them again in a stream that may be cut
 * anywhere or hold garbage. A frame is an eight-byte signature, a little-endian length and
 * checksum of four bytes each, then the payload. The helpers build good and damaged frames and the
 * log lines expected for them. Most reading tests go through drain, which calls readFrom until no
 * frame comes and leaves the unfinished rest in the buffer for the next read.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/serialization/DataFrame.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

namespace
{
using Status = DataFrame::ReadStatus;

QByteArray frameBytes(const QByteArray& payload)
{
    return DataFrame(payload).toByteArray();
}

// A header written by hand, for lengths and checksums no writer would produce.
QByteArray header(qint32 length, qint32 checksum)
{
    QByteArray bytes = DataFrame::signature();
    // The length takes the first four bytes and the checksum the last four, both little-endian
    // whatever the machine.
    char numbers[8];
    qToLittleEndian(length, numbers);
    qToLittleEndian(checksum, numbers + 4);
    bytes.append(numbers, 8);
    return bytes;
}

QByteArray badChecksumFrame(const QByteArray& payload)
{
    // One more than the right checksum, while the length still fits. The reader can therefore drop
    // the frame as a whole and go on right behind it.
    return header(qint32(payload.size()), DataFrame::checksum(payload) + 1) + payload;
}

// A plain byte-by-byte reference for DataFrame::checksum: h = h * 31 + byte. The sum is unsigned
// because it is meant to wrap, which is undefined for signed numbers. The cast to signed char
// makes 0xFF count as -1 even where char is unsigned.
qint32 serialChecksum(const QByteArray& data)
{
    quint32 h = 0;
    for (char c : data)
        h = h * 31u + quint32(qint32(static_cast<signed char>(c)));
    return qint32(h);
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The seed depends on the size alone, so a given size yields the same bytes in each run and a
    // failure can be repeated.
    QRandomGenerator generator(quint32(size) + 7);
    for (char& c : bytes)
        c = char(generator.generate());
    return bytes;
}

// Expected when a call dropped one run of garbage and then found a signature. The index is counted
// from the start of the buffer, so it is also the number of bytes dropped.
QString signatureAt(qsizetype index)
{
    return QStringLiteral("Data frame signature  \"KVDEVDF:\"  found at index %1  while expected at zero index. "
                          "All previous data will be ignored.").arg(index);
}

// The one line of a call that dropped more than a single run of garbage before a signature.
QString dropped(qsizetype total, qsizetype garbage, int invalidLengths, int wrongChecksums)
{
    return QStringLiteral("Dropped %1 bytes of the data frame stream: %2 without a frame start, %3 with an "
                          "invalid dataLength, %4 with a wrong checksum")
        .arg(total).arg(garbage).arg(invalidLengths).arg(wrongChecksums);
}

// Takes every message logged while it lives, in place of the handler it replaced.
class CapturedLines
{
public:
    // The overload is picked by the handler type, so this installs the static take. The lines are
    // static because a handler has no object to write to, so two of these must not live at the
    // same time. While one lives, QTest's own handler is out of use and ignoreMessage has no
    // effect.
    CapturedLines() : m_previous(qInstallMessageHandler(take)) { s_lines.clear(); }
    ~CapturedLines() { qInstallMessageHandler(m_previous); }
    Q_DISABLE_COPY_MOVE(CapturedLines)
    QStringList take()
    {
        QStringList lines;
        lines.swap(s_lines);
        return lines;
    }

private:
    static void take(QtMsgType, const QMessageLogContext&, const QString& text) { s_lines.append(text); }
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// The bytes the lines say were dropped.
qsizetype droppedBytes(const QStringList& lines)
{
    // Either kind of line matches one of the two groups and leaves the other empty, so joining the
    // captures below gives the one number.
    static const QRegularExpression count(QStringLiteral("^(?:Dropped (\\d+) bytes|Data frame signature .* index (\\d+) )"));
    qsizetype total = 0;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = count.match(line);
        // A line of another kind pushes the total far below zero, so an unexpected message fails
        // the comparison instead of being skipped.
        total += match.hasMatch() ? (match.captured(1) + match.captured(2)).toLongLong() : -1000000;
    }
    return total;
}

// The first number is computed from the payload, the second is the one in the header, which
// badChecksumFrame set one higher.
QString wrongChecksum(const QByteArray& payload)
{
    return QStringLiteral("Wrong checksum: %1 , while %2 expected")
        .arg(DataFrame::checksum(payload)).arg(DataFrame::checksum(payload) + 1);
}

// The loop every receiver runs after appending the bytes of one read.
QList<QByteArray> drain(QByteArray& buffer, int maxDataLength = DataFrame::MaxDataLength)
{
    QList<QByteArray> frames;
    for (;;) {
        const DataFrame frame = DataFrame::readFrom(buffer, maxDataLength);
        // The test is for null and not for empty data: a frame with an empty payload is a real
        // frame and must not end the loop.
        if (frame.isNull())
            return frames;
        frames.append(frame.data());
    }
}

// Holds a signature and more bytes behind it, as if a frame began inside the payload. A reader
// that searched for signatures in a payload, instead of skipping by its length, would lose its
// place here.
const QByteArray payloadWithSignature = "head" + DataFrame::signature() + QByteArray(3, '\0') + "tail";
}

class tst_DataFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checksum_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("empty") << QByteArray() << 0;
        // 97 * 961 + 98 * 31 + 99 = 96354.
        QTest::newRow("abc") << QByteArray("abc") << 96354;
        // -1 * 31 + 1 = -30; with unsigned bytes it would be 255 * 31 + 1 = 7906.
        QTest::newRow("signed bytes") << QByteArray("\xFF\x01", 2) << -30;
        // The sizes lie on and next to multiples of 32, with larger ones after them, so a sum
        // computed in blocks would be tested with and without a remainder.
        for (int size : {31, 32, 33, 63, 64, 65, 1000, (1 << 20) + 7}) {
            const QByteArray data = randomBytes(size);
            QTest::addRow("random %d bytes", size) << data << serialChecksum(data);
        }
    }
    void checksum()
    {
        QFETCH(QByteArray, payload);
        QFETCH(qint32, expected);
        QCOMPARE(DataFrame::checksum(payload), expected);
    }

    void wireForm()
    {
        // The parts are signature, length 3, checksum 96354 (hex 17862) and the text, with the
        // numbers lowest byte first.
        QCOMPARE(frameBytes("abc"), QByteArray::fromHex("4B5644455644463A" "03000000" "62780100" "616263"));
        QCOMPARE(frameBytes("\xFF\x01").mid(12, 4), QByteArray::fromHex("E2FFFFFF"));
        QCOMPARE(frameBytes(QByteArray()), DataFrame::signature() + QByteArray(8, '\0'));
        // Null means no frame at all. A frame made from a null byte array is still a frame, and
        // drain depends on that difference.
        QVERIFY(DataFrame().isNull());
        QVERIFY(!DataFrame(QByteArray()).isNull());
    }

    void writerRefusesOversizedData()
    {
        // The maximum itself is allowed and must survive the way back through the reader; one byte
        // more gives an error line and no bytes.
        const QByteArray largest(DataFrame::MaxDataLength, 'a');
        QByteArray buffer = frameBytes(largest);
        QCOMPARE(buffer.size(), DataFrame::HeaderSize + DataFrame::MaxDataLength);
        QCOMPARE(drain(buffer), QList<QByteArray>{largest});

        QTest::ignoreMessage(QtCriticalMsg, "Frame data too large: 8388609 bytes, at most 8388608");
        QVERIFY(frameBytes(QByteArray(DataFrame::MaxDataLength + 1, 'a')).isEmpty());
    }

    // Each row gives the stream, the length limit, the payloads that must come out, the bytes that
    // must stay in the buffer and the log lines. What stays may still become a frame with the next
    // read.
    void readFrom_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("maxDataLength");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<QByteArray>("rest");
        QTest::addColumn<QStringList>("messages");

        const int max = DataFrame::MaxDataLength;
        const QByteArray a = frameBytes("first"), b = frameBytes(payloadWithSignature), empty = frameBytes({});
        QTest::newRow("empty buffer") << QByteArray() << max << QList<QByteArray>{} << QByteArray() << QStringList{};
        QTest::newRow("one frame") << a << max << QList<QByteArray>{"first"} << QByteArray() << QStringList{};
        QTest::newRow("two frames") << a + b << max << QList<QByteArray>{"first", payloadWithSignature}
                                    << QByteArray() << QStringList{};
        QTest::newRow("empty payload") << empty << max << QList<QByteArray>{QByteArray()} << QByteArray()
                                       << QStringList{};
        QTest::newRow("garbage before") << "xyz" + a << max << QList<QByteArray>{"first"} << QByteArray()
                                        << QStringList{signatureAt(3)};
        // Three calls: the first returns "first", the second skips four bytes to the next
        // signature, and the third finds none in the eight bytes of "trailing". It drops one and
        // keeps seven.
        QTest::newRow("garbage between and after")
            << a + "junk" + b + "trailing" << max << QList<QByteArray>{"first", payloadWithSignature}
            << QByteArray("railing") << QStringList{signatureAt(4), dropped(1, 1, 0, 0)};
        // Only the last seven bytes can hold the start of a signature.
        QTest::newRow("no signature") << QByteArray("no frame here") << max << QList<QByteArray>{}
                                      << QByteArray("me here") << QStringList{dropped(6, 6, 0, 0)};
        // These seven bytes are the signature without its last one, so nothing may be dropped yet.
        QTest::newRow("seven bytes, no signature") << QByteArray("KVDEVDF") << max << QList<QByteArray>{}
                                                   << QByteArray("KVDEVDF") << QStringList{};
        QTest::newRow("garbage and a split signature")
            << "garbage" + a.left(7) << max << QList<QByteArray>{} << a.left(7) << QStringList{dropped(7, 7, 0, 0)};
        QTest::newRow("split signature") << a + "KVDE" << max << QList<QByteArray>{"first"} << QByteArray("KVDE")
                                         << QStringList{};
        // The signature is whole but the header lacks one byte, so the length and checksum cannot
        // be checked and everything stays.
        QTest::newRow("15 bytes of a header") << a.left(15) << max << QList<QByteArray>{} << a.left(15)
                                              << QStringList{};
        QTest::newRow("payload incomplete") << a.chopped(1) << max << QList<QByteArray>{} << a.chopped(1)
                                            << QStringList{};
        // After a bad length only the eight bytes of the signature are skipped, since the length
        // cannot say where the frame ends. The search then passes over the other eight header
        // bytes as garbage: 16 in all, 8 of them garbage.
        QTest::newRow("negative length") << header(-1, 0) + a << max << QList<QByteArray>{"first"} << QByteArray()
                                         << QStringList{dropped(16, 8, 1, 0)};
        // The signature goes, eight bytes remain, and of those the last seven are kept: 8 + 1 = 9
        // dropped.
        QTest::newRow("negative length, nothing behind")
            << header(-7, 5) << max << QList<QByteArray>{} << header(-7, 5).mid(9)
            << QStringList{dropped(9, 1, 1, 0)};
        // The eight bytes behind a bad signature are garbage too, so a bad length never comes alone.
        QTest::newRow("negative length, split signature behind")
            << header(-1, 0) + a.left(7) << max << QList<QByteArray>{} << a.left(7)
            << QStringList{dropped(16, 8, 1, 0)};
        QTest::newRow("length at the maximum") << frameBytes("0123456789") << 10
                                               << QList<QByteArray>{"0123456789"} << QByteArray() << QStringList{};
        // The frame has 16 + 11 = 27 bytes. Eight go with the signature, and of the other 19 the
        // last seven stay, so 12 count as garbage and 20 are dropped.
        QTest::newRow("length one over the maximum")
            << frameBytes("0123456789X") << 10 << QList<QByteArray>{} << frameBytes("0123456789X").right(7)
            << QStringList{dropped(20, 12, 1, 0)};
        // After a bad length the search goes on with the full maximum, whatever the caller gave.
        QTest::newRow("restart takes the full maximum")
            << header(11, 0) + frameBytes("0123456789AB") << 10 << QList<QByteArray>{"0123456789AB"}
            << QByteArray() << QStringList{dropped(16, 8, 1, 0)};
        QTest::newRow("one over 8 MiB") << header(DataFrame::MaxDataLength + 1, 0) + a << max
                                        << QList<QByteArray>{"first"} << QByteArray()
                                        << QStringList{dropped(16, 8, 1, 0)};
        QTest::newRow("huge length") << header(std::numeric_limits<qint32>::max(), 0) + b << max
                                     << QList<QByteArray>{payloadWithSignature} << QByteArray()
                                     << QStringList{dropped(16, 8, 1, 0)};
        // Here the length is valid, so the frame is skipped whole and the good one behind it is
        // returned by the same call. A single bad checksum has its own line with both numbers.
        QTest::newRow("bad checksum, then good frames")
            << badChecksumFrame("broken") + a + b << max << QList<QByteArray>{"first", payloadWithSignature}
            << QByteArray() << QStringList{wrongChecksum("broken")};
        QTest::newRow("good, bad, good")
            << a + badChecksumFrame("broken") + b << max << QList<QByteArray>{"first", payloadWithSignature}
            << QByteArray() << QStringList{wrongChecksum("broken")};
        QTest::newRow("bad checksum alone") << badChecksumFrame("broken") << max << QList<QByteArray>{}
                                            << QByteArray() << QStringList{wrongChecksum("broken")};
    }
    void readFrom()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, maxDataLength);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(QByteArray, rest);
        QFETCH(QStringList, messages);
        // Each expected line must really be logged, as QTest fails a row whose ignored message
        // never comes.
        for (const QString& message : messages)
            QTest::ignoreMessage(QtCriticalMsg, message.toUtf8().constData());
        QByteArray buffer = input;
        QCOMPARE(drain(buffer, maxDataLength), frames);
        QCOMPARE(buffer, rest);
        // Nothing more comes out, and nothing more is logged.
        QVERIFY(DataFrame::readFrom(buffer, maxDataLength).isNull());
        QCOMPARE(buffer, rest);
    }

    // The overload with a status stops after a frame with a bad checksum, so the caller can tell
    // what happened. The returned frame is null for Dropped as well as for Incomplete: after
    // Dropped there may be a good frame waiting, as here, while after Incomplete more bytes are
    // needed.
    void stepwiseStatus()
    {
        QByteArray buffer = badChecksumFrame("broken") + frameBytes("good") + "KVD";
        Status status;
        QTest::ignoreMessage(QtCriticalMsg, wrongChecksum("broken").toUtf8().constData());
        QVERIFY(DataFrame::readFrom(buffer, DataFrame::MaxDataLength, status).isNull());
        QCOMPARE(status, Status::Dropped);
        const DataFrame frame = DataFrame::readFrom(buffer, DataFrame::MaxDataLength, status);
        QCOMPARE(status, Status::Frame);
        QCOMPARE(frame.data(), QByteArray("good"));
        QVERIFY(DataFrame::readFrom(buffer, DataFrame::MaxDataLength, status).isNull());
        QCOMPARE(status, Status::Incomplete);
        QCOMPARE(buffer, QByteArray("KVD"));
    }

    // Garbage never piles up: a buffer without a signature keeps only its last seven bytes.
    void bufferBound_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<QByteArray>("rest");
        QTest::addColumn<QStringList>("messages");
        const qsizetype cap = DataFrame::MaxReceiveBufferSize;
        QTest::newRow("garbage at the old cap") << QByteArray(cap, 'x') << QByteArray(7, 'x')
                                                << QStringList{dropped(cap - 7, cap - 7, 0, 0)};
        // An incomplete frame of the largest size must be kept whole, so the seven-byte rule holds
        // only while there is no signature in the buffer.
        const QByteArray largestShort = frameBytes(QByteArray(DataFrame::MaxDataLength, 'x')).chopped(1);
        QTest::newRow("largest frame one byte short") << largestShort << largestShort << QStringList{};
    }
    void bufferBound()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(QByteArray, rest);
        QFETCH(QStringList, messages);
        CapturedLines lines;
        Status status;
        QVERIFY(DataFrame::readFrom(buffer, DataFrame::MaxDataLength, status).isNull());
        // Dropping garbage without a signature counts as Incomplete and not as Dropped, since
        // nothing is left that could be read now.
        QCOMPARE(status, Status::Incomplete);
        QCOMPARE(buffer, rest);
        QCOMPARE(lines.take(), messages);
    }

    // However many bad headers and runs of garbage one call meets, it logs one line, with the counts.
    void oneLinePerCall()
    {
        CapturedLines lines;
        QByteArray badHeaders;
        // One round is 4 + 16 = 20 bytes: 8 for the signature with the bad length, and 4 of junk
        // and 8 of header rest as garbage. Ten thousand rounds make 200000 bytes dropped, 120000
        // of them garbage.
        for (int i = 0; i < 10000; ++i)
            badHeaders += "junk" + header(-1, 0);
        QByteArray buffer = badHeaders + frameBytes("behind") + badChecksumFrame("broken") + frameBytes("last");
        QCOMPARE(DataFrame::readFrom(buffer, DataFrame::MaxDataLength).data(), QByteArray("behind"));
        QCOMPARE(lines.take(), QStringList{dropped(200000, 120000, 10000, 0)});
        QCOMPARE(DataFrame::readFrom(buffer, DataFrame::MaxDataLength).data(), QByteArray("last"));
        QCOMPARE(lines.take(), QStringList{wrongChecksum("broken")});

        QByteArray damaged;
        // A frame with no payload is 16 bytes, so 1000 of them make 16000. They have whole frame
        // starts and valid lengths, so both of those counts stay 0. With more than one bad
        // checksum in a call, the line with the counts takes the place of the one with both
        // numbers.
        for (int i = 0; i < 1000; ++i)
            damaged += badChecksumFrame({});
        Status status;
        QVERIFY(DataFrame::readFrom(damaged, DataFrame::MaxDataLength).isNull());
        QVERIFY(damaged.isEmpty());
        QCOMPARE(lines.take(), QStringList{dropped(16000, 0, 0, 1000)});

        // A signature that turned up by chance would change the result, so it is overwritten with
        // eight other bytes and the size stays the same.
        buffer = randomBytes(1 << 20).replace(DataFrame::signature(), "--------");
        QVERIFY(DataFrame::readFrom(buffer, DataFrame::MaxDataLength, status).isNull());
        QCOMPARE(status, Status::Incomplete);
        QCOMPARE(buffer.size(), 7);
        QCOMPARE(lines.take(), QStringList{dropped((1 << 20) - 7, (1 << 20) - 7, 0, 0)});
    }

    // Dropping what lies before the last seven bytes loses no frame: garbage that ends in every
    // prefix of the signature, then a frame, read in pieces of every size that matters.
    void framesAfterGarbageAreTheSame_data()
    {
        QTest::addColumn<int>("readSize");
        // The sizes lie around the seven bytes that are kept, the eight of the signature and the
        // 16 of the header, with a few larger reads.
        for (int readSize : {1, 6, 7, 8, 9, 15, 16, 17, 1460, 65536})
            QTest::addRow("reads of %d", readSize) << readSize;
    }
    void framesAfterGarbageAreTheSame()
    {
        QFETCH(int, readSize);
        const QByteArray signature = DataFrame::signature();
        QList<QByteArray> payloads;
        QByteArray stream;
        qsizetype garbage = 0;
        // The prefix runs from 0 to 7 bytes, never the full eight. Chance signatures are removed
        // before it is added, so the real frame behind it begins where the test expects.
        for (qsizetype prefix = 0; prefix < signature.size(); ++prefix) {
            const QByteArray junk = randomBytes(3000 + prefix).replace(signature, "--------") + signature.left(prefix);
            garbage += junk.size();
            payloads.append(randomBytes(100 * prefix) + signature);
            stream += junk + frameBytes(payloads.last());
        }
        // The stream ends within a signature, so these five bytes must still be in the buffer at
        // the end and not count as garbage.
        stream += signature.left(5);

        CapturedLines lines;
        QByteArray buffer;
        QList<QByteArray> frames;
        for (qsizetype at = 0; at < stream.size(); at += readSize) {
            buffer += stream.mid(at, readSize);
            frames += drain(buffer);
            // Holds after each read, since complete frames have been taken out and garbage cut
            // down by then.
            QVERIFY(buffer.size() < DataFrame::MaxReceiveBufferSize);
        }
        QCOMPARE(frames, payloads);
        QCOMPARE(buffer, signature.left(5));
        // Every byte of garbage is counted once, whichever call dropped it.
        QCOMPARE(droppedBytes(lines.take()), garbage);
    }

    // The same stream, whatever the reads that bring it: cut in two at every byte, then byte by byte.
    void streamCutAtEveryPosition()
    {
        const QList<QByteArray> payloads{"first", payloadWithSignature, QByteArray(), randomBytes(300)};
        QByteArray stream = frameBytes(payloads[0]) + "xyz";
        for (qsizetype i = 1; i < payloads.size(); ++i)
            stream += frameBytes(payloads[i]);
        stream += "KVDEV";

        // The three bytes of garbage are logged whole or in parts, as the reads split them.
        CapturedLines lines;
        // Both ends are included, so one pass gets everything in the second part and another gets
        // it all in the first.
        for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
            QByteArray buffer = stream.left(cut);
            QList<QByteArray> frames = drain(buffer);
            buffer += stream.mid(cut);
            frames += drain(buffer);
            QCOMPARE(frames, payloads);
            QCOMPARE(buffer, QByteArray("KVDEV"));
            // With a cut after "xyzKVDEV" the first part drops x alone to keep seven bytes, and
            // the second finds the signature at index 2: 1 + 2 = 3. Counting bytes makes the test
            // independent of how many lines there are.
            QCOMPARE(droppedBytes(lines.take()), 3);
        }

        QByteArray buffer;
        QList<QByteArray> frames;
        // The smallest possible reads: the reader is called after each byte and has to return null
        // without losing anything until a frame is complete.
        for (char c : stream) {
            buffer += c;
            frames += drain(buffer);
        }
        QCOMPARE(frames, payloads);
        QCOMPARE(buffer, QByteArray("KVDEV"));
        QCOMPARE(droppedBytes(lines.take()), 3);
    }
};

KORVEL_TEST_CLASS(tst_DataFrame)
#include "tst_dataframe.moc"
