/*
 * Checks the text made for Qt's TLS errors: the name of each error value, and the form in which
 * one error or a list of them is written out. The rows of errorName fix some names by number, and
 * everyEnumeratorHasItsName compares with Qt's meta-enum, so a name at the wrong number shows up.
 */
#include <test_support/TestMain.h>

#include <qtaux_network/SslErrorUtil.h>

#include <QTest>

class tst_SslErrorUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The values are plain ints so that rows can go outside the enumeration: 37 and -2 have no
    // name and come back as their digits, while -1 has one.
    void errorName_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 0 << "NoError";
        QTest::newRow("self-signed") << 9 << "SelfSignedCertificate";
        QTest::newRow("host name") << 22 << "HostNameMismatch";
        QTest::newRow("blacklisted") << 24 << "CertificateBlacklisted";
        QTest::newRow("the TLS layer's spelling") << 31 << "OcspSigRequred";
        QTest::newRow("last") << 36 << "OcspStatusUnknown";
        QTest::newRow("unspecified") << -1 << "UnspecifiedError";
        QTest::newRow("past the end") << 37 << "37";
        QTest::newRow("negative") << -2 << "-2";
    }

    void errorName()
    {
        QFETCH(int, value);
        QFETCH(QString, name);
        QCOMPARE(SslErrorUtil::errorName(static_cast<QSslError::SslError>(value)), name);
    }

    void everyEnumeratorHasItsName()
    {
        // The table follows the enumeration: the values Qt knows give Qt's own names.
        const QMetaEnum meta = QMetaEnum::fromType<QSslError::SslError>();
        if (!meta.isValid())
            QSKIP("QSslError::SslError has no meta-enum in this Qt");
        for (int i = 0; i < meta.keyCount(); ++i)
            QCOMPARE(SslErrorUtil::errorName(static_cast<QSslError::SslError>(meta.value(i))),
                     QString::fromLatin1(meta.key(i)));
    }

    void toStringOfErrors()
    {
        const QSslError mismatch(QSslError::HostNameMismatch);
        // The error string is taken from Qt itself, so the expected text follows Qt's wording;
        // only the frame around it, with ", " between list entries, is fixed here.
        const QString mismatchText = "QSslError[error=HostNameMismatch, errorString=" + mismatch.errorString() + "]";
        QCOMPARE(SslErrorUtil::toString(mismatch), mismatchText);
        QCOMPARE(SslErrorUtil::toString(QList<QSslError>()), QString("{}"));
        QCOMPARE(SslErrorUtil::toString(QList<QSslError>{mismatch}), "{" + mismatchText + "}");
        const QSslError expired(QSslError::CertificateExpired);
        QCOMPARE(SslErrorUtil::toString(QList<QSslError>{mismatch, expired}),
                 "{" + mismatchText + ", QSslError[error=CertificateExpired, errorString=" + expired.errorString()
                     + "]}");
    }
};

KORVEL_TEST_CLASS(tst_SslErrorUtil)
#include "tst_sslerrorutil.moc"
