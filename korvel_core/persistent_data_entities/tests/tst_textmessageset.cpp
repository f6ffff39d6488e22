#include <test_support/TestMain.h>

#include <persistent_data_entities/TextMessageSet.h>

#include <QTest>

namespace
{
TextMessage message(qint64 id, const QString& text = QStringLiteral("t"))
{
    return TextMessage(id, 1, 2, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text, TextMessageProperties(),
                       3, 4);
}

QList<qint64> idsOf(const TextMessageSet& set)
{
    QList<qint64> ids;
    for (const TextMessage& m : set.list())
        ids.append(m.textMessageId());
    return ids;
}
}

class tst_TextMessageSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operations()
    {
        TextMessageSet set(QList<TextMessage>{message(30), message(10), message(10)});
        QCOMPARE(idsOf(set), (QList<qint64>{10, 30}));
        set.insertOrReplace(message(20));
        set.insertOrReplace(message(1));
        set.insertOrReplace(message(30, QStringLiteral("edited")));
        QCOMPARE(idsOf(set), (QList<qint64>{1, 10, 20, 30}));
        QCOMPARE(set.list().at(3).text(), QStringLiteral("edited"));
    }

    void toString()
    {
        QCOMPARE(TextMessageSet().toString(), QStringLiteral("TextMessageSet[]"));
        const TextMessageSet set(QList<TextMessage>{message(2), message(1)});
        QCOMPARE(set.toString(),
                 QStringLiteral("TextMessageSet[%1, %2]").arg(message(1).toString(), message(2).toString()));
    }
};

KORVEL_TEST_CLASS(tst_TextMessageSet)
#include "tst_textmessageset.moc"
