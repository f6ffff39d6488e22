/*
 * Drives one QProcess from a form and lets the signals of that process drive the buttons and the
 * restarts. A start saves pending edits, checks the text in the fields and builds the arguments
 * from the saved settings, not from the fields. When the process ends, m_keepRunning decides what
 * follows: while it is set the end counts as unwanted and the restart timer is armed, otherwise
 * the form is unlocked. So a wanted stop has to clear the flag before it ends the process. The
 * quick exit count carries over from one automatic restart to the next and is reset by a start
 * from outside that cycle.
 */
#include "CentralWidget.h"

#include "FileSystemEntityLineEdit.h"
#include "ListenHostComboBox.h"
#include "ProcessViewer.h"
#include "ServerOptions.h"
#include "SettingsWidget.h"

#include <korvel_server_gui_core/Config.h>
#include <korvel_server_gui_core/PathUtil.h>
#include <qtaux_core/prime/GreenTimer.h>
#include <qtaux_core/startup_manager/StartupManager.h>
#include <qtaux_gui/buttons/InfoButton.h>
#include <qtaux_gui/buttons/MButton.h>
#include <qtaux_gui/buttons/MButtonStyleBase.h>
#include <qtaux_gui/icons/Glyphs.h>
#include <qtaux_gui/tools/ToolWidget.h>
#include <qtaux_gui/widgets/MLabel.h>
#include <qtaux_gui/widgets/MLineEdit.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QTimer>

