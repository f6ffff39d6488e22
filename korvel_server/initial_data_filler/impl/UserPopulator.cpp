/*
 * Creates the accounts while their stored password forms are still being made. The constructor
 * gathers the portraits, prepare lists the passwords and starts the forms, and createNextItem
 * answers NotYet until the form it needs is ready. createUser makes the name unique and stores the
 * user with the picture; the last call writes the password file. Passwords and forms share one
 * index, so their order must not change in between.
 */
#include "UserPopulator.h"

#include <initial_data_filler/DefaultAccountPasswords.h>
#include <initial_data_filler/impl/TestDataFillerContext.h>

#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <engine/UserPictureEngine.h>

#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserPictureProperties.h>

#include <qtaux_core/misc/FileUtil.h>
#include <qtaux_core/misc/RecursiveFileIterator.h>

#include <QDateTime>
#include <QDebug>
#include <QFile>

#include <random>

namespace initial_data_filler_impl
{
namespace
{
constexpr int GeneratedPasswordLength = 16;
}

UserPopulator::UserPopulator(TestDataFillerContext* context)
    : TestDataPopulator(context)
{
    RecursiveFileIterator files(context->config().charactersDirs());
    for (QFileInfo info = files.next(); !info.filePath().isEmpty(); info = files.next()) {
        if (TestCharacter::isPortrait(info))
            m_characters.append(TestCharacter::fromPortrait(info));
    }
    std::mt19937 generator{quint32(QDateTime::currentMSecsSinceEpoch())};
    // Each element swaps with one at or before its own place; the range has to include i itself
    // for all orders to be equally likely.
    for (qsizetype i = 1; i < m_characters.size(); ++i)
        std::swap(m_characters[i], m_characters[std::uniform_int_distribution<qsizetype>(0, i)(generator)]);
}

QString UserPopulator::passwordFileName()
{
    return QStringLiteral("test_data_users.txt");
}

QString UserPopulator::openingLine() const
{
    return QStringLiteral("### Creating users...");
}

void UserPopulator::prepare()
{
    const TestDataFillerConfig& config = m_context->config();
    m_progress = PopulatorProgress(QStringLiteral("users"), config.totalNumberOfUsers());
    qDebug().noquote() << QStringLiteral("Found %1 portraits").arg(m_characters.size());
    // Position 0 belongs to the administrator; the generated users follow from 1.
    m_passwords.append(DefaultAccountPasswords::adminFromEnvironment());
    for (qint32 i = 0; i < config.totalNumberOfUsers(); ++i) {
        m_passwords.append(config.usersPassword().isEmpty() ? DefaultAccountPasswords::randomPassword(GeneratedPasswordLength)
                                                            : config.usersPassword());
    }
    m_storedForms = std::make_unique<StoredPasswordForms>(m_passwords);
}

TestCharacter UserPopulator::nextCharacter()
{
    if (m_characters.isEmpty())
        return TestCharacter();
    // With more users than portraits the round starts again: of 3 portraits, the fourth user gets
    // the first one, and createUser numbers the repeated name.
    if (m_characterIndex < 0 || m_characterIndex >= m_characters.size())
        m_characterIndex = 0;
    return m_characters[m_characterIndex++];
}

TestDataPopulator::Item UserPopulator::createNextItem()
{
    // The administrator is not counted in the progress, so the row is made even when the
    // configured total is 0. Going first also claims the plain name: a portrait admin_x.jpg
    // becomes "admin1".
    if (!m_adminCreated) {
        if (!m_storedForms->isReady(0))
            return Item::NotYet;
        createUser(TestCharacter(QStringLiteral("admin"), QStringLiteral("Admin"), QString()), m_storedForms->at(0), true);
        m_adminCreated = true;
    }
    if (m_progress.isComplete()) {
        writePasswordFile();
        return Item::Finished;
    }
    // The count is 0 for the first generated user, who thus takes index 1, past the
    // administrator's entry.
    const qsizetype index = m_progress.createdCount() + 1;
    if (!m_storedForms->isReady(index))
        return Item::NotYet;
    // A refused user gets no line in the password file but still counts as made, so the next call
    // moves on to the next index.
    if (createUser(nextCharacter(), m_storedForms->at(index), false))
        m_passwordLines.append(m_lastUserName + u'\t' + m_passwords[index]);
    return Item::Made;
}

bool UserPopulator::createUser(const TestCharacter& character, const QString& storedPasswordForm, bool isAdmin)
{
    // Counted by user name, not by display name: the third "john", shown as John Smith, becomes
    // "john2" with the nickname "John Smith 2".
    qint32& count = m_userNameCounts[character.userName()];
    const qint32 n = count++;
    const QString userName = n == 0 ? character.userName() : character.userName() + QString::number(n);
    UserProperties properties;
    properties.setNickname(n == 0 ? character.displayName() : character.displayName() + u' ' + QString::number(n));

    UserEngine* userEngine = engine()->userEngine();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 userId = userEngine->nextUserId();
    userEngine->createUser(User(userId, userName, storedPasswordForm, UserStatus::Active, isAdmin, properties, now, now));
    m_lastUserName = userName;
    // Looking the new id up again tells whether the engine took the user.
    const bool stored = !userEngine->findUserByUserId(userId).isNull();

    QByteArray picture;
    if (FileUtil::readAll(character.picturePath(), &picture) && !picture.isEmpty())
        engine()->userPictureEngine()->setUserPicture(userId, picture, UserPictureProperties());
    return stored;
}

void UserPopulator::writePasswordFile()
{
    // With no generated user stored, nothing is written and a file from an earlier run stays as it
    // is.
    if (m_passwordLines.isEmpty())
        return;
    const QString path = m_context->storageDir() + u'/' + passwordFileName();
    QByteArray content = m_passwordLines.join(u'\n').toUtf8();
    content.append('\n');
    if (FileUtil::writeAll(path, content) &&
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        qDebug() << "The passwords of the generated users are in" << path;
}
}

#include "moc_UserPopulator.cpp"
