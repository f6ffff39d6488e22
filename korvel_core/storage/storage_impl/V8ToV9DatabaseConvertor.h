#pragma once

// Turns a database of the previous storage generation ("korvel_server_database_v8.db") into a
// version 9 database ("korvel_server_database_v9.db") in the same storage folder, once, at start-up,
// before the SQL storage opens the folder. Every table is streamed row by row into the new schema
// inside one transaction; two packed blobs of the old generation (profile fields, message metadata)
// are re-encoded into the version 9 property records.
//
// Main thread, start-up only; an instance lives for one call of `tryToConvertIfNotExists`.
// Always holds, seen from outside the call: the old file is only read, and the version 9 file either
// does not exist or holds a complete, committed conversion. The rows go into a temporary file beside
// it that is renamed into place only after its commit; the whole conversion runs under the database
// lock file (the version 9 path + ".lock", the one the server takes right afterwards), so two
// processes never convert into the same folder at once. Both connections are closed and removed
// from Qt's registry before the call returns. The lock file, and after a conversion the old file
// (it holds password-equivalent SHA-1 values), lose their group and other bits (PrivateFiles).
//
// Start-up: create the storage folder, then
//   if (!V8ToV9DatabaseConvertor().tryToConvertIfNotExists(folder)) -> exit code 1;
// then take the database lock file and build StorageImpl on the version 9 path.

#include <persistent_data_entities/TextMessageType.h>
#include <persistent_data_entities/UserProperties.h>

#include <QSqlDatabase>
#include <QString>

class QByteArray;
class TextMessageProperties;

class V8ToV9DatabaseConvertor
{
public:
    static QString v8DatabaseFileName() { return QStringLiteral("korvel_server_database_v8.db"); }
    static QString v9DatabaseFileName() { return QStringLiteral("korvel_server_database_v9.db"); }
    // Where the rows are written until the commit; a leftover of a killed run is replaced.
    static QString temporaryFileSuffix() { return QStringLiteral(".converting"); }

    V8ToV9DatabaseConvertor() = default;
    ~V8ToV9DatabaseConvertor();
    Q_DISABLE_COPY_MOVE(V8ToV9DatabaseConvertor)

    // Converts when the folder holds the old file and not the new one. True when there was nothing
    // to do or the conversion succeeded; false, logged at critical level as "Database conversion
    // failed:", when it failed (no version 9 file is left behind then). Never throws.
    bool tryToConvertIfNotExists(const QString& storageDirectory);

    // The decoders of the two packed blobs. They never fail: what they cannot read is logged at
    // warning level with its element index and left at its default (or as it was).
    static UserProperties userPropsFromSerializedProfileFields(const QByteArray& serializedProfileFields);
    // Only the entries present change `*type` and `*properties`.
    static void processSerializedTextMessageMetadata(const QByteArray& serializedMetadata, TextMessageType* type,
                                                     TextMessageProperties* properties);
    static void processSerializedTextMessageMetadataProperties(const QByteArray& serializedProperties,
                                                               TextMessageProperties* properties);

private:
    // Both run inside the transaction of the version 9 connection and throw the QSqlError of the
    // first failed statement.
    void createTables();
    void convertTables();
    // Opens, converts and commits into `temporaryPath`; throws QSqlError.
    void convert(const QString& v8Path, const QString& temporaryPath);
    void closeDatabases();

    QSqlDatabase m_v8Database;
    QSqlDatabase m_v9Database;
};