CentralWidget::CentralWidget(QWidget* parent) : QWidget(parent)
{
    m_restartTimer = new GreenTimer(this);
    m_restartTimer->setSingleShot(true);
    m_restartTimer->setInterval(RestartDelayMillis);
    connect(m_restartTimer, &GreenTimer::timeout, this, &CentralWidget::restart);

    m_process = new QProcess(this);
    // Program and working directory are set once and serve each later launch; launch() replaces
    // only the arguments.
    m_process->setProgram(PathUtil::korvelServerAppPathName());
    m_process->setWorkingDirectory(PathUtil::korvelServerAppDirPath());
    connect(m_process, &QProcess::started, this, &CentralWidget::onProcessStarted);
    connect(m_process, &QProcess::stateChanged, this, &CentralWidget::onProcessStateChanged);
    connect(m_process, &QProcess::errorOccurred, this, &CentralWidget::onProcessErrorOccurred);

    // Stops the server while the event loop is being left. The destructor asks again, which then
    // finds the process already ended and returns without waiting, or covers a widget that is
    // destroyed earlier.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &CentralWidget::onStopRequested);

    m_listenHostLabel = new MLabel("Listen Host:", this);
    m_listenHostComboBox = new ListenHostComboBox(this);
    m_listenHostComboBox->setMinimumWidth(240);
    m_listenPortLabel = new MLabel("Port:", this);
    m_listenPortLineEdit = new MLineEdit(this);
    m_listenPortLineEdit->setFixedWidth(100);
    m_storageDirLabel = new MLabel("Storage Directory:", this);
    m_storageDirLineEdit = new FileSystemEntityLineEdit(true, this);
    m_otherOptionsLabel = new MLabel("Other Options:", this);
    m_otherOptionsLineEdit = new MLineEdit(this);
    m_clearLogButton = new MButton(Glyphs::broom(), "Clear log", this);
    m_clearLogButton->setButtonStyle(MButtonStyleLight::instance());
    // Tab focus alone means that a mouse click does not take the focus from a field being edited,
    // so that field may not report editingFinished before the click is handled. launch() therefore
    // saves pending edits itself.
    m_clearLogButton->setFocusPolicy(Qt::TabFocus);
    m_settingsButton = new MButton(Glyphs::settings(), "Settings", this);
    m_settingsButton->setButtonStyle(MButtonStyleLight::instance());
    m_settingsButton->setFocusPolicy(Qt::TabFocus);
    m_startStopButton = new MButton(this);
    m_startStopButton->setFocusPolicy(Qt::TabFocus);
    m_processViewer = new ProcessViewer(this);
    m_processViewer->setFocusPolicy(Qt::NoFocus);
    m_processViewer->setProcess(m_process);
    m_listenHostComboBox->setObjectName("listenHost");
    m_listenPortLineEdit->setObjectName("listenPort");
    m_storageDirLineEdit->setObjectName("storageDir");
    m_otherOptionsLineEdit->setObjectName("otherOptions");

    // The fields are filled before their change signals are connected; otherwise loading the saved
    // values would itself mark the form as edited.
    const ServerLaunchConfig& launchConfig = Config::global()->serverLaunchConfig();
    m_listenHostComboBox->setEditText(launchConfig.m_listenHost);
    m_listenPortLineEdit->setText(QString::number(launchConfig.m_listenPort));
    m_storageDirLineEdit->setText(launchConfig.m_storageDir);
    m_otherOptionsLineEdit->setText(launchConfig.m_otherOptions);

    connect(m_listenHostComboBox, &QComboBox::editTextChanged, this, &CentralWidget::onFormEdited);
    for (QLineEdit* field : {static_cast<QLineEdit*>(m_listenPortLineEdit), static_cast<QLineEdit*>(m_storageDirLineEdit),
                             static_cast<QLineEdit*>(m_otherOptionsLineEdit)})
        connect(field, &QLineEdit::textChanged, this, &CentralWidget::onFormEdited);
    // A combo box has no editingFinished signal of its own, so the one of its inner line edit is
    // used.
    for (QLineEdit* field : {m_listenHostComboBox->lineEdit(), static_cast<QLineEdit*>(m_listenPortLineEdit),
                             static_cast<QLineEdit*>(m_storageDirLineEdit),
                             static_cast<QLineEdit*>(m_otherOptionsLineEdit)})
        connect(field, &QLineEdit::editingFinished, this, &CentralWidget::onFormEditingFinished);
    connect(m_clearLogButton, &QAbstractButton::clicked, m_processViewer, &QTextEdit::clear);
    connect(m_settingsButton, &QAbstractButton::clicked, this, &CentralWidget::onSettingsClicked);

    auto* layout = new QGridLayout(this);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    layout->addWidget(m_listenHostLabel, 0, 0, right);
    layout->addWidget(m_listenHostComboBox, 0, 1, Qt::AlignVCenter);
    layout->addWidget(m_listenPortLabel, 0, 2, Qt::AlignVCenter);
    layout->addWidget(m_listenPortLineEdit, 0, 3, Qt::AlignVCenter);
    layout->addWidget(new InfoButton("The Listen Host and Port together represent a unique identifier for the Korvel "
                                     "server on the network. Korvel client must use the same values to connect to "
                                     "the Korvel server.",
                                     this),
                      0, 4, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_clearLogButton, 0, 5, right);
    layout->addWidget(m_settingsButton, 0, 6, Qt::AlignVCenter);
    layout->addWidget(m_startStopButton, 0, 7, Qt::AlignVCenter);
    layout->addWidget(m_storageDirLabel, 1, 0, right);
    layout->addWidget(m_storageDirLineEdit, 1, 1, 1, 7, Qt::AlignVCenter);
    layout->addWidget(new InfoButton("The Storage Directory contains the message history database and attachment "
                                     "files. This location must be writable.",
                                     this),
                      1, 8, Qt::AlignVCenter);
    layout->addWidget(m_otherOptionsLabel, 2, 0, right);
    layout->addWidget(m_otherOptionsLineEdit, 2, 1, 1, 7, Qt::AlignVCenter);
    layout->addWidget(
        new InfoButton("The Korvel server has optional command line arguments that you can enter here.", this), 2, 8,
        Qt::AlignVCenter);
    layout->addWidget(m_processViewer, 3, 0, 1, 9);
    // Row 3 and column 4 take the spare room: the log viewer grows in height, and the gap after
    // the first info button keeps the three buttons at the right.
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(4, 1);

    // Gives the start button its first text and its first click handler; until here it has
    // neither.
    setRunningUi(false);

    // The zero timer puts the start off until control is back in the event loop, after this
    // constructor has finished.
    if (Config::global()->generalConfig().m_startAtSystemStartup && StartupManager::isAutostartLaunch())
        QTimer::singleShot(0, this, &CentralWidget::start);
}

// The child widgets and the process still exist while this body runs, because QObject deletes
// children later, in the base destructor. The stop may therefore still use the button, the timer
// and the fields.
CentralWidget::~CentralWidget()
{
    onStopRequested();
}

// Clears the quick exit count, so a user who presses "Start" after the restarts were given up gets
// the full number of tries again.
void CentralWidget::start()
{
    m_quickExitCount = 0;
    launch();
}

