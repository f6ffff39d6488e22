#pragma once

// Several Qt Test classes in one program, so related behaviours cost one program to build: each
// source of a grouped program (GROUP in korvel_tests) ends with KORVEL_TEST_CLASS(<class>) in
// place of QTEST_*_MAIN, and the main here runs the classes in turn under one QCoreApplication.
// `program <class> [Qt Test arguments]` runs one class alone.

#include <QObject>

namespace test_support
{
using TestClassFactory = QObject* (*)();
bool registerTestClass(const char* className, TestClassFactory factory);
}

#define KORVEL_TEST_CLASS(TestClass)                                                                        \
    namespace                                                                                               \
    {                                                                                                       \
    [[maybe_unused]] const bool registered##TestClass =                                                     \
        test_support::registerTestClass(#TestClass, []() -> QObject* { return new TestClass; });            \
    }
