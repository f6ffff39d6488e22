/*
 * Checks the text that ToStringBuilder makes out of a class name, an optional base class text and
 * name-value pairs. The first group of rows feeds plain strings through filled() to pin down the
 * rules for null flags, names, separators and base texts. The second covers the typed overloads,
 * and the third uses small sample classes to check the class name macro, with a base class and
 * with a template.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/prime/ToStringBuilder.h>

#include <QTest>

namespace client_server_protocol
{
// Sits in a namespace so that the test can prove that the printed class name comes without it.
class Response
{
public:
    explicit Response(qint64 requestId) : m_requestId(requestId) {}
    virtual ~Response() = default;
    virtual QString toString() const
    {
        ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
        builder.add("m_requestId", m_requestId);
        return builder.toString();
    }

private:
    qint64 m_requestId;
};

class LogoutResponse : public Response
{
public:
    explicit LogoutResponse(qint64 requestId) : Response(requestId) {}
    QString toString() const override
    {
        // The base text "Response[m_requestId=7]" is unwrapped by the builder, and its members
        // come first in the new brackets. The call is qualified because a plain toString() would
        // call this override again without end.
        ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
        builder.add("m_reason", "bye");
        return builder.toString();
    }
};

// The template argument must not show up in the text: Holder<int> prints as "Holder".
template <typename T>
class Holder
{
public:
    QString toString() const
    {
        return ToStringBuilder(KORVEL_SHORT_CLASS_NAME).add("m_value", T(3)).toString();
    }
};
}

namespace
{
// A builder filled from alternating names and values.
ToStringBuilder filled(const QString& className, const QString& baseText, const QStringList& pairs)
{
    ToStringBuilder builder(className, baseText);
    // The bound i + 1 keeps the value access in range; a name left over at the end of an odd list
    // is ignored.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        builder.add(pairs.at(i), pairs.at(i + 1));
    return builder;
}
}

class tst_ToStringBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pairs_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("baseText");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no pairs") << "Item" << "" << QStringList() << "Item[]";
        // An m_isNull of "false" in first place is left out, so the text starts with the host.
        QTest::newRow("host and port")
            << "HostPort" << "" << QStringList{"m_isNull", "false", "m_host", "10.0.0.5", "m_port", "8080"}
            << "HostPort[m_host=10.0.0.5, m_port=8080]";
        QTest::newRow("null first, others ignored")
            << "Item" << "" << QStringList{"m_isNull", "true", "m_a", "1"} << "Item[Null]";
        QTest::newRow("not null first is hidden")
            << "Item" << "" << QStringList{"m_isNull", "false", "m_a", "1"} << "Item[m_a=1]";
        // The comparison with "true" is case-sensitive; other values count as not null and are
        // hidden.
        QTest::newRow("only exact true is null")
            << "Item" << "" << QStringList{"m_isNull", "True", "m_a", "1"} << "Item[m_a=1]";
        // The special treatment applies to the first pair only.
        QTest::newRow("m_isNull later prints")
            << "Item" << "" << QStringList{"m_a", "1", "m_isNull", "true"} << "Item[m_a=1, m_isNull=true]";
        QTest::newRow("m_isNull name is case-sensitive")
            << "Item" << "" << QStringList{"m_isnull", "true"} << "Item[m_isnull=true]";
        QTest::newRow("nameless pair prints its value")
            << "Item" << "" << QStringList{"", "v", "m_a", "1"} << "Item[v, m_a=1]";
        // The skipped pair must not leave an extra comma between its neighbours.
        QTest::newRow("nameless empty pair adds nothing")
            << "Item" << "" << QStringList{"m_a", "1", "", "", "m_b", "2"} << "Item[m_a=1, m_b=2]";
        QTest::newRow("named empty value")
            << "Item" << "" << QStringList{"m_name", ""} << "Item[m_name=]";
        // Only this exact ending is removed, so a member can be added under the expression that
        // yields its text.
        QTest::newRow("toString suffix is cut")
            << "Item" << "" << QStringList{"m_error.toString()", "v"} << "Item[m_error=v]";
        QTest::newRow("other suffixes stay")
            << "Item" << "" << QStringList{"m_list.size()", "3", "requestId()", "7", "m_status.name()", "Online",
                                           "m_x.ToString()", "y"}
            << "Item[m_list.size()=3, requestId()=7, m_status.name()=Online, m_x.ToString()=y]";
        QTest::newRow("base members inline")
            << "Derived" << "Base[m_a=1, m_b=x]" << QStringList{"m_c", "2"} << "Derived[m_a=1, m_b=x, m_c=2]";
        QTest::newRow("empty base") << "Derived" << "Base[]" << QStringList{"m_c", "2"} << "Derived[m_c=2]";
        // The base's "Null" is taken over as ordinary text and does not suppress the pairs of the
        // derived class, unlike the class's own null flag.
        QTest::newRow("null base") << "Derived" << "Base[Null]" << QStringList{"m_c", "2"} << "Derived[Null, m_c=2]";
        QTest::newRow("base without brackets")
            << "Derived" << "plain" << QStringList{"m_c", "2"} << "Derived[plain, m_c=2]";
        // Unwrapping needs a class name before the bracket, so this text is kept whole.
        QTest::newRow("base starting with bracket")
            << "Derived" << "[x]" << QStringList{"m_c", "2"} << "Derived[[x], m_c=2]";
        // Without the closing bracket the base text is also kept whole, and the result has
        // unbalanced brackets.
        QTest::newRow("base without closing bracket")
            << "Derived" << "Base[m_a=1" << QStringList{"m_c", "2"} << "Derived[Base[m_a=1, m_c=2]";
        // Only the outer pair of brackets is removed; the one of QSize belongs to the value.
        QTest::newRow("base with nested brackets")
            << "Derived" << "Base[m_s=QSize[1x2]]" << QStringList() << "Derived[m_s=QSize[1x2]]";
        QTest::newRow("base alone") << "Derived" << "Base[m_a=1]" << QStringList() << "Derived[m_a=1]";
        QTest::newRow("empty class name") << "" << "" << QStringList{"m_a", "1"} << "[m_a=1]";
    }
    void pairs()
    {
        QFETCH(QString, className);
        QFETCH(QString, baseText);
        QFETCH(QStringList, pairs);
        QFETCH(QString, expected);
        const ToStringBuilder builder = filled(className, baseText, pairs);
        QCOMPARE(builder.toString(), expected);
        QCOMPARE(builder.toString(), expected); // asking again changes nothing
    }

    void valueForms_data()
    {
        // The texts are already built while the rows are added, so the test method has nothing to
        // do but compare them.
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Gives each row a fresh builder. The parameter is generic because the rows pass different
        // lambdas.
        auto text = [](auto&& fill) {
            ToStringBuilder builder("Item");
            fill(builder);
            return builder.toString();
        };
        QTest::newRow("size") << text([](auto& b) { b.add("m_size", QSize(640, 480)); }) << "Item[m_size=QSize[640x480]]";
        // A default QSize has -1 for both sides, and the builder prints it like any other size.
        QTest::newRow("invalid size") << text([](auto& b) { b.add("m_size", QSize()); }) << "Item[m_size=QSize[-1x-1]]";
        // The literal is split before "e", which would otherwise be read as another hex digit of
        // \x9f.
        QTest::newRow("utf-8 text") << text([](auto& b) { b.add("m_name", "Gr\xc3\xbc\xc3\x9f" "e"); })
                                    << QString::fromUtf8("Item[m_name=Grüße]");
        QTest::newRow("bools") << text([](auto& b) { b.add("m_a", true).add("m_b", false); }) << "Item[m_a=true, m_b=false]";
        QTest::newRow("integers")
            << text([](auto& b) {
                   // The smallest 64-bit value is written as a subtraction because
                   // 9223372036854775808 does not fit into a signed literal.
                   b.add("m_i8", qint8(-8)).add("m_u16", quint16(65535)).add("m_i64", qint64(-9223372036854775807LL - 1));
                   b.add("m_u64", quint64(18446744073709551615ULL)).add("m_zero", 0);
               })
            << "Item[m_i8=-8, m_u16=65535, m_i64=-9223372036854775808, m_u64=18446744073709551615, m_zero=0]";
        QTest::newRow("id list") << text([](auto& b) { b.appendInt64List("m_ids", {3, -17, 42}); }) << "Item[m_ids={3,-17,42}]";
        QTest::newRow("empty id list") << text([](auto& b) { b.appendInt64List("m_ids", {}); }) << "Item[m_ids={}]";
        // The list method treats names by the same rule as add().
        QTest::newRow("id list name keeps suffix rule")
            << text([](auto& b) { b.appendInt64List("m_ids.toString()", {1}); }) << "Item[m_ids={1}]";
        // A bool flag has to act just like the text "true" and hide the later pair.
        QTest::newRow("null flag as bool")
            << text([](auto& b) { b.add("m_isNull", true).add("m_a", 1); }) << "Item[Null]";
    }
    void valueForms()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void memberToStringUsesShortClassName_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("namespaced class") << client_server_protocol::Response(7).toString() << "Response[m_requestId=7]";
        QTest::newRow("derived with base text")
            << client_server_protocol::LogoutResponse(7).toString() << "LogoutResponse[m_requestId=7, m_reason=bye]";
        QTest::newRow("class template") << client_server_protocol::Holder<int>().toString() << "Holder[m_value=3]";
    }
    void memberToStringUsesShortClassName()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

KORVEL_TEST_CLASS(tst_ToStringBuilder)
#include "tst_tostringbuilder.moc"
