// The health record: one sample for requests within a second, zeros before the first samples
// and for what is missing or not measured, the database and attachments figures once sampled.

#include <korvel_server_core/KorvelServerHealthProbe.h>

#include <engine/Engine.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <test_support/TestMain.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class tst_HealthProbe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void healthRecord()
    {
        QTemporaryDir dir;
        auto* storage = new StorageImpl(dir.path() + QStringLiteral("/korvel.db"), nullptr);
        std::unique_ptr<Engine> engine(Engine::create(createStorageCache(storage, nullptr), nullptr));
        const QString attachments = dir.path() + QStringLiteral("/attachments");

        KorvelServerHealthProbe probe(engine.get(), attachments, nullptr);
        const KorvelServerHealth first = probe.serverHealth();
        QVERIFY(!first.isNull());
        // Nothing sampled yet on this turn.
        QCOMPARE(first.totalDiskSpaceInBytes(), 0);
        QCOMPARE(first.totalCpuUsageInPercents(), 0.0);
        QVERIFY(first.totalRamInBytes() > 0);
        QVERIFY(first.ramUsedByCurrentProcessInBytes() > 0);
        QCOMPARE(probe.serverHealth().samplingTimestampInMillis(), first.samplingTimestampInMillis());

        QTest::qWait(1100);
        const KorvelServerHealth later = probe.serverHealth();
        QVERIFY(later.samplingTimestampInMillis() > first.samplingTimestampInMillis());
        QVERIFY(later.serverUptimeInMillis() >= 1000);
        QCOMPARE(later.diskSpaceUsedByDatabaseInBytes(), QFileInfo(engine->databaseFilePathName()).size());
        QVERIFY(later.totalDiskSpaceInBytes() > 0);
        // No attachments folder yet.
        QCOMPARE(later.diskSpaceUsedByAttachmentsInBytes(), 0);
        QCOMPARE(later.tcpDataInputInBytesPerSecond(), 0);
        QCOMPARE(later.tcpDataOutputInBytesPerSecond(), 0);
        QCOMPARE(later.udpDataInputInBytesPerSecond(), 0);
        QCOMPARE(later.udpDataOutputInBytesPerSecond(), 0);
    }
};

KORVEL_TEST_CLASS(tst_HealthProbe)
#include "tst_healthprobe.moc"
