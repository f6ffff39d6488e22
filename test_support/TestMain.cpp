#include "TestMain.h"

#include <QList>
#include <QTest>

#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

#include <pthread.h>

// The main of the test programs. A program whose source has its own main never references this
// file, so the linker leaves it out of that program.

namespace test_support
{
namespace
{
struct TestClass
{
    const char* name;
    TestClassFactory factory;
    ApplicationKind kind;
    ApplicationFactory application;
};

// Filled by static initialisers, hence built on first use.
QList<TestClass>& testClasses()
{
    static QList<TestClass> classes;
    return classes;
}

const TestClass* findClass(const char* name)
{
    for (const TestClass& testClass : testClasses()) {
        if (std::strcmp(name, testClass.name) == 0)
            return &testClass;
    }
    return nullptr;
}
}

bool registerTestClass(const char* className, TestClassFactory factory, ApplicationKind kind,
                       ApplicationFactory application)
{
    testClasses().append({className, factory, kind, application});
    return true;
}
}

int main(int argc, char** argv)
{
    // Qt ignores SIGPIPE once a process, at its first socket write, but each qExec puts Qt Test's
    // fatal-signal handler back in its place: from the second class on, a write to a socket its
    // peer has closed would end the program. Blocked here, before any thread starts, the signal
    // reaches no thread; the write fails with EPIPE as it does in the server. QProcess clears the
    // mask in its children.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    // The leading arguments that name classes choose them; the rest are Qt Test's.
    std::vector<const test_support::TestClass*> chosen;
    int first = 1;
    for (; first < argc; ++first) {
        const test_support::TestClass* testClass = test_support::findClass(argv[first]);
        if (!testClass)
            break;
        chosen.push_back(testClass);
    }
    if (chosen.empty()) {
        for (const test_support::TestClass& testClass : test_support::testClasses())
            chosen.push_back(&testClass);
    }
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + first, argv + argc);
    arguments.push_back(nullptr);
    int argumentCount = int(arguments.size()) - 1;

    // Classes of one kind in a row share their application object, as a grouped run always did;
    // another kind gets a fresh one of its own.
    std::unique_ptr<QCoreApplication> application;
    const test_support::TestClass* applicationOf = nullptr;
    int failures = 0;
    for (const test_support::TestClass* testClass : chosen) {
        if (!applicationOf || applicationOf->kind != testClass->kind) {
            application.reset();
            if (testClass->application) {
                application.reset(testClass->application(argumentCount, arguments.data()));
                QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
            }
            applicationOf = testClass;
        }
        const std::unique_ptr<QObject> test(testClass->factory());
        failures += QTest::qExec(test.get(), argumentCount, arguments.data());
    }
    return qMin(failures, 127);
}
