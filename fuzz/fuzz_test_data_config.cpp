// Outside bytes as the test data filler's configuration file. Aborts when the outcome breaks the
// documented rules: no configuration exactly when the bytes are no JSON, every folder entry under
// the file's own folder, and an accepted configuration written back as JSON reads as itself.
#include <initial_data_filler/impl/TestDataFillerConfig.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdlib>

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The member order matters: path is initialised from dir, so dir has to be declared first.
struct Folder
{
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/config.json");
};

Folder& folder()
{
    // Built on the first call and kept until exit, so all inputs reuse one folder and one file
    // path.
    static Folder instance;
    return instance;
}

// Both reads in a run go through this one file, so each call replaces what the previous one wrote.
// Truncating keeps the tail of a longer earlier input from being read as part of a shorter one.
std::optional<TestDataFillerConfig> readFrom(const QByteArray& bytes)
{
    QFile file(folder().path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(file.write(bytes) == bytes.size());
    // QFile buffers writes, so the file is closed before the reader opens it by path; otherwise
    // the reader could find it empty or cut short.
    file.close();
    return TestDataFillerConfig::fromJsonConfigFile(folder().path);
}

// Turns the reader's full paths back into entries relative to the configuration file. With the
// folder /tmp/a, "/tmp/a/texts" becomes "texts", while "/tmp/ab/texts" aborts because the prefix
// ends in a slash.
QJsonArray relative(const QStringList& dirs)
{
    const QString prefix = folder().dir.path() + u'/';
    QJsonArray entries;
    for (const QString& dir : dirs) {
        require(dir.startsWith(prefix));
        entries.append(dir.mid(prefix.size()));
    }
    return entries;
}

// Serves both as the text to write back and as the value to compare, so two configurations count
// as equal when these twelve entries match.
QJsonObject toJson(const TestDataFillerConfig& config)
{
    return QJsonObject{{QStringLiteral("characters_dirs"), relative(config.charactersDirs())},
                       {QStringLiteral("public_room_names_dirs"), relative(config.publicRoomNamesDirs())},
                       {QStringLiteral("texts_dirs"), relative(config.textsDirs())},
                       {QStringLiteral("attachments_dirs"), relative(config.attachmentsDirs())},
                       {QStringLiteral("total_number_of_users"), config.totalNumberOfUsers()},
                       {QStringLiteral("min_users_in_public_room"), config.minUsersInPublicRoom()},
                       {QStringLiteral("max_users_in_public_room"), config.maxUsersInPublicRoom()},
                       {QStringLiteral("number_of_private_rooms_per_user"), config.numberOfPrivateRoomsPerUser()},
                       {QStringLiteral("total_number_of_public_rooms"), config.totalNumberOfPublicRooms()},
                       {QStringLiteral("total_number_of_text_messages"), config.totalNumberOfTextMessages()},
                       {QStringLiteral("total_number_of_attachments"), config.totalNumberOfAttachments()},
                       {QStringLiteral("users_password"), config.usersPassword()}};
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so the application object outlives this call and exists while inputs run.
    static QCoreApplication application(*argc, *argv);
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<TestDataFillerConfig> config = readFrom(bytes);
    QJsonParseError error;
    QJsonDocument::fromJson(bytes, &error);
    // Checked in both directions: "[]" parses, so it must give a configuration even without any
    // keys, while empty input is a parse error and must give none.
    require(config.has_value() == (error.error == QJsonParseError::NoError));
    if (!config)
        return 0;
    const QJsonObject written = toJson(*config);
    const std::optional<TestDataFillerConfig> again = readFrom(QJsonDocument(written).toJson());
    require(again.has_value());
    // Values the reader chose for absent keys are in the written JSON too, so the second read must
    // keep them.
    require(toJson(*again) == written);
    return 0;
}
