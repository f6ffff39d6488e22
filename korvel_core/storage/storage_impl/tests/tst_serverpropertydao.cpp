// The server property DAO on a real SQLite file: one row per property type, read back as the
// record its type decodes.

#include <test_support/TestMain.h>

#include "DaoTestSupport.h"
#include "StorageTestSupport.h"

#include <storage/ServerPropertyDao.h>

#include <persistent_data_entities/ServerProperty.h>
#include <persistent_data_entities/WebApiAccessTokens.h>

#include <QTest>

#include <memory>

using storage_test::DaoFixture;

namespace
{
constexpr qint64 kPropertyUser = 5;

// The token is twenty bytes that all equal the user id, so properties for different users carry
// different data: user 1 gives twenty bytes of 1, user 2 twenty bytes of 2. The test relies on
// this to tell which of two writes survived.
ServerProperty tokensProperty(qint64 userId)
{
    WebApiAccessTokens tokens;
    tokens.insert(WebApiAccessToken(userId, -1, QByteArray(20, char(userId))));
    return ServerProperty::fromTypeAndData(ServerPropertyType::WebApiAccessTokens, tokens.toByteArray());
}
}

class tst_ServerPropertyDao : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DaoFixture> m_fixture;

    ServerPropertyDao* properties() { return m_fixture->storage().serverPropertyDao(); }

private Q_SLOTS:
    // Each test gets a new fixture, and cleanup() destroys it again, so no stored property reaches
    // the next test.
    void init()
    {
        m_fixture = std::make_unique<DaoFixture>();
        m_fixture->addUser(kPropertyUser);
    }

    void cleanup() { m_fixture.reset(); }

    // Writes the same type twice and expects the second write to replace the first. A type without
    // a row is read back as a null property, both before the first write and for a type that was
    // not written.
    void oneRowPerPropertyType()
    {
        QVERIFY(properties()->findServerPropertyByServerPropertyType(ServerPropertyType::WebApiAccessTokens).isNull());
        properties()->insertOrReplaceServerProperty(tokensProperty(1));
        const ServerProperty second = tokensProperty(2);
        properties()->insertOrReplaceServerProperty(second);
        // One row must remain after two writes, and DATA must have been bound as a blob, not as
        // text.
        QCOMPARE(m_fixture->rows("SELECT TYPE, typeof(DATA) FROM SERVER_PROPERTY"), (QList<QStringList>{{"2", "blob"}}));
        const ServerProperty found =
            properties()->findServerPropertyByServerPropertyType(ServerPropertyType::WebApiAccessTokens);
        QVERIFY(!found.isNull());
        QCOMPARE(found.type(), ServerPropertyType(ServerPropertyType::WebApiAccessTokens));
        QCOMPARE(found.data(), second.data());
        QVERIFY(properties()->findServerPropertyByServerPropertyType(ServerPropertyType::SmtpServerOptions).isNull());
    }

};

KORVEL_TEST_CLASS(tst_ServerPropertyDao)
#include "tst_serverpropertydao.moc"
