/*
 * Turns the program's arguments into checked settings, or ends the process with a message. The
 * constructor does all of it in a fixed order: it takes out the cloud switch, registers the
 * options, builds the help text, parses, and only then reads and checks the values. The helpers
 * above it exit on bad input, so a constructed object has passed these checks. The HTTP and hold
 * limits are tried out on throwaway bounds and kept as text; holdBounds() later builds the real
 * hold bounds from that text.
 */
#include "CommandLineArgs.h"

#include <korvel_server_app/StandardInputPassword.h>

#include <http_request_processor/WebBodyBounds.h>

#include <qtaux_core/input_validators/PasswordInputValidator.h>
#include <qtaux_core/input_validators/UserNameInputValidator.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>

#include <cstdio>
#include <cstdlib>

namespace
{
const QString kCrLf = QStringLiteral("\r\n");

// Does not return, so callers may go on as if the value were good. std::exit() does not unwind the
// stack: destructors of the callers' local objects are not run.
[[noreturn]] void refuse(const QString& message)
{
    qCritical() << message;
    std::exit(1);
}

// Builds for instance "The '--listen' option is required." The ending brings its own leading
// space.
QString requiredMessage(const QCommandLineOption& option, const QString& ending)
{
    return QStringLiteral("The ") + CommandLineArgs::quotedOptionName(option) + ending;
}

// For options that have no fallback: an absent one and an empty one are refused alike. A malformed
// value is answered with the option's value name as the expected format, so that name has to
// describe the format, as HOST:PORT does.
HostPort hostPortOrRefuse(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QString value = parser.value(option);
    if (value.isEmpty())
        refuse(requiredMessage(option, QStringLiteral(" option is required.")));
    const HostPort hostPort = HostPort::fromString(value);
    if (hostPort.isNull()) {
        refuse(QStringLiteral("Invalid ") + CommandLineArgs::quotedOptionName(option) + QStringLiteral(" option. ")
               + option.valueName() + QStringLiteral(" format is expected."));
    }
    return hostPort;
}

// An absent or empty option keeps `*target`.
void readNumberOrRefuse(const QCommandLineParser& parser, const QCommandLineOption& option, qint32* target)
{
    const QString value = parser.value(option);
    if (value.isEmpty())
        return;
    bool ok = false;
    // Plain decimal only. Text, a fraction or a number beyond 32 bits, such as 3000000000, clears
    // `ok` and is refused. Zero and negative numbers pass; readCountOrRefuse() is the one that
    // stops them.
    const int number = value.toInt(&ok, 10);
    if (!ok)
        refuse(requiredMessage(option, QStringLiteral(" option is invalid.")));
    *target = number;
}

// As readNumberOrRefuse, for a count that must be at least 1.
void readCountOrRefuse(const QCommandLineParser& parser, const QCommandLineOption& option, qint32* target)
{
    // Works on a copy that starts with the current value, so the default is kept when the option
    // is absent and goes through the same check. "0" is read as a number but then refused.
    qint32 count = *target;
    readNumberOrRefuse(parser, option, &count);
    if (count < 1)
        refuse(requiredMessage(option, QStringLiteral(" option is invalid.")));
    *target = count;
}
}

