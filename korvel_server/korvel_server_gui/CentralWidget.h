#pragma once

// The main window's central panel and the panel's only link to the server program: the launch
// form, "Clear log", "Settings" and "Start"/"Stop" above the output viewer. It checks and saves
// the form, runs korvel_server_app with the saved options (an argument list, never a shell),
// stops it with SIGTERM and a kill 2000 ms later, and starts it again 2000 ms after it ended on
// its own, unless it keeps ending right after its start. GUI thread only; stopping blocks the
// GUI thread for up to 2000 ms while the server quits.

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QWidget>

class FileSystemEntityLineEdit;
class GreenTimer;
class ListenHostComboBox;
class MButton;
class MLabel;
class MLineEdit;
class ProcessViewer;

class CentralWidget : public QWidget
{
public:
    // Ends that come this soon after a start, this many times in a row, stop the restarts.
    static constexpr qint64 QuickExitMillis = 5000;
    static constexpr int MaximumQuickExits = 3;
    static constexpr int RestartDelayMillis = 2000;
    static constexpr int StopWaitMillis = 2000;

    explicit CentralWidget(QWidget* parent = nullptr);
    ~CentralWidget() override;

    void start();
    void restart();
    bool validateMainOptions() const;
    void stop();

private:
    QStringList buildServerArguments() const;
    void saveLaunchSettings();
    void setRunningUi(bool running);
    void launch();
    void onStopRequested();
    void onProcessStarted();
    void onProcessStateChanged(QProcess::ProcessState state);
    void onProcessErrorOccurred(QProcess::ProcessError error);
    void onFormEdited();
    void onFormEditingFinished();
    void onSettingsClicked();

    QPointer<QProcess> m_process;
    MLabel* m_listenHostLabel = nullptr;
    ListenHostComboBox* m_listenHostComboBox = nullptr;
    MLabel* m_listenPortLabel = nullptr;
    MLineEdit* m_listenPortLineEdit = nullptr;
    MLabel* m_storageDirLabel = nullptr;
    FileSystemEntityLineEdit* m_storageDirLineEdit = nullptr;
    MLabel* m_otherOptionsLabel = nullptr;
    MLineEdit* m_otherOptionsLineEdit = nullptr;
    MButton* m_clearLogButton = nullptr;
    MButton* m_settingsButton = nullptr;
    MButton* m_startStopButton = nullptr;
    ProcessViewer* m_processViewer = nullptr;
    GreenTimer* m_restartTimer = nullptr;
    bool m_keepRunning = false;
    bool m_hasUnsavedEdits = false;
    // Since the running server's start; invalid while none has started.
    QElapsedTimer m_sinceStart;
    int m_quickExitCount = 0;
};