// Reached from the restart timer. It leaves the quick exit count alone; resetting it here would
// let a server that keeps failing restart without end.
void CentralWidget::restart()
{
    if (!m_keepRunning)
        return;
    qDebug() << "Restarting...";
    launch();
}

void CentralWidget::launch()
{
    // Starting counts as busy too, and so does a killed server whose end has not been noticed yet.
    if (m_process->state() != QProcess::NotRunning)
    {
        qDebug() << "Server is already started.";
        return;
    }
    // Must come before buildServerArguments(), which reads the saved settings; without it the
    // server would run with the values from before the last edit.
    if (m_hasUnsavedEdits)
    {
        saveLaunchSettings();
        m_hasUnsavedEdits = false;
    }
    if (!validateMainOptions())
        return;
    const QStringList arguments = buildServerArguments();
    if (ServerOptions::splitOtherOptions(Config::global()->serverLaunchConfig().m_otherOptions)
            .contains(QRegularExpression("^--password(=|$)")))
        qWarning() << "The --password option is stored in the settings in the clear and visible in the process list.";
    qInfo() << "Starting server with options:" << ServerOptions::displayText(arguments);
    // Set before start(), because a failure can be reported from within that call. The error
    // handler clears the flag, and setting it afterwards would undo that.
    m_keepRunning = true;
    m_process->setArguments(arguments);
    m_process->start();
}

// Tests the text in the fields, which for the port may differ from what is saved. It stops at the
// first problem and logs that one alone.
bool CentralWidget::validateMainOptions() const
{
    const QString host = m_listenHostComboBox->currentText().trimmed();
    const QString port = m_listenPortLineEdit->text().trimmed();
    const QString storageDir = m_storageDirLineEdit->text().trimmed();
    if (host.isEmpty())
    {
        qCritical() << "Listen host is not specified.";
        return false;
    }
    if (!ServerOptions::isValidListenHost(host))
    {
        qCritical() << "Invalid listen host ip address:" << host;
        return false;
    }
    if (port.isEmpty())
    {
        qCritical() << "Listen port is not specified.";
        return false;
    }
    bool isNumber = false;
    // Base 10 refuses "0x50", and "-1" fails to parse as unsigned. "65536" does parse and is
    // caught by the range test.
    const uint portNumber = port.toUInt(&isNumber, 10);
    if (!isNumber || portNumber == 0 || portNumber > 65535)
    {
        qCritical() << "Invalid port:" << port;
        return false;
    }
    if (storageDir.isEmpty())
    {
        qCritical() << "Storage directory is not specified.";
        return false;
    }
    // A path that does not exist yet passes; only an existing entry of another kind is refused.
    const QFileInfo storage(storageDir);
    if (storage.exists() && !storage.isDir())
    {
        qCritical() << "Specified storage directory is not a directory:" << storageDir;
        return false;
    }
    return true;
}

// Ends the process but leaves m_keepRunning as it is. If the caller has not cleared the flag, the
// end is treated like an exit of the server's own and a restart follows.
void CentralWidget::stop()
{
    // A process still starting is given time to come up or fail first, so that the state tested
    // next is a settled one. This wait adds to the one after terminate().
    if (m_process->state() == QProcess::Starting)
        m_process->waitForStarted(StopWaitMillis);
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    // The state change handler can run inside this wait. After kill() nothing waits, and the end
    // is reported later through the event loop.
    if (!m_process->waitForFinished(StopWaitMillis))
        m_process->kill();
}

QStringList CentralWidget::buildServerArguments() const
{
    const ServerLaunchConfig& config = Config::global()->serverLaunchConfig();
    return QStringList{"--listen", config.m_listenHost + ':' + QString::number(config.m_listenPort), "--storage-dir",
                       config.m_storageDir} +
           ServerOptions::splitOtherOptions(config.m_otherOptions);
}