// Needs the application object to exist, as the arguments come from it. It returns only if
// everything was accepted; help, version and errors all end the process in here.
CommandLineArgs::CommandLineArgs(const QCoreApplication& application)
{
    // A copy, edited below before the parser sees it.
    QStringList arguments = application.arguments();
    // Has to be known before the options are registered, since it decides which ones there are. It
    // is never registered itself, so left in the list it would be refused as unknown; removed
    // here, it may stand anywhere and be repeated.
    m_cloud = arguments.removeAll(QStringLiteral("--cloud")) > 0;
    // Qt registers "-?" as a help option on Windows only.
    for (QString& argument : arguments) {
        if (argument == QLatin1String("-?"))
            argument = QStringLiteral("--help");
    }

    QCommandLineParser parser;
    // Makes "-listen" mean the same as "--listen". By default the parser would read it as the
    // separate letters l, i, s and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();

    const QCommandLineOption listenOption(QStringLiteral("listen"),
        QStringLiteral("Causes the Korvel Server to listen on the interface specified by HOST:PORT."),
        QStringLiteral("HOST:PORT"));
    // With a default value the option is never empty just because it was left out. Only an
    // explicitly empty value reaches the refusal further down.
    const QCommandLineOption storageDirOption(QStringLiteral("storage-dir"),
        QStringLiteral("The directory where Korvel Server will keep database and attachments."),
        QStringLiteral("STORAGE_DIR"), QStringLiteral("./storage"));
    const QCommandLineOption createAdminOption(QStringLiteral("create-admin"),
        QStringLiteral("Create a new user with administrator rights."));
    const QCommandLineOption changePasswordOption(QStringLiteral("change-password"),
        QStringLiteral("Change the password of an existing user."));
    const QString createOrChange = quotedOptionName(createAdminOption) + QStringLiteral(" or ")
            + quotedOptionName(changePasswordOption);
    // The validator is made only for its hint text. The name given on the command line is not run
    // through it in this constructor.
    const QCommandLineOption userNameOption(QStringLiteral("username"),
        QStringLiteral("Specifies username for ") + createOrChange + QStringLiteral(" option. ")
                + UserNameInputValidator().hintText(),
        QStringLiteral("USER_NAME"));
    const QCommandLineOption passwordOption(QStringLiteral("password"),
        QStringLiteral("Specifies password for ") + createOrChange + QStringLiteral(" option ")
                + PasswordInputValidator(1).hintText(),
        QStringLiteral("USER_PASSWORD"));
    const QCommandLineOption controlServerOption(QStringLiteral("control-server"),
        QStringLiteral("Causes the Korvel Server to connect to Control Server on HOST:PORT when run in daemon mode."),
        QStringLiteral("HOST:PORT"));
    const QCommandLineOption idleTimeoutOption(QStringLiteral("idle-timeout-in-sec"),
        QStringLiteral("Causes the Korvel Server to quit if not connections for specified seconds."),
        QStringLiteral("IDLE_TIMEOUT"));
    // The default in this text is written by hand, as is the one for mobile sessions below, so it
    // has to be changed together with the member's initial value.
    const QCommandLineOption webApiSessionTimeoutOption(QStringLiteral("web-api-session-timeout"),
        QStringLiteral("Specifies the time, in seconds, between web-api client requests before the server will "
                       "invalidate the user session. Default value is 1800."),
        QStringLiteral("T"));
    const QCommandLineOption mobileSessionTimeoutOption(QStringLiteral("mobile-session-timeout"),
        QStringLiteral("Specifies the time, in seconds, between mobile client logins before the server will "
                       "invalidate the user session. Default value is 604800."),
        QStringLiteral("T"));
    QCommandLineOption testDataFillerConfigOption(QStringLiteral("test-data-filler-config"),
        QStringLiteral("Specifies the path to the configuration file for filling the database with test data."),
        QStringLiteral("TEST_DATA_DIR"));
    // Still accepted on the command line, just not listed by --help. This call is why the option
    // is not const like its neighbours.
    testDataFillerConfigOption.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption webRootDirOption(QStringLiteral("web-root-dir"),
        QStringLiteral("Specifies the path to the directory containing static web resources."),
        QStringLiteral("WEB_ROOT_DIR"));
    const QCommandLineOption logDirOption(QStringLiteral("log-dir"),
        QStringLiteral("The directory where Korvel Server will keep logs. Specifying this option enables log write "
                       "to a file."),
        QStringLiteral("LOGS_DIR"));
    const QCommandLineOption extraCaCertificatesOption(QStringLiteral("extra-ca-certificates"),
        QStringLiteral("A file of PEM or DER CA certificates that outside servers (SMTP, LDAP, push, control) may be "
                       "signed by, besides the system's. May be given more than once."),
        QStringLiteral("FILE"));
    // The number comes from the member that holds the default, so the help follows it. This works
    // because the member is not overwritten until the end of the constructor.
    const QCommandLineOption maxConnectionsPerAddressOption(QStringLiteral("max-connections-per-address"),
        QStringLiteral("The most connections one client address (an IPv6 /64) may have open; further ones are closed "
                       "at once. Default value is %1.").arg(m_maxConnectionsPerAddress),
        QStringLiteral("N"));
    const QCommandLineOption maxConnectionsOption(QStringLiteral("max-connections"),
        QStringLiteral("The most connections all clients together may have open; further ones are closed at once. "
                       "Default value is %1.").arg(m_maxConnections),
        QStringLiteral("N"));

    parser.addOption(listenOption);
    parser.addOption(storageDirOption);
    parser.addOption(createAdminOption);
    parser.addOption(changePasswordOption);
    parser.addOption(userNameOption);
    parser.addOption(passwordOption);
    // Without the cloud switch these two stay unknown to the parser: they are missing from the
    // help, and giving one is an error.
    if (m_cloud) {
        parser.addOption(controlServerOption);
        parser.addOption(idleTimeoutOption);
    }
    parser.addOption(webApiSessionTimeoutOption);
    parser.addOption(mobileSessionTimeoutOption);
    parser.addOption(testDataFillerConfigOption);
    parser.addOption(webRootDirOption);
    parser.addOption(logDirOption);
    parser.addOption(extraCaCertificatesOption);
    // The list of names and defaults is taken from the bounds class, so a bound added there shows
    // up here by itself.
    const QCommandLineOption httpLimitOption(QStringLiteral("http-limit"),
        QStringLiteral("Changes a bound on HTTP request bodies, NAME=VALUE; may be given more than once. The "
                       "names and their defaults: ") + WebBodyBounds::describe() + QStringLiteral("."),
        QStringLiteral("NAME=VALUE"));
    parser.addOption(httpLimitOption);
    const QCommandLineOption holdLimitOption(QStringLiteral("hold-limit"),
        QStringLiteral("Changes a bound on the memory clients make the server hold (what waits to be read, handled "
                       "or written), NAME=VALUE with VALUE in bytes or with a K, M or G after it; may be given more "
                       "than once. A connection over a bound is not read from, and closed once it has stayed over "
                       "for the grace period. The names and their defaults: ") + ClientLedgerBounds::describe()
            + QStringLiteral("."),
        QStringLiteral("NAME=VALUE"));
    parser.addOption(holdLimitOption);
    parser.addOption(maxConnectionsPerAddressOption);
    parser.addOption(maxConnectionsOption);

    const QString listenExample = QStringLiteral("127.0.0.1:7777");
    // Has to be set before any of the calls below that may print the help.
    parser.setApplicationDescription(
        kCrLf + QStringLiteral("The Korvel Server is the server-side part of Korvel Corporate Messenger")
        + appendExamplesToHelp(QStringLiteral("in minimal configuration"), {{listenOption, listenExample}})
        + appendExamplesToHelp(QStringLiteral("set server storage directory"),
                               {{listenOption, listenExample}, {storageDirOption, storageDirOption.defaultValues().first()}})
        + appendExamplesToHelp(QStringLiteral("create a new user with administrator rights"),
                               {{listenOption, listenExample},
                                {createAdminOption, QString()},
                                {userNameOption, QStringLiteral("admin")},
                                {passwordOption, QStringLiteral("plover")}})
        + appendExamplesToHelp(QStringLiteral("change the password of an existing user"),
                               {{listenOption, listenExample},
                                {changePasswordOption, QString()},
                                {userNameOption, QStringLiteral("admin")},
                                {passwordOption, QStringLiteral("plover")}}));

    // Only the program name is left. The cloud switch is already removed, so giving it alone ends
    // here too. showHelp() exits, here with code 1, since the server can't start without options.
    if (arguments.size() < 2)
        parser.showHelp(1);
    // Parsing is tried first so that an error gets the hint about --help. process() would report
    // it on its own and exit without that hint.
    if (!parser.parse(arguments)) {
        // The form QCommandLineParser::process prints, with a word on where the options are listed.
        std::fprintf(stderr, "%s: %s\nTry '--help' for the list of options.\n",
                     qPrintable(QCoreApplication::applicationName()), qPrintable(parser.errorText()));
        std::exit(1);
    }
    // Parses the same list again, now known to be good, and acts on --help and --version, which
    // exit here. It stands before the checks of required options so that both work without
    // --listen.
    parser.process(arguments);

    m_listen = hostPortOrRefuse(parser, listenOption);

    m_storageDir = parser.value(storageDirOption);
    if (m_storageDir.isEmpty())
        refuse(requiredMessage(storageDirOption, QStringLiteral(" option is required.")));

    m_createAdmin = parser.isSet(createAdminOption);
    m_changePassword = parser.isSet(changePasswordOption);
    m_userName = parser.value(userNameOption);
    m_password = parser.value(passwordOption);
    if (m_createAdmin || m_changePassword) {
        // Checked before the password is asked for, so nobody types one for a call that is refused
        // anyway.
        if (m_createAdmin && m_changePassword) {
            refuse(QStringLiteral("The options ") + quotedOptionName(createAdminOption) + QStringLiteral(" and ")
                   + quotedOptionName(changePasswordOption) + QStringLiteral(" can't be used simultaneously."));
        }
        if (m_userName.isEmpty()) {
            refuse(requiredMessage(userNameOption, m_createAdmin
                                       ? QStringLiteral(" option is required to create new user with admin rights.")
                                       : QStringLiteral(" option is required to change user password.")));
        }
        // Depends on whether the option was given, not on whether it is empty: an explicitly empty
        // password does not fall back to standard input but is refused below. Without either of
        // the two user options, standard input is not read at all.
        if (!parser.isSet(passwordOption))
            m_password = StandardInputPassword::read();
        if (m_password.isEmpty()) {
            refuse(requiredMessage(passwordOption, m_createAdmin
                                       ? QStringLiteral(" option is required to create new user with admin rights.")
                                       : QStringLiteral(" option is required to update user password.")));
        }
    }

    // Asked only where the options were registered. Outside this mode the parser would not know
    // them, the value would come back empty, and every start would be refused.
    if (m_cloud) {
        m_controlServer = hostPortOrRefuse(parser, controlServerOption);
        readNumberOrRefuse(parser, idleTimeoutOption, &m_idleTimeoutInSec);
    }
    // Both timeouts keep the member's initial value when the option is absent or empty.
    readNumberOrRefuse(parser, webApiSessionTimeoutOption, &m_webApiSessionTimeout);
    readNumberOrRefuse(parser, mobileSessionTimeoutOption, &m_mobileSessionTimeout);

    m_testDataFillerConfig = parser.value(testDataFillerConfigOption);
    m_webRootDir = parser.value(webRootDirOption);
    m_logDir = parser.value(logDirOption);
    // values() returns every occurrence in the order given, where value() would return only the
    // last.
    m_extraCaCertificates = parser.values(extraCaCertificatesOption);
    m_httpLimits = parser.values(httpLimitOption);
    QString httpLimitError;
    // The bounds object is a temporary that only tests the text, so a wrong name or value is
    // reported at the start and not when the limits are first applied. What is kept is the list of
    // strings.
    if (!WebBodyBounds().setAll(m_httpLimits, &httpLimitError))
        refuse(QStringLiteral("Invalid ") + quotedOptionName(httpLimitOption) + QStringLiteral(" option. ") + httpLimitError);
    m_holdLimits = parser.values(holdLimitOption);
    QString holdLimitError;
    if (!ClientLedgerBounds().setAll(m_holdLimits, &holdLimitError))
        refuse(QStringLiteral("Invalid ") + quotedOptionName(holdLimitOption) + QStringLiteral(" option. ") + holdLimitError);
    // Read last, after the help text above has shown the untouched defaults.
    readCountOrRefuse(parser, maxConnectionsPerAddressOption, &m_maxConnectionsPerAddress);
    readCountOrRefuse(parser, maxConnectionsOption, &m_maxConnections);
}

