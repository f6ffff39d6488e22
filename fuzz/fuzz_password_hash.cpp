// Outside texts into PasswordHash::verify: the presented password (from a login) and the stored
// value (from the database file), split at the first NUL; the first byte says whether the stored
// text is read as Latin-1 bytes or as UTF-8. Aborts when a legacy 40-hex value matches otherwise
// than by its SHA-1, or when a presented text does not match its own new stored form.
// The stored cost is what Argon2 runs at; within the ceilings of verify a stored form can still ask
// for 256 MiB and ten passes, so such forms are skipped above a small budget to keep the rate up
// (the refusals above the ceilings cost nothing and always run).
// KORVEL_FUZZ_SEED_DIR=<folder> writes a few presented and stored pairs there and exits.
#include <persistent_data_entities/PasswordHash.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The cost that "$m=<n>,t=<n>,p=<n>" anywhere in the text asks for, read leniently; values past 64
// bits saturate.
bool costlyWithinCeilings(const QByteArray& stored)
{
    const qsizetype at = stored.indexOf("$m=");
    if (at < 0)
        return false;
    quint64 values[3] = {0, 0, 0};
    const char* const separators[3] = {",t=", ",p=", ""};
    qsizetype i = at + 3;
    for (int field = 0; field < 3; ++field) {
        for (; i < stored.size() && stored[i] >= '0' && stored[i] <= '9'; ++i) {
            if (values[field] < 1'000'000'000'000ull)
                values[field] = values[field] * 10 + quint64(stored[i] - '0');
        }
        const QByteArray separator(separators[field]);
        if (!stored.sliced(i).startsWith(separator))
            return false;
        i += separator.size();
    }
    const bool withinCeilings = values[0] <= 262144 && values[1] <= 10 && values[2] <= 8;
    return withinCeilings && values[0] * values[1] > 1024;
}

bool isLowerHex40(const QString& text)
{
    if (text.size() != 40)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

void writeSeeds(const QString& folder)
{
    const QList<QByteArray> seeds = {
        QByteArray(1, 'L') + "password" + '\0' + PasswordHash::make("password").toLatin1(),
        QByteArray(1, 'L') + "passwore" + '\0' + PasswordHash::make("password").toLatin1(),
        QByteArray(1, 'L') + PasswordHash::sha1Hex("s3cret").toLatin1() + '\0'
            + PasswordHash::make("s3cret").toLatin1(),
        QByteArray(1, 'L') + "password" + '\0' + PasswordHash::sha1Hex("password").toUpper().toLatin1(),
        QByteArray(1, 'U') + "\xd0\xbf\xd0\xb0\xd1\x80" + '\0' + "$argon2id$m=8,t=1,p=1$c2FsdHNhbHQ$aGFzaGhhc2g",
        QByteArray(1, 'L') + '\0' + "$argon2id$v=19$m=262145,t=1,p=1$c2FsdHNhbHQ$aGFzaGhhc2g",
    };
    QDir().mkpath(folder);
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("seed_%1").arg(i)));
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(seeds[i]);
    }
    std::printf("%d seeds written to %s\n", int(seeds.size()), qPrintable(folder));
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // New stored forms at Argon2's lowest cost: the rules are the same at any cost.
    require(PasswordHash::setCost({8, 1, 1}));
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
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype split = bytes.indexOf('\0');
    const QByteArray presentedBytes = split < 0 ? bytes : bytes.left(split);
    const QByteArray storedBytes = split < 0 ? QByteArray() : bytes.mid(split + 1);
    const QString presented = QString::fromUtf8(presentedBytes);
    const QString stored = data[0] & 1 ? QString::fromUtf8(storedBytes) : QString::fromLatin1(storedBytes);

    if (!costlyWithinCeilings(stored.toLatin1())) {
        const bool matches = PasswordHash::verify(presented, stored);
        if (PasswordHash::needsUpgrade(stored)) {
            const QString legacy = stored.toLower();
            const bool asSha1Hex = isLowerHex40(presented) && presented == legacy;
            require(matches == (PasswordHash::sha1Hex(presented) == legacy || asSha1Hex));
        }
    }

    const QString made = PasswordHash::make(presented);
    require(!PasswordHash::needsUpgrade(made));
    require(PasswordHash::verify(presented, made));
    require(PasswordHash::verify(PasswordHash::sha1Hex(presented), made));
    return 0;
}
