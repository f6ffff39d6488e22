// The login throttle's parts on their own: the policy's rules (how long a login waits and why),
// the fair queue's turns (round the addresses, then their connections; delayed ones by time), and
// the known pairs kept in a real SQLite file across a restart, hashed, forgotten after 90 days.

#include <test_support/TestMain.h>

#include <korvel_server_core/login_throttle/FairLoginQueue.h>
#include <korvel_server_core/login_throttle/KnownLoginPairs.h>
#include <korvel_server_core/login_throttle/LoginThrottlePolicy.h>

#include <storage/KnownLoginPairDao.h>
#include <storage_impl/StorageImpl.h>



#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Rule = LoginThrottlePolicy::Rule;
using Tier = FairLoginQueue::Tier;
using Resource = FairLoginQueue::Resource;

class tst_LoginThrottleParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void policyRules_data()
    {
        // Free: 2 of a pair, 3 of an address, 2 of an account; delays 100 ms doubling to 400.
        QTest::addColumn<QStringList>("failures"); // "account address" each, at time 0
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("isKnown");
        QTest::addColumn<qint64>("until");
        QTest::addColumn<int>("rule");
        QTest::newRow("below every count") << QStringList{"bob G"} << "bob G" << false << qint64(0) << int(Rule::None);
        QTest::newRow("pair") << QStringList{"bob G", "bob G"} << "bob G" << false << qint64(100) << int(Rule::Pair);
        QTest::newRow("pair doubles") << QStringList{"bob G", "bob G", "bob G"} << "bob G" << false << qint64(200)
                                      << int(Rule::Pair);
        QTest::newRow("pair applies to a known pair too") << QStringList{"bob H", "bob H"} << "bob H" << true
                                                          << qint64(100) << int(Rule::Pair);
        QTest::newRow("address") << QStringList{"a G", "b G", "c G"} << "d G" << false << qint64(100) << int(Rule::Address);
        QTest::newRow("address spares a known pair") << QStringList{"a G", "b G", "c G"} << "d G" << true << qint64(0)
                                                     << int(Rule::None);
        QTest::newRow("account") << QStringList{"bob G", "bob H"} << "bob K" << false << qint64(100) << int(Rule::Account);
        QTest::newRow("account spares its own address") << QStringList{"bob G", "bob H"} << "bob K" << true << qint64(0)
                                                        << int(Rule::None);
    }

    void policyRules()
    {
        QFETCH(QStringList, failures);
        QFETCH(QString, login);
        QFETCH(bool, isKnown);
        QFETCH(qint64, until);
        QFETCH(int, rule);
        KnownLoginPairs known;
        LoginThrottlePolicy policy({2, 100, 400, 3, 2}, &known);
        const QStringList asked = login.split(u' ');
        if (isKnown)
            known.remember(asked[0], asked[1]);
        for (const QString& failure : failures)
            policy.recordFailure(failure.split(u' ')[0], failure.split(u' ')[1], 0);
        const LoginThrottlePolicy::Wait wait = policy.wait(asked[0], asked[1], 0);
        QCOMPARE(wait.untilMs, until);
        QCOMPARE(int(wait.rule), rule);
    }

    // Checks under way count as failures to come; a success clears its pair only.
    void policyPendingAndSuccess()
    {
        KnownLoginPairs known;
        LoginThrottlePolicy policy({2, 100, 400, 3, 2}, &known);
        QVERIFY(policy.isUndelayed("bob", "G", {1, 1, 1}, 0));
        QVERIFY(!policy.isUndelayed("bob", "G", {2, 2, 1}, 0));
        QVERIFY(!policy.isUndelayed("x", "G", {0, 3, 0}, 0));
        policy.recordFailure("bob", "G", 0);
        policy.recordFailure("bob", "G", 0);
        policy.recordFailure("bob", "O", 0);
        policy.recordSuccess("bob", "O");
        QVERIFY(policy.wait("bob", "G", 0).untilMs > 0);
        QCOMPARE(policy.wait("bob", "O", 0).rule, Rule::None);
        // The account's count goes on for addresses it does not know.
        QCOMPARE(policy.wait("bob", "K", 0).rule, Rule::Account);
        // Forgotten an hour after the last failure.
        QCOMPARE(policy.wait("bob", "G", LoginThrottlePolicy::ForgetFailuresAfterMs + 1).rule, Rule::None);
    }

    // Round the addresses, then round each address's clients, whatever their numbers.
    void fairTurns()
    {
        FairLoginQueue queue;
        for (int c = 0; c < 3; ++c)
            queue.offer(Tier::Undelayed, Resource::Pool, {"A", "a" + QByteArray::number(c), 1});
        queue.offer(Tier::Undelayed, Resource::Pool, {"B", "b0", 1});
        QStringList order;
        while (const auto turn = queue.take(Tier::Undelayed, Resource::Pool))
            order << QString::fromLatin1(turn->client);
        QCOMPARE(order, (QStringList{"a0", "b0", "a1", "a2"}));
        QVERIFY(!queue.hasOffers(Tier::Undelayed, Resource::Pool));
    }

    // Timed offers join the delayed tier when their time comes; a held address waits for its release.
    void fairTimesAndHolds()
    {
        FairLoginQueue queue;
        queue.offerAt(200, Resource::None, {"A", "late", 1});
        queue.offerAt(100, Resource::None, {"A", "early", 1});
        queue.offerAt(150, Resource::None, {"B", "other", 1});
        QCOMPARE(queue.nextWake(), std::optional<qint64>(100));
        queue.wake(99);
        QVERIFY(!queue.take(Tier::Delayed, Resource::None));
        queue.wake(200);
        QCOMPARE(queue.nextWake(), std::nullopt);
        queue.hold("A");
        auto turn = queue.take(Tier::Delayed, Resource::None);
        QVERIFY(turn);
        QCOMPARE(turn->client, QByteArray("other"));
        QVERIFY(!queue.take(Tier::Delayed, Resource::None));
        queue.release("A");
        turn = queue.take(Tier::Delayed, Resource::None);
        QVERIFY(turn);
        QCOMPARE(turn->client, QByteArray("early"));
    }

    // A parked turn waits for a release of its held address, then goes ahead of the address's
    // other offers; the last release offers every parked turn; at an address not held, a parked
    // turn joins the delayed tier.
    void fairParkedTurns()
    {
        FairLoginQueue queue;
        queue.hold("A");
        queue.hold("A");
        for (const char* client : {"p1", "p2", "p3"})
            queue.park(Resource::Pool, {"A", client, 1});
        queue.offer(Tier::Undelayed, Resource::Pool, {"A", "fresh", 1});
        const auto takeAll = [&queue](Tier tier, Resource resource) {
            QStringList order;
            while (const auto turn = queue.take(tier, resource))
                order << QString::fromLatin1(turn->client);
            return order;
        };
        queue.release("A");
        QCOMPARE(takeAll(Tier::Undelayed, Resource::Pool), (QStringList{"p1", "fresh"}));
        queue.release("A");
        QCOMPARE(takeAll(Tier::Undelayed, Resource::Pool), (QStringList{"p2", "p3"}));
        queue.park(Resource::None, {"B", "idle", 1});
        QVERIFY(!queue.take(Tier::Undelayed, Resource::None));
        QCOMPARE(takeAll(Tier::Delayed, Resource::None), QStringList{"idle"});
    }

    // Kept in the file across a restart, as keyed hashes only, and forgotten after 90 days.
    void knownPairsPersist()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("k.db"));
        const qint64 day = qint64(24) * 3600 * 1000;
        const qint64 t0 = qint64(1700000000000);
        {
            StorageImpl storage(path, nullptr);
            KnownLoginPairs pairs(storage.knownLoginPairDao(), t0);
            pairs.remember("bob", "127.0.0.1", t0);
            pairs.remember("alice", "10.1.2.3", t0 - 80 * day);
            QVERIFY(pairs.contains("bob", "127.0.0.1", t0));
            QVERIFY(!pairs.contains("bob", "127.0.0.2", t0));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains("127.0.0.1"));
        QVERIFY(!bytes.contains("10.1.2.3"));
        file.close();
        {
            StorageImpl storage(path, nullptr);
            KnownLoginPairs pairs(storage.knownLoginPairDao(), t0 + day);
            QVERIFY(pairs.contains("bob", "127.0.0.1", t0 + day));
            QVERIFY(pairs.contains("alice", "10.1.2.3", t0 + day));
            QVERIFY(!pairs.contains("alice", "10.1.2.3", t0 + 11 * day));
            QVERIFY(pairs.contains("bob", "127.0.0.1", t0 + 89 * day));
            QVERIFY(!pairs.contains("bob", "127.0.0.1", t0 + 91 * day));
        }
        {
            StorageImpl storage(path, nullptr);
            KnownLoginPairs pairs(storage.knownLoginPairDao(), t0 + 91 * day);
            QCOMPARE(pairs.size(), 0);
            QCOMPARE(storage.knownLoginPairDao()->allKnownLoginPairs().size(), 0);
        }
    }
};

KORVEL_TEST_CLASS(tst_LoginThrottleParts)
#include "tst_loginthrottleparts.moc"
