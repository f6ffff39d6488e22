// Outside bytes as a directory (LDAP) entry turned into a local user. The input is lines: the
// first is the entry's user name, each further line one attribute value whose first byte picks
// the attribute (one of the mapped profile fields or the picture, in either letter case, or one
// that nothing maps). Over a real engine and SQLite storage with the usual field mapping, the fields
// it leaves out (the date of birth among them) mapped too, so that every field's reader runs. Aborts
// when a sync the name rules accept does not leave that user, when syncing the same entry again
// writes anything (the quick unchanged-profile check must agree with the profile the entry
// builds), or when a local account without the directory mark is touched.
#include <korvel_server_core/directory_sync/DirectoryServerUserSynchronizerUtil.h>

#include <engine/Engine.h>
#include <engine/EngineEvent.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

const QString LocalName = QStringLiteral("localadmin");

struct Directory
{
    QTemporaryDir dir;
    std::unique_ptr<Engine> engine;
    int events = 0;
    QStringList attributeNames;

    static DirectoryFieldMapping everyFieldMapping()
    {
        DirectoryFieldMapping mapping = DirectoryFieldMapping::defaultMapping();
        mapping.setAttrName(UserPropertyKey::Title, QStringLiteral("personalTitle"));
        mapping.setAttrName(UserPropertyKey::DateOfBirth, QStringLiteral("birthDate"));
        mapping.setAttrName(UserPropertyKey::JobDescription, QStringLiteral("description"));
        mapping.setAttrName(UserPropertyKey::SocialProfileUrls, QStringLiteral("labeledURI"));
        return mapping;
    }

    Directory()
    {
        PasswordHash::setCost({64, 1, 1});
        auto* storage = new StorageImpl(dir.filePath(QStringLiteral("korvel.db")), nullptr);
        engine.reset(Engine::create(createStorageCache(storage, nullptr), nullptr));
        QObject::connect(engine.get(), &Engine::engineEvent, engine.get(), [this](const EngineEvent&) { ++events; });
        const DirectoryFieldMapping mapping = everyFieldMapping();
        engine->serverPropertyEngine()->setDirectoryServerOptions(
            DirectoryServerOptions(true, HostPort(QStringLiteral("127.0.0.1"), 1), false, QStringLiteral("cn=admin"),
                                   QStringLiteral("x"), QStringLiteral("dc=example"), QStringLiteral("uid"), false, 0,
                                   mapping));
        for (const UserPropertyKey& key : DirectoryFieldMapping::mappableUserPropertyKeys()) {
            const QString name = mapping.attrNameByUserPropertyKey(key);
            if (!name.isEmpty())
                attributeNames << name << name.toUpper();
        }
        attributeNames << QStringLiteral("unmapped");
        engine->userEngine()->createUser(User(engine->userEngine()->nextUserId(), LocalName,
                                              PasswordHash::make(QStringLiteral("p")), UserStatus::Active, true,
                                              UserProperties(), 1, 1));
        QCoreApplication::processEvents();
    }
};

Directory& directory()
{
    static Directory instance;
    return instance;
}

bool sync(const QString& userName, const QList<LdapAttribute>& attributes)
{
    Engine* engine = directory().engine.get();
    return DirectoryServerUserSynchronizerUtil(engine, userName, QStringLiteral("h"), attributes).sync();
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    qInstallMessageHandler(quiet);
    directory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Directory& d = directory();
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    const QString userName = QString::fromUtf8(lines.first()).toLower();
    QList<LdapAttribute> attributes;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QString name = d.attributeNames[quint8(lines[i][0]) % d.attributeNames.size()];
        LdapAttribute* same = nullptr;
        for (LdapAttribute& attribute : attributes)
            same = attribute.name == name ? &attribute : same;
        if (same)
            same->values.append(lines[i].mid(1));
        else
            attributes.append(LdapAttribute(name, {lines[i].mid(1)}));
    }
    const User local = d.engine->userEngine()->findUserByUserName(LocalName);

    if (sync(userName, attributes)) {
        require(!d.engine->userEngine()->findUserByUserName(userName).isNull());
        QCoreApplication::processEvents();
        const User written = d.engine->userEngine()->findUserByUserName(userName);
        const int before = d.events;
        require(sync(userName, attributes));
        require(d.events == before);
        require(d.engine->userEngine()->findUserByUserName(userName) == written);
    }
    require(d.engine->userEngine()->findUserByUserName(LocalName) == local);
    QCoreApplication::processEvents();
    return 0;
}
