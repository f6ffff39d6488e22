#include <test_support/TestMain.h>

#include <qtaux_core/serialization/DataFrame.h>

#include <QRandomGenerator>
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
    char numbers[8];
    qToLittleEndian(length, numbers);
    qToLittleEndian(checksum, numbers + 4);
    bytes.append(numbers, 8);
    return bytes;
}

QByteArray badChecksumFrame(const QByteArray& payload)
{
    return header(qint32(payload.size()), DataFrame::checksum(payload) + 1) + payload;
}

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
    QRandomGenerator generator(quint32(size) + 7);
    for (char& c : bytes)
        c = char(generator.generate());
    return bytes;
}

QString signatureAt(qsizetype index)
{
    return QStringLiteral("Data frame signature  \"KVDEVDF:\"  found at index %1  while expected at zero index. "
                          "All previous data will be ignored.").arg(index);
}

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
        if (frame.isNull())
            return frames;
        frames.append(frame.data());
    }
}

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
        QTest::newRow("abc") << QByteArray("abc") << 96354;
        QTest::newRow("signed bytes") << QByteArray("\xFF\x01", 2) << -30;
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
        QCOMPARE(frameBytes("abc"), QByteArray::fromHex("4B5644455644463A" "03000000" "62780100" "616263"));
        QCOMPARE(frameBytes("\xFF\x01").mid(12, 4), QByteArray::fromHex("E2FFFFFF"));
        QCOMPARE(frameBytes(QByteArray()), DataFrame::signature() + QByteArray(8, '\0'));
        QVERIFY(DataFrame().isNull());
        QVERIFY(!DataFrame(QByteArray()).isNull());
    }

    void writerRefusesOversizedData()
    {
        const QByteArray largest(DataFrame::MaxDataLength, 'a');
        QByteArray buffer = frameBytes(largest);
        QCOMPARE(buffer.size(), DataFrame::HeaderSize + DataFrame::MaxDataLength);
        QCOMPARE(drain(buffer), QList<QByteArray>{largest});

        QTest::ignoreMessage(QtCriticalMsg, "Frame data too large: 8388609 bytes, at most 8388608");
        QVERIFY(frameBytes(QByteArray(DataFrame::MaxDataLength + 1, 'a')).isEmpty());
    }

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
        QTest::newRow("garbage between and after")
            << a + "junk" + b + "trailing" << max << QList<QByteArray>{"first", payloadWithSignature}
            << QByteArray("trailing") << QStringList{signatureAt(4)};
        QTest::newRow("no signature") << QByteArray("no frame here") << max << QList<QByteArray>{}
                                      << QByteArray("no frame here") << QStringList{};
        QTest::newRow("split signature") << a + "KVDE" << max << QList<QByteArray>{"first"} << QByteArray("KVDE")
                                         << QStringList{};
        QTest::newRow("15 bytes of a header") << a.left(15) << max << QList<QByteArray>{} << a.left(15)
                                              << QStringList{};
        QTest::newRow("payload incomplete") << a.chopped(1) << max << QList<QByteArray>{} << a.chopped(1)
                                            << QStringList{};
        QTest::newRow("negative length") << header(-1, 0) + a << max << QList<QByteArray>{"first"} << QByteArray()
                                         << QStringList{"Invalid dataLength: -1", signatureAt(8)};
        QTest::newRow("negative length, nothing behind")
            << header(-7, 5) << max << QList<QByteArray>{} << header(-7, 5).mid(8)
            << QStringList{"Invalid dataLength: -7"};
        QTest::newRow("length at the maximum") << frameBytes("0123456789") << 10
                                               << QList<QByteArray>{"0123456789"} << QByteArray() << QStringList{};
        QTest::newRow("length one over the maximum")
            << frameBytes("0123456789X") << 10 << QList<QByteArray>{} << frameBytes("0123456789X").mid(8)
            << QStringList{"Invalid dataLength: 11"};
        // After a bad length the search goes on with the full maximum, whatever the caller gave.
        QTest::newRow("restart takes the full maximum")
            << header(11, 0) + frameBytes("0123456789AB") << 10 << QList<QByteArray>{"0123456789AB"}
            << QByteArray() << QStringList{"Invalid dataLength: 11", signatureAt(8)};
        QTest::newRow("one over 8 MiB") << header(DataFrame::MaxDataLength + 1, 0) + a << max
                                        << QList<QByteArray>{"first"} << QByteArray()
                                        << QStringList{"Invalid dataLength: 8388609", signatureAt(8)};
        QTest::newRow("huge length") << header(std::numeric_limits<qint32>::max(), 0) + b << max
                                     << QList<QByteArray>{payloadWithSignature} << QByteArray()
                                     << QStringList{"Invalid dataLength: 2147483647", signatureAt(8)};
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
        for (const QString& message : messages)
            QTest::ignoreMessage(QtCriticalMsg, message.toUtf8().constData());
        QByteArray buffer = input;
        QCOMPARE(drain(buffer, maxDataLength), frames);
        QCOMPARE(buffer, rest);
        // Nothing more comes out, and nothing more is logged.
        QVERIFY(DataFrame::readFrom(buffer, maxDataLength).isNull());
        QCOMPARE(buffer, rest);
    }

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

    void bufferCap_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<Status>("status");
        const qsizetype cap = DataFrame::MaxReceiveBufferSize;
        QTest::newRow("garbage below the cap") << QByteArray(cap - 1, 'x') << Status::Incomplete;
        QTest::newRow("garbage at the cap") << QByteArray(cap, 'x') << Status::Overflow;
        QTest::newRow("largest frame one byte short")
            << frameBytes(QByteArray(DataFrame::MaxDataLength, 'x')).chopped(1) << Status::Incomplete;
    }
    void bufferCap()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(Status, status);
        const QByteArray before = buffer;
        Status actual;
        QVERIFY(DataFrame::readFrom(buffer, DataFrame::MaxDataLength, actual).isNull());
        QCOMPARE(actual, status);
        QCOMPARE(buffer.size(), before.size());
    }

    // The same stream, whatever the reads that bring it: cut in two at every byte, then byte by byte.
    void streamCutAtEveryPosition()
    {
        const QList<QByteArray> payloads{"first", payloadWithSignature, QByteArray(), randomBytes(300)};
        QByteArray stream = frameBytes(payloads[0]) + "xyz";
        for (qsizetype i = 1; i < payloads.size(); ++i)
            stream += frameBytes(payloads[i]);
        stream += "KVDEV";

        for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
            QTest::ignoreMessage(QtCriticalMsg, signatureAt(3).toUtf8().constData());
            QByteArray buffer = stream.left(cut);
            QList<QByteArray> frames = drain(buffer);
            buffer += stream.mid(cut);
            frames += drain(buffer);
            QCOMPARE(frames, payloads);
            QCOMPARE(buffer, QByteArray("KVDEV"));
        }

        QTest::ignoreMessage(QtCriticalMsg, signatureAt(3).toUtf8().constData());
        QByteArray buffer;
        QList<QByteArray> frames;
        for (char c : stream) {
            buffer += c;
            frames += drain(buffer);
        }
        QCOMPARE(frames, payloads);
        QCOMPARE(buffer, QByteArray("KVDEV"));
    }
};

KORVEL_TEST_CLASS(tst_DataFrame)
#include "tst_dataframe.moc"
