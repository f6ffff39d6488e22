#pragma once

// The first filler stage: the administrator row, then totalNumberOfUsers users made from the
// portraits in turn (shuffled once), named after them ("john", then "john1" for a second John).
// Only the administrator row is an administrator; its password is the administrator's initial
// password setting, else a random one nobody knows. Every generated user gets 16 random
// characters, or the configured "users_password"; the "user name<TAB>password" lines go to
// test_data_users.txt in the storage folder (0600). The stored forms are made off the main
// thread before the slices need them. Main thread.

#include <initial_data_filler/impl/StoredPasswordForms.h>
#include <initial_data_filler/impl/TestCharacter.h>
#include <initial_data_filler/impl/TestDataPopulator.h>

#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>

namespace initial_data_filler_impl
{
class UserPopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    explicit UserPopulator(TestDataFillerContext* context);

    static QString passwordFileName();

protected:
    QString openingLine() const override;
    void prepare() override;
    Item createNextItem() override;

private:
    TestCharacter nextCharacter();
    // Stores the user; false when the engine refused it.
    bool createUser(const TestCharacter& character, const QString& storedPasswordForm, bool isAdmin);
    void writePasswordFile();

    QList<TestCharacter> m_characters;
    qint32 m_characterIndex = 0;
    QHash<QString, qint32> m_userNameCounts;
    QStringList m_passwords; // the administrator's first
    std::unique_ptr<StoredPasswordForms> m_storedForms;
    bool m_adminCreated = false;
    QString m_lastUserName;
    QStringList m_passwordLines;
};
}
