// Outside bytes into the decoders of the two packed blobs of a version 8 database (profile fields,
// message metadata and its properties), each of which reads every input. What a decoder gives is
// written into the version 9 database: aborts when that record does not read back as the same
// value. The one known difference: the record holds a Julian day in 32 bits, so a date of birth
// the decoder takes beyond that (millions of years away) is stored as no date.
// KORVEL_FUZZ_SEED_DIR=<folder> writes blobs of the kinds a version 8 database holds there, to
// start a corpus from, and exits.
#include <storage_impl/V8ToV9DatabaseConvertor.h>

#include <persistent_data_entities/DateTimeDuration.h>
#include <persistent_data_entities/TextMessageProperties.h>
#include <persistent_data_entities/TextMessageReadTimestamps.h>
#include <persistent_data_entities/TextMessageType.h>
#include <persistent_data_entities/UserProperties.h>

#include <qtaux_core/prime/ByteArrayUtil.h>
#include <qtaux_core/serialization/ArgList.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

template <typename T>
ArgList field(qint16 type, const T& value)
{
    ArgList list;
    list.append(type);
    list.append(value);
    return list;
}

QByteArray profileFields(const QList<ArgList>& fields)
{
    ArgList list;
    for (const ArgList& one : fields)
        list.append(one.toByteArray());
    return list.toByteArray();
}

QByteArray int64s(std::initializer_list<qint64> values)
{
    QByteArray bytes;
    for (qint64 value : values)
        ByteArrayUtil::appendInt64(bytes, value);
    return bytes;
}

void writeSeeds(const QString& folder)
{
    const QByteArray fields = profileFields({
        field(qint16(1), QStringLiteral("Dr")),
        field(qint16(2), QStringLiteral("Alice")),
        field(qint16(4), QStringLiteral("Liddell")),
        field(qint16(6), qint64(QDate(1990, 5, 4).toJulianDay())),
        field(qint16(10), QStringList{QStringLiteral("+1 555 0100"), QStringLiteral("+1 555 0101")}),
        field(qint16(11), QStringList{QStringLiteral("alice@example.com")}),
        field(qint16(13), QStringList{QStringLiteral("1 Main St")}),
    });

    ArgList properties;
    properties.append(qint16(1));
    properties.append(int64s({1700000000000}));
    properties.append(qint16(2));
    properties.append(int64s({2, 1700000001000, 3, 1700000002000}));
    properties.append(qint16(3));
    properties.append(QByteArray("x"));

    ArgList metadata;
    metadata.append(qint8(1));
    metadata.append(qint16(2));
    metadata.append(qint8(2));
    metadata.append(DateTimeDuration(1700000000000, 3600000).toByteArray());
    metadata.append(qint8(3));
    metadata.append(qint8(1));
    metadata.append(qint8(4));
    metadata.append(qint8(2));
    metadata.append(qint8(5));
    metadata.append(qint64(7));
    metadata.append(qint8(6));
    metadata.append(properties.toByteArray());

    const QList<QByteArray> seeds = {fields, metadata.toByteArray(), properties.toByteArray(), ArgList().toByteArray()};
    QDir().mkpath(folder);
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("seed_%1").arg(i)));
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(seeds[i]);
    }
    std::printf("%d seeds written to %s\n", int(seeds.size()), qPrintable(folder));
}

UserProperties asStored(UserProperties properties)
{
    const qint64 julianDay = properties.dateOfBirth().toJulianDay();
    if (julianDay < std::numeric_limits<qint32>::min() || julianDay > std::numeric_limits<qint32>::max())
        properties.setDateOfBirth(QDate());
    return properties;
}

void requireStoredAsIs(const TextMessageProperties& properties)
{
    require(TextMessageProperties::fromByteArray(properties.toByteArray()) == properties);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QString seedFolder = qEnvironmentVariable("KORVEL_FUZZ_SEED_DIR");
    if (!seedFolder.isEmpty()) {
        writeSeeds(seedFolder);
        std::exit(0);
    }
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const UserProperties user = V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(bytes);
    require(UserProperties::fromByteArray(user.toByteArray()) == asStored(user));

    TextMessageType type = TextMessageType::Regular;
    TextMessageProperties message;
    V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata(bytes, &type, &message);
    requireStoredAsIs(message);

    TextMessageProperties alone;
    V8ToV9DatabaseConvertor::processSerializedTextMessageMetadataProperties(bytes, &alone);
    requireStoredAsIs(alone);
    return 0;
}