void CentralWidget::saveLaunchSettings()
{
    ServerLaunchConfig config;
    config.m_listenHost = m_listenHostComboBox->currentText().trimmed().toLower();
    bool isPort = false;
    // Parsing alone is not enough: 65537 is a valid uint but would become 1 in the quint16, so the
    // range is tested before the cast.
    const uint port = m_listenPortLineEdit->text().trimmed().toUInt(&isPort, 10);
    // Text that is no port keeps the saved one; the start check refuses the text itself.
    config.m_listenPort = isPort && port >= 1 && port <= 65535 ? quint16(port)
                                                             : Config::global()->serverLaunchConfig().m_listenPort;
    config.m_storageDir = m_storageDirLineEdit->text().trimmed();
    config.m_otherOptions = m_otherOptionsLineEdit->text().trimmed();
    Config::global()->updateCommonConfigSection(config);
}

void CentralWidget::setRunningUi(bool running)
{
    for (QWidget* field : {static_cast<QWidget*>(m_listenHostComboBox), static_cast<QWidget*>(m_listenPortLineEdit),
                           static_cast<QWidget*>(m_storageDirLineEdit), static_cast<QWidget*>(m_otherOptionsLineEdit)})
        field->setEnabled(!running);
    m_startStopButton->setText(running ? "Stop" : "Start");
    // The button serves both actions, so the old handler has to go first; otherwise one click
    // would start and stop. This removes every clicked connection from the button to this widget.
    disconnect(m_startStopButton, &QAbstractButton::clicked, this, nullptr);
    if (running)
        connect(m_startStopButton, &QAbstractButton::clicked, this, &CentralWidget::onStopRequested,
                Qt::UniqueConnection);
    else
        connect(m_startStopButton, &QAbstractButton::clicked, this, &CentralWidget::start, Qt::UniqueConnection);
}

// The flag is cleared and the timer stopped before stop(), since the end of the process can be
// signalled while stop() waits and would otherwise arm a restart. With no process running, this
// cancels a restart that is still pending.
void CentralWidget::onStopRequested()
{
    m_keepRunning = false;
    m_restartTimer->stop();
    setRunningUi(false);
    stop();
}

void CentralWidget::onProcessStarted()
{
    m_sinceStart.start();
}

void CentralWidget::onProcessStateChanged(QProcess::ProcessState state)
{
    if (state == QProcess::Starting)
    {
        setRunningUi(true);
        return;
    }
    if (state != QProcess::NotRunning)
        return;
    // The clock is valid only if started() was signalled, so a launch that never came up is not a
    // quick exit. An end after exactly 5000 ms is not one either.
    const bool endedQuickly = m_sinceStart.isValid() && m_sinceStart.elapsed() < QuickExitMillis;
    m_sinceStart.invalidate();
    if (!m_keepRunning)
    {
        setRunningUi(false);
        return;
    }
    // Ends after 1, 2 and 3 seconds count 1, 2, 3 and the third stops the restarts; an end after 6
    // seconds in between sets the count back to 0. The exit code plays no part.
    m_quickExitCount = endedQuickly ? m_quickExitCount + 1 : 0;
    if (m_quickExitCount >= MaximumQuickExits)
    {
        qCritical() << "Server exits right after start; automatic restart stopped.";
        m_keepRunning = false;
        m_restartTimer->stop();
        setRunningUi(false);
        return;
    }
    // The form stays locked and the button keeps saying "Stop" during the delay, which lets the
    // user call off the coming restart.
    if (!m_restartTimer->isActive())
        m_restartTimer->start();
}

// Only a failed start is handled here; a crash also changes the state to NotRunning and is dealt
// with there. If that state change came before this error, it has already armed the timer, hence
// the stop() on it.
void CentralWidget::onProcessErrorOccurred(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return;
    m_keepRunning = false;
    m_restartTimer->stop();
    setRunningUi(false);
}

void CentralWidget::onSettingsClicked()
{
    // The tool is created anew on each click as a child of this panel, and it is the parent of the
    // settings widget it shows.
    auto* tool = new ToolWidget(this);
    tool->setShowAsWindow(false);
    tool->setSaveWindowGeometry(false);
    tool->setMaximized(false);
    tool->setTitleBarVisible(true);
    tool->setUndockable(false);
    tool->setWidget(new SettingsWidget(tool));
    tool->showTool();
}

void CentralWidget::onFormEdited()
{
    m_hasUnsavedEdits = true;
}

void CentralWidget::onFormEditingFinished()
{
    // Leaving a field also signals this when nothing was typed; the flag spares the settings store
    // a needless update.
    if (!m_hasUnsavedEdits)
        return;
    saveLaunchSettings();
    m_hasUnsavedEdits = false;
}
