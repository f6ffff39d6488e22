#include "TestMain.h"

#include <QCoreApplication>
#include <QList>
#include <QTest>

#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

#include <pthread.h>

// The main of grouped test programs. A program whose source has its own QTEST_*_MAIN never
// references this file, so the linker leaves it out of that program.

namespace test_support
{
namespace
{
struct TestClass
{
    const char* name;
    TestClassFactory factory;
};

// Filled by static initialisers, hence built on first use.
QList<TestClass>& testClasses()
{
    static QList<TestClass> classes;
    return classes;
}
}

bool registerTestClass(const char* className, TestClassFactory factory)
{
    testClasses().append({className, factory});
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

    QCoreApplication app(argc, argv);
    const QList<test_support::TestClass>& classes = test_support::testClasses();

    std::vector<char*> arguments(argv, argv + argc);
    const char* only = nullptr;
    if (argc > 1) {
        for (const test_support::TestClass& testClass : classes) {
            if (std::strcmp(argv[1], testClass.name) == 0) {
                only = testClass.name;
                arguments.erase(arguments.begin() + 1);
            }
        }
    }

    int failures = 0;
    for (const test_support::TestClass& testClass : classes) {
        if (only && std::strcmp(only, testClass.name) != 0)
            continue;
        const std::unique_ptr<QObject> test(testClass.factory());
        failures += QTest::qExec(test.get(), int(arguments.size()), arguments.data());
    }
    return qMin(failures, 127);
}
