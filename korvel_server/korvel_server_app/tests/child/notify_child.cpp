// The server program with three events queued once its start-up is complete: one stores the user
// "kept", one stores "ghost" and then throws a StorageException, one quits. The test checks that
// the exception became one log line, that the loop went on to quit with 0, and that only "ghost"
// is missing from the database afterwards. With NOTIFY_CHILD_THROWS=other the second event throws
// a std::runtime_error instead, which leaves the event loop.
//
// It also logs "The event loop runs." from a zero timer queued right after the application is
// built, so that a test sees what of the start-up comes after the loop's first turn.
#include <korvel_server_app/KorvelServerApp.h>

#include <engine/Engine.h>
#include <engine/UserEngine.h>

#include <persistent_data_entities/User.h>

#include <storage/StorageException.h>

#include <qtaux_core/misc/PrivateFiles.h>

#include <QDebug>
#include <QTimer>

#include <stdexcept>

namespace
{
void createUser(Engine* engine, const QString& name)
{
    UserEngine* users = engine->userEngine();
    users->createUser(User(users->nextUserId(), name, QStringLiteral("unusable"), UserStatus::Active, false, UserProperties(), 1, 1));
}
}

int main(int argc, char** argv)
{
    PrivateFiles::restrictNewFiles();
    KorvelServerApp application(argc, argv);
    QTimer::singleShot(0, &application, [] { qInfo().noquote() << "The event loop runs."; });
    QObject::connect(&application, &KorvelServerApp::running, &application, [&application] {
        Engine* engine = application.findChild<Engine*>();
        if (!engine) {
            QCoreApplication::exit(3);
            return;
        }
        QTimer::singleShot(0, &application, [engine] { createUser(engine, QStringLiteral("kept")); });
        QTimer::singleShot(0, &application, [engine] {
            createUser(engine, QStringLiteral("ghost"));
            if (qEnvironmentVariable("NOTIFY_CHILD_THROWS") == QLatin1String("other"))
                throw std::runtime_error("not a storage failure");
            throw StorageException(QStringLiteral("notify_child::main:40"), QStringLiteral("simulated failure"));
        });
        QTimer::singleShot(0, &application, [] { QCoreApplication::quit(); });
    });
    return KorvelServerApp::runMonitored([] { return QCoreApplication::exec(); });
}
