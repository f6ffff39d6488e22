#pragma once

// The Qt Test classes of a folder share one program, so that its sources cost one program to
// build: each tst source ends with KORVEL_TEST_CLASS(<class>) in place of QTEST_GUILESS_MAIN,
// KORVEL_GUI_TEST_CLASS in place of QTEST_MAIN, KORVEL_APPLESS_TEST_CLASS in place of
// QTEST_APPLESS_MAIN, and the main here runs the classes in turn, each under the application
// object its macro names. `program <class>... [Qt Test arguments]` runs only the classes named
// (ctest runs each entry so); without a class name, all of them.

#include <QCoreApplication>
#include <QObject>

#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#endif

namespace test_support
{
using TestClassFactory = QObject* (*)();
using ApplicationFactory = QCoreApplication* (*)(int& argc, char** argv);
// What the application object of a class is; classes of one kind share one.
enum class ApplicationKind { None, Core, Gui };
bool registerTestClass(const char* className, TestClassFactory factory, ApplicationKind kind,
                       ApplicationFactory application);
}

#define KORVEL_REGISTER_TEST_CLASS(TestClass, kind, application)                                            \
    namespace                                                                                               \
    {                                                                                                       \
    [[maybe_unused]] const bool registered##TestClass = test_support::registerTestClass(                    \
        #TestClass, []() -> QObject* { return new TestClass; }, test_support::ApplicationKind::kind,        \
        application);                                                                                       \
    }

// As QTEST_GUILESS_MAIN.
#define KORVEL_TEST_CLASS(TestClass)                                                                        \
    KORVEL_REGISTER_TEST_CLASS(TestClass, Core, [](int& argc, char** argv) -> QCoreApplication* {           \
        return new QCoreApplication(argc, argv);                                                            \
    })

// As QTEST_APPLESS_MAIN.
#define KORVEL_APPLESS_TEST_CLASS(TestClass) KORVEL_REGISTER_TEST_CLASS(TestClass, None, nullptr)

// As QTEST_MAIN: the application object of the Qt libraries the program links.
#if defined(QT_WIDGETS_LIB)
#define KORVEL_TEST_GUI_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#define KORVEL_TEST_GUI_APPLICATION QGuiApplication
#else
#define KORVEL_TEST_GUI_APPLICATION QCoreApplication
#endif
#define KORVEL_GUI_TEST_CLASS(TestClass)                                                                    \
    KORVEL_REGISTER_TEST_CLASS(TestClass, Gui, [](int& argc, char** argv) -> QCoreApplication* {            \
        return new KORVEL_TEST_GUI_APPLICATION(argc, argv);                                                 \
    })
