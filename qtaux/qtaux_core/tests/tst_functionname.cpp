/*
 * Checks how a function's signature is reduced to its qualified name, without return type,
 * parameters or template arguments. Real functions return what KORVEL_FUNCTION_NAME gives inside
 * them, which covers the signatures of the compiler in use, while fixed strings passed to
 * FunctionName::qualified() cover chosen forms on any compiler. Shortening a name to its last
 * parts is tested separately.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/prime/FunctionName.h>

#include <QTest>

namespace outer::inner
{
class Widget
{
public:
    QString plain() const { return KORVEL_FUNCTION_NAME; }
    virtual QString virtualOne(int, const QList<int>&) { return KORVEL_FUNCTION_NAME; }
    static QString staticOne() { return KORVEL_FUNCTION_NAME; }
    // The macro is expanded inside the lambda, yet the expected name is that of the enclosing
    // function.
    QString fromLambda() const { return [] { return KORVEL_FUNCTION_NAME; }(); }
    // The operator has to return bool, so it hands its name over through a static member, which a
    // const method may still change.
    bool operator==(const Widget&) const { lastOperator = KORVEL_FUNCTION_NAME; return true; }
    // The name itself contains parentheses, so cutting at the first one would leave only
    // "operator".
    QString operator()(int) const { return KORVEL_FUNCTION_NAME; }
    virtual ~Widget() = default;
    static inline QString lastOperator;
};

template <typename T>
class Box
{
public:
    QString get(T) const { return KORVEL_FUNCTION_NAME; }
};

template <typename T>
QString freeTemplate(T) { return KORVEL_FUNCTION_NAME; }
}

QString freeFunction() { return KORVEL_FUNCTION_NAME; }

class tst_FunctionName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realFunctions_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        outer::inner::Widget w;
        QTest::newRow("const member") << w.plain() << "outer::inner::Widget::plain";
        QTest::newRow("virtual with parameters") << w.virtualOne(1, {}) << "outer::inner::Widget::virtualOne";
        QTest::newRow("static") << outer::inner::Widget::staticOne() << "outer::inner::Widget::staticOne";
        QTest::newRow("lambda") << w.fromLambda() << "outer::inner::Widget::fromLambda";
        // Called for its side effect: it fills lastOperator, which the next row reads.
        w == w;
        QTest::newRow("operator==") << outer::inner::Widget::lastOperator << "outer::inner::Widget::operator==";
        QTest::newRow("call operator") << w(1) << "outer::inner::Widget::operator()";
        // The template argument is itself a template, so nested angle brackets have to be dropped
        // as a whole to get from Box<...>::get to Box::get.
        QTest::newRow("class template") << outer::inner::Box<QList<int>>().get({}) << "outer::inner::Box::get";
        QTest::newRow("function template") << outer::inner::freeTemplate(3) << "outer::inner::freeTemplate";
        QTest::newRow("free function") << freeFunction() << "freeFunction";
    }
    void realFunctions()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void signatures_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("expected");
        QTest::newRow("return type and const") << "virtual QString client_server_protocol::LogoutRequest::toString() const"
                                               << "client_server_protocol::LogoutRequest::toString";
        QTest::newRow("pointer return") << "const char* a::B::c(int, char**)" << "a::B::c";
        // Two things go here: the <T> in the middle of the name and the bracketed clause after the
        // parameters, which has spaces of its own.
        QTest::newRow("with clause") << "QString a::Box<T>::get(T) const [with T = int]" << "a::Box::get";
        QTest::newRow("constructor") << "a::B::B(int)" << "a::B::B";
        // Without parentheses there is nothing to cut, and the text is returned whole.
        QTest::newRow("no parameters at all") << "main" << "main";
        QTest::newRow("empty") << "" << "";
    }
    void signatures()
    {
        QFETCH(QString, signature);
        QFETCH(QString, expected);
        QCOMPARE(FunctionName::qualified(signature.toUtf8().constData()), expected);
    }

    void lastParts()
    {
        // Parts are counted from the end: 2 of "a::B::c" leaves "B::c". A name with fewer parts
        // than asked for comes back unchanged, as "c" does below.
        QCOMPARE(FunctionName::lastParts("a::B::c", 2), QString("B::c"));
        QCOMPARE(FunctionName::lastParts("B::c", 2), QString("B::c"));
        QCOMPARE(FunctionName::lastParts("c", 2), QString("c"));
        QCOMPARE(FunctionName::lastParts("a::B::c", 1), QString("c"));
    }
};

KORVEL_TEST_CLASS(tst_FunctionName)
#include "tst_functionname.moc"