// Builds new bounds on each call: the defaults, changed by the entries of the option in their
// order.
ClientLedgerBounds CommandLineArgs::holdBounds() const
{
    ClientLedgerBounds bounds;
    QString checkedAtStart;
    // The result is not looked at, because the constructor has already put the same list through
    // setAll() and exited if it failed. The string is there only because the call takes one. Code
    // that changes m_holdLimits after construction would break this.
    bounds.setAll(m_holdLimits, &checkedAtStart);
    return bounds;
}

QString CommandLineArgs::quotedOptionName(const QCommandLineOption& option)
{
    // Uses the first name the option was made with, giving for instance '--listen'. The options
    // here have one name each.
    return QStringLiteral("'--") + option.names().first() + QStringLiteral("'");
}

// Returns one example block for the help text; the caller joins the blocks. Each begins with a
// blank line and a title, followed by the command itself.
QString CommandLineArgs::appendExamplesToHelp(const QString& title,
                                              const QList<QPair<QCommandLineOption, QString>>& optionsAndValues)
{
    const QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program as it was called, so the example can be copied as it
    // stands.
    QString text = kCrLf + kCrLf + QStringLiteral("Example (") + title + QStringLiteral("):") + kCrLf
            + QStringLiteral("  ") + (arguments.isEmpty() ? QString() : arguments.first());
    for (const auto& [option, value] : optionsAndValues) {
        // An option without a value already leaves a space at the end, so none is added:
        // {create-admin, ""} followed by {username, "admin"} gives "--create-admin --username
        // admin" with single spaces.
        if (!text.endsWith(u' '))
            text += u' ';
        text += QStringLiteral("--") + option.names().first() + u' ' + value;
    }
    return text;
}
