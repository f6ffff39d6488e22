// The built panel as a real window on an X server of its own (Xvfb, 1280 x 1024 at 96 DPI, and a
// second one 800 pixels high), looked at through screenshots of the whole screen (ImageMagick's
// import) and the X server's window tree; some cases run openbox as the window manager. The
// screenshots stay in the build folder for a person to look at.

#include <test_support/TestMain.h>

#include <korvel_server_gui/CrashReportLauncher.h>
#include <korvel_server_gui/CrashReportViewer.h>

#include <application_logger/ApplicationLogger.h>
#include <korvel_server_gui_core/Config.h>
#include <korvel_server_gui_core/PathUtil.h>
#include <qtaux_core/single_instance_app_guard/SingleApplicationInstanceGuardImpl.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <xcb/xcb.h>

namespace
{
// Upper limit for one wait on a program, a window or a file. The waits poll and return as soon as
// their condition holds, so the long limit costs time only when something fails.
constexpr int kPanelWaitMillis = 30000;
// Compared with the instance part of WM_CLASS, which tells the panel's windows from those of
// openbox, trayer or ImageMagick's display on the same screen.
const QString kPanelClass = "korvel_server_gui";

// Writes its pid and runs until SIGTERM, idle in a waited-for sleep that the signal interrupts.
const char* const kRunningStub = R"SH(#!/bin/sh
echo $$ > "$0.pid"
trap 'kill $! 2>/dev/null; exit 0' TERM
while :; do sleep 1 & wait $!; done
)SH";
// Crashes at once.
const char* const kCrashingStub = "#!/bin/sh\nkill -SEGV $$\n";

// A snapshot of one window at the moment it was looked at; it does not follow later moves or
// closes, so a case that wants the present state has to look again.
struct XWindow
{
    // Zero is XCB_NONE, which no real window has, so the wait functions return a default XWindow
    // for "not found" and callers test the id.
    xcb_window_t id = 0;
    QString instance;
    QString title;
    QRect geometry; // on the screen
    // True only if the window and all its ancestors are mapped. A window inside an unmapped frame
    // therefore counts as hidden, even if it is mapped itself.
    bool viewable = false;
};

// An X server of the test's own, and a connection to it for looking at its windows.
class TestDisplay
{
public:
    explicit TestDisplay(const QSize& size = QSize(1280, 1024)) : m_size(size) {}

    // Has to succeed before any other method is used, since they all rely on the name, the
    // connection or the root window set here. On false the destructor still cleans up whatever was
    // started.
    bool start()
    {
        // -displayfd: the server picks a free display and writes its number to our pipe.
        const QString screen = QString("%1x%2x24").arg(m_size.width()).arg(m_size.height());
        // Descriptor 1 is the server's standard output, which QProcess reads below. The fixed 96
        // DPI keeps text the same size in pixels on every machine, and the pixel limits in the
        // cases depend on that.
        m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", screen, "-dpi", "96", "-nolisten", "tcp"});
        if (!m_server.waitForStarted())
            return false;
        // The wait also ends when the server dies, for example on a bad argument, so a failure
        // shows at once and not after 30 seconds. The second canReadLine then tells a printed
        // number from a death.
        if (!QTest::qWaitFor([this] { return m_server.canReadLine() || m_server.state() != QProcess::Running; },
                             kPanelWaitMillis) ||
            !m_server.canReadLine())
            return false;
        // A line "99\n" becomes ":99", the form that DISPLAY and xcb_connect take.
        m_name = ":" + QString::fromLatin1(m_server.readLine().trimmed());
        m_connection = xcb_connect(m_name.toLatin1().constData(), nullptr);
        // xcb_connect returns a connection object even when it fails, so a null test would miss
        // the failure. That object has to be released with xcb_disconnect too, which the
        // destructor does.
        if (xcb_connection_has_error(m_connection))
            return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        return true;
    }

    ~TestDisplay()
    {
        // The connection is closed while its server still runs. It is null if start failed before
        // connecting.
        if (m_connection)
            xcb_disconnect(m_connection);
        m_server.terminate();
        // Waiting here keeps the QProcess from being destroyed while its program still runs, and
        // frees the display before the next one is started.
        m_server.waitForFinished();
    }

    QString name() const { return m_name; }
    QRect screenRect() const { return QRect(QPoint(0, 0), m_size); }

    // The windows directly below the root, bottom of the stack first.
    QList<XWindow> topLevelWindows() { return childrenOf(m_root, false); }
    // Every window of the panel's program, at any depth.
    QList<XWindow> panelWindowsAnywhere() { return childrenOf(m_root, true); }

    // Under a window manager the panel's windows sit inside its frames, not below the root.
    QList<XWindow> viewablePanelWindows(bool anywhere = false)
    {
        QList<XWindow> windows;
        for (const XWindow& window : anywhere ? panelWindowsAnywhere() : topLevelWindows())
            if (window.viewable && window.instance == kPanelClass)
                windows << window;
        return windows;
    }
    QList<XWindow> viewablePanelWindowsAnywhere() { return viewablePanelWindows(true); }

    // An empty title accepts any viewable panel window. If several match in one look the last one
    // listed wins, which among top-level windows is the topmost. After a timeout the result has id
    // 0.
    XWindow waitForPanelWindow(const QString& title = QString(), bool anywhere = false)
    {
        XWindow found;
        (void)QTest::qWaitFor(
            [&] {
                for (const XWindow& window : viewablePanelWindows(anywhere))
                    if (title.isEmpty() || window.title == title)
                        found = window;
                return found.id != 0;
            },
            kPanelWaitMillis);
        return found;
    }

    // The main window once it has its size: it is mapped before it is resized.
    XWindow waitForMainWindow(bool anywhere = false)
    {
        XWindow found;
        (void)QTest::qWaitFor(
            [&] {
                // The size singles out the main window: 560 x 400 passes, while a 550 x 640 crash
                // report or a small menu does not. If the panel's default height changes, this has
                // to change with it.
                for (const XWindow& window : viewablePanelWindows(anywhere))
                    if (window.geometry.height() == 400 && window.geometry.width() >= 540)
                        found = window;
                return found.id != 0;
            },
            kPanelWaitMillis);
        return found;
    }

    bool trayHostRuns()
    {
        // By the system tray convention a tray host owns this selection for screen 0, so an owner
        // means that a host is running.
        const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S0");
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
        const bool owned = reply && reply->owner != XCB_NONE;
        // Replies from xcb are allocated with malloc and belong to the caller. A failed request
        // gives null, which free accepts.
        free(reply);
        return owned;
    }

    // The main window under a window manager, once two looks a quarter second apart agree.
    XWindow waitForSettledMainWindow()
    {
        // Looked at between rounds only; waitForMainWindow has its own time limit inside each
        // round.
        QDeadlineTimer deadline(kPanelWaitMillis);
        XWindow last = waitForMainWindow(true);
        while (!deadline.hasExpired())
        {
            QTest::qWait(250);
            const XWindow now = waitForMainWindow(true);
            // The test of the id matters: two looks that both found nothing have equal ids and
            // equal empty geometries, and would otherwise pass as settled.
            if (now.id && now.id == last.id && now.geometry == last.geometry)
                return now;
            last = now;
        }
        return XWindow();
    }

    bool windowManagerRuns()
    {
        // A window manager that follows the EWMH standard sets this property on the root window
        // once it has taken over. A missing property has length 0 and gives false.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        const bool runs = reply && xcb_get_property_value_length(reply) > 0;
        free(reply);
        return runs;
    }

    // What a task bar asks of the window manager to minimize a window (ICCCM's IconicState).
    void requestMinimize(xcb_window_t window)
    {
        // The value 3 is IconicState. Sent to the root with these two masks, the message reaches
        // the program that redirects the root's children, which is the window manager, and not the
        // panel itself.
        sendClientMessage(window, m_root, "WM_CHANGE_STATE", 3, 0,
                          XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    }

    // A resize as a user's drag asks for it; a window manager holds it to the window's size hints.
    void requestSize(xcb_window_t window, const QSize& size)
    {
        // X reads the values in the order of the mask bits, lowest first, so the width has to come
        // before the height.
        const uint32_t values[] = {uint32_t(size.width()), uint32_t(size.height())};
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        // xcb only queues requests. No reply is fetched here that would push the queue out, so
        // without the flush the request could stay unsent while the test waits for its effect.
        xcb_flush(m_connection);
    }

    // What the window manager would send for a click on the title bar's close button.
    void requestClose(xcb_window_t window)
    {
        // With an empty event mask the server delivers the message to the program that created the
        // window. This reaches the panel directly and so works on a bare server without a window
        // manager too.
        sendClientMessage(window, window, "WM_PROTOCOLS", atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME,
                          XCB_EVENT_MASK_NO_EVENT);
    }

    // Takes the whole screen, so stacking and anything outside the panel can be checked as well.
    // Returns a null image on failure, which callers inside a polling loop treat as "look again".
    // Each call with the same path overwrites the file, so the last look is the one that stays.
    QImage screenshot(const QString& path) const
    {
        QProcess import;
        import.start("import", {"-display", m_name, "-window", "root", path});
        // A program that could not be started makes waitForFinished return false as well, so a
        // missing ImageMagick ends here too.
        if (!import.waitForFinished(kPanelWaitMillis) || import.exitCode() != 0)
            return QImage();
        // RGB32 pixels read back with full alpha, as qRgb makes them, so a pixel can be compared
        // with such a colour by ==.
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

    // Runs an X client on this display and waits for it.
    bool run(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_name);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // The exit status is asked before the code, because after a crash the exit code is not the
        // program's own result.
        return process.waitForFinished(kPanelWaitMillis) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

private:
    void sendClientMessage(xcb_window_t window, xcb_window_t target, const char* type, uint32_t first,
                           uint32_t second, uint32_t mask)
    {
        // Zeroed at the start, so the data words that are not set below go out as 0. The struct is
        // exactly the 32 bytes that xcb_send_event copies.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(type);
        event.data.data32[0] = first;
        event.data.data32[1] = second;
        xcb_send_event(m_connection, false, target, mask, reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

    xcb_atom_t atom(const char* name)
    {
        // The 0 asks the server to create the atom if nobody has used the name yet, so a lookup
        // made before a tray host or window manager starts still gets a usable atom.
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name),
                                  nullptr);
        const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
        free(reply);
        return result;
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        // The length counts units of four bytes, so at most 4096 bytes are read and a longer value
        // is cut. A missing property or one of another type gives an empty array.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024), nullptr);
        QByteArray value;
        if (reply)
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        free(reply);
        return value;
    }

    // Lists each window before its descendants and siblings from the bottom of the stack upwards.
    // Without recursion it returns the children of every program; with recursion it returns only
    // the panel's windows, but searches through foreign ones to find them. Windows can vanish
    // between two requests, so each reply may be null and then leaves its field at the default.
    QList<XWindow> childrenOf(xcb_window_t parent, bool recursive)
    {
        QList<XWindow> windows;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr);
        // The parent may be gone since it was listed; it then simply has no children.
        if (!tree)
            return windows;
        // The array lies inside the reply, so the tree can be freed only after the loop.
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        for (int i = 0; i < count; ++i)
        {
            XWindow window;
            window.id = children[i];
            // WM_CLASS holds the instance and the class name, each ending in a zero byte.
            const QByteArray classes = property(window.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
            // A value "a\0b\0" splits into "a", "b" and an empty part, and the first one is the
            // instance. A window without WM_CLASS gets an empty instance and never matches the
            // panel.
            window.instance = QString::fromLatin1(classes.split('\0').value(0));
            window.title = QString::fromUtf8(property(window.id, atom("_NET_WM_NAME"), atom("UTF8_STRING")));
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, window.id), nullptr);
            window.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window.id), nullptr);
            // The geometry reply gives a position relative to the parent, which under a window
            // manager is the frame. Translating the window's own origin to the root gives its
            // place on the screen.
            xcb_translate_coordinates_reply_t* position = xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, window.id, m_root, 0, 0), nullptr);
            if (geometry && position)
                window.geometry = QRect(position->dst_x, position->dst_y, geometry->width, geometry->height);
            free(geometry);
            free(position);
            if (!recursive || window.instance == kPanelClass)
                windows << window;
            // Descends into foreign windows as well, since the panel's main window can sit in an
            // openbox frame and its tray icon in the tray host's window.
            if (recursive)
                windows << childrenOf(window.id, true);
        }
        free(tree);
        return windows;
    }

    QSize m_size;
    QProcess m_server;
    QString m_name;
    // Owned by this object. Null until start connects, which the destructor relies on.
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
};

bool isBlack(QRgb pixel)
{
    // The mask drops the alpha byte. On the bare server the empty screen is black, so the cases
    // read a black pixel as "nothing drawn here yet".
    return (pixel & 0xffffff) == 0;
}

// Counts exact matches only, so the blended edge pixels of smoothed letters are left out. The area
// has to lie within the image. `bounds` receives a null rectangle if nothing matched.
int countPixels(const QImage& image, const QRect& area, QRgb colour, QRect* bounds = nullptr)
{
    int count = 0;
    QRect box;
    // QRect's bottom and right are the last row and column inside, hence <=: a rectangle at 0 with
    // width 10 has right() 9.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
            {
                ++count;
                // Joining with a null rectangle gives the other one, so the first hit starts the
                // box. Hits at (3,5) and (7,6) give a box at 3,5 of 5 x 2 pixels.
                box |= QRect(x, y, 1, 1);
            }
    if (bounds)
        *bounds = box;
    return count;
}

int lightness(const QImage& image, const QPoint& at)
{
    // The mean of the largest and smallest channel, from 0 for black to 255 for white; the dark
    // red 0x800000 has 64.
    return QColor(image.pixel(at)).lightness();
}

// The box around the topmost run of rows that hold `colour`.
QRect firstBoxOf(const QImage& image, const QRect& area, QRgb colour)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
    {
        QRect row;
        countPixels(image, QRect(area.left(), y, area.width(), 1), colour, &row);
        // Empty rows above the first hit are skipped, and the first empty row after it ends the
        // search. With the colour in rows 40 to 52 and 60 to 72, only 40 to 52 count.
        if (row.isNull() && !box.isNull())
            break;
        box |= row;
    }
    return box;
}

// The frame of a field exactly `width` pixels wide: its top edge is one run of one colour that
// its left edge continues downwards.
QRect fieldOfWidth(const QImage& image, const QRect& area, int width)
{
    // The loop limits leave room for the neighbours read below: one column to the left, one behind
    // the right end and one row down.
    for (int y = area.top(); y < area.bottom(); ++y)
        for (int x = area.left() + 1; x + width <= area.right(); ++x)
        {
            const QRgb edge = image.pixel(x, y);
            // The pixels just before and behind the run have to differ, so a longer line of the
            // same colour is not taken for the field. For width 100 that means x - 1 and x + 100.
            // The pixel below has to match, as the start of the left edge.
            if (image.pixel(x - 1, y) == edge || image.pixel(x + width, y) == edge || image.pixel(x, y + 1) != edge)
                continue;
            int run = 1;
            while (run < width && image.pixel(x + run, y) == edge)
                ++run;
            if (run != width)
                continue;
            int height = 1;
            while (y + height <= area.bottom() && image.pixel(x, y + height) == edge)
                ++height;
            // A left edge of fewer than 12 pixels is taken for some other detail and the search
            // goes on. The first match in reading order is returned, or a null rectangle if there
            // is none.
            if (height >= 12)
                return QRect(x, y, width, height);
        }
    return QRect();
}

// The rows that hold dark ink (text), and the darkest lightness met.
struct Ink
{
    int rows = 0;
    // Starts at the lightest value, so an area without text ends with 0 rows and 255, or whatever
    // its background has, and fails a test for dark digits.
    int darkest = 255;
};
Ink inkIn(const QImage& image, const QRect& area)
{
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
    {
        bool inked = false;
        for (int x = area.left(); x <= area.right(); ++x)
        {
            const int l = QColor(image.pixel(x, y)).lightness();
            ink.darkest = std::min(ink.darkest, l);
            inked = inked || l < 128;
        }
        // Adds 1 for a row with at least one pixel darker than the middle. Rows without ink are
        // not counted, so this is the height of the writing only where no gap lies within it.
        ink.rows += inked;
    }
    return ink;
}

QString text(const QRect& rect)
{
    return QString("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

bool panelProcessExists(qint64 pid)
{
    // Signal 0 only asks whether the process can be signalled. The test for pid > 0 is needed
    // because 0 means the caller's own process group, which always exists, and 0 is what
    // waitForPid returns on a timeout.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// The pids of the running programs whose command line holds `part`.
QList<qint64> pidsWithArgument(const QByteArray& part)
{
    QList<qint64> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs))
    {
        bool number = false;
        // Leaves out the entries of /proc that are not processes, such as "self".
        const qint64 pid = entry.toLongLong(&number);
        QFile commandLine("/proc/" + entry + "/cmdline");
        // The arguments are separated by zero bytes and compared as a whole, so "/tmp/a.log" does
        // not match a process started with "/tmp/a.log.old". A process that ends during the search
        // cannot be opened and is skipped.
        if (number && commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().split('\0').contains(part))
            pids << pid;
    }
    return pids;
}
}

// The cases share one home folder and one display. Each sets the general settings first, starts
// the real panel as a child process with the test's environment, and then works it only from
// outside, through X requests, signals and files. Each has to end its panels, because the next
// case's window searches would otherwise meet them.
class tst_PanelWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    TestDisplay m_display;
    QString m_shots;

    QProcessEnvironment panelEnvironment(const QString& server = QString(), const TestDisplay* display = nullptr) const
    {
        // Read anew for each start, so HOME, the XDG folders and the crash report variables set
        // with qputenv reach the panel.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", (display ? display : &m_display)->name());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        // The test's Xvfb is started without an authority file, so the one of the surrounding
        // session does not belong to it.
        environment.remove("XAUTHORITY");
        // The variable is removed and not just left alone, so that a value from the developer's
        // shell cannot put another server program into the case.
        if (server.isEmpty())
            environment.remove(PathUtil::ServerAppEnvironmentVariable);
        else
            environment.insert(PathUtil::ServerAppEnvironmentVariable, server);
        return environment;
    }

    // The settings have to be saved before this call, since the panel is a process of its own. A
    // failed QVERIFY in here marks the case as failed but returns only from this helper, not from
    // the case.
    void startPanel(QProcess* panel, const QStringList& arguments, const QString& server = QString(),
                    const TestDisplay* display = nullptr)
    {
        panel->setProcessEnvironment(panelEnvironment(server, display));
        // The panel's output goes straight into the test's log, so nobody has to empty a pipe.
        panel->setProcessChannelMode(QProcess::ForwardedChannels);
        panel->start(KORVEL_SERVER_GUI_PATH, arguments);
        QVERIFY(panel->waitForStarted());
    }

    static void quitPanel(QProcess* panel)
    {
        // A panel that has already ended is accepted without a look at its exit code; a case that
        // cares checks the code itself.
        if (panel->state() == QProcess::NotRunning)
            return;
        panel->terminate();
        QVERIFY(panel->waitForFinished(kPanelWaitMillis));
        // The panel has to turn SIGTERM into a normal quit. Killed by the signal it would report
        // the signal's number here, 15, and not 0.
        QCOMPARE(panel->exitCode(), 0);
    }

    QString writeStub(const QString& name, const char* script) const
    {
        const QString path = m_home.filePath(name);
        QFile stub(path);
        if (!stub.open(QIODevice::WriteOnly))
            return QString();
        stub.write(script);
        // Closing writes out the buffered text, and Linux refuses to execute a file that is still
        // open for writing.
        stub.close();
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A pid file from an earlier run would let waitForPid return a process that is long gone.
        QFile::remove(path + ".pid");
        return path;
    }

    static qint64 waitForPid(const QString& pidFile)
    {
        qint64 pid = 0;
        (void)QTest::qWaitFor(
            [&] {
                QFile file(pidFile);
                // The shell creates the file before it writes the number, so the file can be met
                // empty. That reads as 0 and the wait goes on.
                pid = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
                return pid > 0;
            },
            kPanelWaitMillis);
        return pid;
    }

    static void saveGeneral(bool startAtStartup, bool startMinimized, bool closeToTray, bool notify)
    {
        // Starts from a fresh section, so the four flags of an earlier case do not carry over.
        GeneralConfig general;
        general.m_startAtSystemStartup = startAtStartup;
        general.m_startMinimized = startMinimized;
        general.m_closeToTray = closeToTray;
        general.m_showCloseToTrayNotification = notify;
        Config::global()->updateCommonConfigSection(general);
    }

    QString shotPath(const char* name) const { return m_shots + "/" + name + ".png"; }

    // openbox on the display, until the returned process is ended.
    static void startWindowManager(QProcess* manager, TestDisplay* display)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display->name());
        manager->setProcessEnvironment(environment);
        manager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager->setStandardOutputFile(QProcess::nullDevice());
        manager->start("openbox", {"--sm-disable"});
        QVERIFY(manager->waitForStarted());
        // A started process does not manage windows yet. A panel started before openbox has taken
        // over could map its window on what is still a bare server.
        QVERIFY(QTest::qWaitFor([display] { return display->windowManagerRuns(); }, kPanelWaitMillis));
    }

    static void stopWindowManager(QProcess* manager)
    {
        manager->terminate();
        QVERIFY(manager->waitForFinished(kPanelWaitMillis));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        for (const char* folder : {"config", "data", "state", "runtime", "storage"})
            QVERIFY(QDir(m_home.path()).mkpath(folder));
        // The XDG rules require a runtime folder that only its owner can enter.
        QFile::setPermissions(m_home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // These variables are set before the logger and the configuration are first used, so that
        // neither touches the real home folder. The panels inherit them and so share the test's
        // folders.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_home.filePath("state")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home.filePath("runtime")));
        // These names become part of the standard paths, as in "data/Korvel/Korvel Server GUI", so
        // they have to be the panel's own for both to use the same files.
        QCoreApplication::setOrganizationName("Korvel");
        QCoreApplication::setApplicationName("Korvel Server GUI");
        QVERIFY(ApplicationLogger::instance());
        QVERIFY(Config::global());
        ServerLaunchConfig launch;
        launch.m_listenHost = "127.0.0.1";
        // The port field check in the first case measures the digits of this number.
        launch.m_listenPort = 7777;
        launch.m_storageDir = m_home.filePath("storage");
        Config::global()->updateCommonConfigSection(launch);

        m_shots = KORVEL_SCREENSHOT_DIR;
        QVERIFY(QDir().mkpath(m_shots));
        // If any check in here fails, Qt Test runs none of the cases.
        QVERIFY2(m_display.start(), "Xvfb did not start");
    }

    void init()
    {
        // Runs before every case and every data row. A window left from the one before could
        // otherwise be taken for the new panel's.
        QVERIFY(QTest::qWaitFor([this] { return m_display.viewablePanelWindows().isEmpty(); }, kPanelWaitMillis));
    }

    // No tray on a bare X server: the window shows at 540 x 400 or as wide as its form needs, and
    // closing it ends the program.
    void windowWithoutTrayQuitsOnClose()
    {
        // Closing to the tray is switched on just below, so only the missing tray host makes the
        // close end the program. With a host running the case would wait in vain.
        QVERIFY(!m_display.trayHostRuns());
        saveGeneral(false, false, true, true);
        QProcess panel;
        startPanel(&panel, {});
        const XWindow window = m_display.waitForMainWindow();
        QVERIFY(window.id);
        // 540 x 400 is asked for; the form's top row, with its fixed field widths, may need more.
        QCOMPARE(window.geometry.height(), 400);
        QVERIFY(window.geometry.width() >= 540);
        // Drawn up to its edges and not beyond, on the black screen of the bare server.
        QImage shot;
        const QRect area = window.geometry;
        // A window can be mapped before it has painted, so the screenshot is repeated until two
        // opposite corners and the centre are no longer black.
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = m_display.screenshot(shotPath("window"));
                return !shot.isNull() && !isBlack(shot.pixel(area.topLeft())) &&
                       !isBlack(shot.pixel(area.bottomRight())) && !isBlack(shot.pixel(area.center()));
            },
            kPanelWaitMillis));
        // right() is the last column inside: a window at x 370 and 540 wide ends at 909, and 910
        // has to be black.
        QVERIFY(isBlack(shot.pixel(area.right() + 1, area.center().y())));
        QVERIFY(isBlack(shot.pixel(area.center().x(), area.bottom() + 1)));
        // The port field (100 pixels wide in the top row) shows "7777" in the dark text font; the
        // emoji font drew its digits small and grey.
        const QRect port = fieldOfWidth(shot, QRect(area.topLeft(), QSize(area.width(), 40)), 100);
        // Only the top 40 rows are searched, so a field further down cannot match. The rectangle
        // is null, and so not valid, if no such frame was found.
        QVERIFY(port.isValid());
        // Two pixels are cut off each side so that the field's frame does not count as ink.
        const Ink digits = inkIn(shot, port.adjusted(2, 2, -2, -2));
        QVERIFY2(digits.darkest < 60 && digits.rows >= 9,
                 qPrintable(QString("darkest %1, rows %2").arg(digits.darkest).arg(digits.rows)));
        (void)shot.copy(area).save(shotPath("launch-form"));

        m_display.requestClose(window.id);
        QVERIFY(panel.waitForFinished(kPanelWaitMillis));
        QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(panel.exitCode(), 0);
    }

    // The server's crash shows in the viewer as a line whose first word is painted white on dark red.
    void aFatalLineIsWhiteOnDarkRed()
    {
        // Start at system startup is on and start minimized is off, so the --autostart launch runs
        // the stub server and still shows the window whose viewer is examined.
        saveGeneral(true, false, false, true);
        QProcess panel;
        startPanel(&panel, {"--autostart"}, writeStub("crashing_server", kCrashingStub));
        const XWindow window = m_display.waitForMainWindow();
        QVERIFY(window.id);
        const QRgb darkRed = qRgb(0x80, 0, 0);
        QImage shot;
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = m_display.screenshot(shotPath("fatal-line"));
                // Waits for the painting and for the crash line at once; both arrive some time
                // after the window has its size.
                return !shot.isNull() && countPixels(shot, window.geometry, darkRed) > 50;
            },
            kPanelWaitMillis));
        // One short word's box, a line high, with white letters in it and nothing else dark red
        // on its line.
        const QRect box = firstBoxOf(shot, window.geometry, darkRed);
        // The limits fit one short word in one line of text. A painted whole line would be wider
        // than 100 pixels, and two painted lines without a gap higher than 30.
        QVERIFY2(box.height() >= 8 && box.height() <= 30 && box.width() >= 20 && box.width() <= 100,
                 qPrintable(QString("%1x%2").arg(box.width()).arg(box.height())));
        QVERIFY(countPixels(shot, box, qRgb(0xff, 0xff, 0xff)) > 10);
        const QRect line(window.geometry.left(), box.top(), window.geometry.width(), box.height());
        // Equal counts mean that no dark red lies beside the box in the same rows, so only the
        // word is painted.
        QCOMPARE(countPixels(shot, line, darkRed), countPixels(shot, box, darkRed));
        // Also shows that the panel outlived the server's crash and still quits with 0.
        quitPanel(&panel);
    }

    // Under a tray host the first close shows the notice over the still visible window; a click
    // outside the notice hides the window in the tray, and a click on the tray icon brings it back.
    void closeToTrayShowsTheNoticeUnderATrayHost()
    {
        QProcess tray;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_display.name());
        tray.setProcessEnvironment(environment);
        // The tray's size and place are what the icon search below relies on: at most 64 pixels
        // wide and in the lowest 64 rows of the 1024 pixel high screen.
        tray.start("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "64",
                              "--height", "32", "--SetDockType", "true"});
        QVERIFY(tray.waitForStarted());
        // The panel is started only when the host owns the tray, so that it finds one from its
        // first moment.
        QVERIFY(QTest::qWaitFor([this] { return m_display.trayHostRuns(); }, kPanelWaitMillis));

        saveGeneral(false, false, true, true);
        QProcess panel;
        startPanel(&panel, {});
        const XWindow window = m_display.waitForMainWindow();
        QVERIFY(window.id);
        // The icon sits in the tray host.
        XWindow icon;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The icon is embedded in the tray host's window, so only a search at any depth
                // finds it. Its top has to be at 1024 - 64 = 960 or lower on the screen.
                for (const XWindow& candidate : m_display.panelWindowsAnywhere())
                    if (candidate.viewable && candidate.id != window.id && candidate.geometry.width() <= 64 &&
                        candidate.geometry.top() >= 1024 - 64)
                        icon = candidate;
                return icon.id != 0;
            },
            kPanelWaitMillis));
        // The undimmed window, against which the lightness is compared after the close.
        QImage before;
        QVERIFY(QTest::qWaitFor(
            [&] {
                before = m_display.screenshot(shotPath("tray-before-close"));
                return !before.isNull() && !isBlack(before.pixel(window.geometry.center()));
            },
            kPanelWaitMillis));

        m_display.requestClose(window.id);
        // The window stays, dimmed, with the notice's white box in its middle: the viewer is
        // white around the box and dimmed with the rest.
        const QPoint corner = window.geometry.topLeft() + QPoint(4, 4);
        const QPoint viewer = window.geometry.bottomLeft() + QPoint(30, -40);
        // A square of 40 x 40 pixels around the window's centre, where the notice's box is
        // expected.
        const QRect middle(window.geometry.center() - QPoint(20, 20), QSize(40, 40));
        // The white middle proves nothing alone, as the viewer may be white there before the
        // close. Together with the darker corner and viewer it does. More than half of the square
        // means over 800 of its 1600 pixels; the text takes the rest.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QImage notice = m_display.screenshot(shotPath("close-to-tray-notice"));
                return !notice.isNull() && lightness(notice, corner) < lightness(before, corner) - 20 &&
                       lightness(notice, viewer) < lightness(before, viewer) - 40 &&
                       countPixels(notice, middle, qRgb(0xff, 0xff, 0xff)) > middle.width() * middle.height() / 2;
            },
            kPanelWaitMillis));
        // The notice is drawn inside the main window and not as a second top-level window.
        QCOMPARE(m_display.viewablePanelWindows().size(), 1);
        QCOMPARE(panel.state(), QProcess::Running);

        QVERIFY(m_display.run("xdotool", {"mousemove", QString::number(corner.x()), QString::number(corner.y()),
                                          "click", "1"}));
        QVERIFY(QTest::qWaitFor([this] { return m_display.viewablePanelWindows().isEmpty(); }, kPanelWaitMillis));
        // Hidden and ended look the same in the window list; only the process state tells them
        // apart.
        QCOMPARE(panel.state(), QProcess::Running);
        m_display.screenshot(shotPath("hidden-in-tray"));

        const QPoint iconCentre = icon.geometry.center();
        QVERIFY(m_display.run("xdotool", {"mousemove", QString::number(iconCentre.x()),
                                          QString::number(iconCentre.y()), "click", "1"}));
        // The icon lies in the tray host's window and is not among the top-level windows, so what
        // is found here is the main window.
        QVERIFY(m_display.waitForPanelWindow().id);

        // With the notice due at a close, the tray menu's "Quit" still ends the panel.
        QVERIFY(m_display.run("xdotool", {"mousemove", QString::number(iconCentre.x()),
                                          QString::number(iconCentre.y()), "click", "3"}));
        XWindow menu;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The menu is a top-level window of its own, so it is the panel window with an id
                // other than the main window's.
                for (const XWindow& candidate : m_display.viewablePanelWindows())
                    if (candidate.id != window.id)
                        menu = candidate;
                return menu.id != 0;
            },
            kPanelWaitMillis));
        m_display.screenshot(shotPath("tray-menu"));
        // "Quit" is the menu's last row, below "Show / Hide" and the separator.
        const QPoint quit(menu.geometry.left() + menu.geometry.width() / 3, menu.geometry.bottom() - 10);
        // The point is 10 pixels above the menu's lower edge, so a new last row in the menu would
        // be clicked in place of "Quit".
        QVERIFY(m_display.run("xdotool", {"mousemove", QString::number(quit.x()), QString::number(quit.y()),
                                          "click", "1"}));
        QVERIFY(panel.waitForFinished(kPanelWaitMillis));
        QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(panel.exitCode(), 0);

        // And so do the quit signals.
        QProcess again;
        // Close to tray is still switched on here, and SIGTERM has to end the program all the
        // same.
        startPanel(&again, {});
        QVERIFY(m_display.waitForMainWindow().id);
        quitPanel(&again);
        tray.terminate();
        QVERIFY(tray.waitForFinished(kPanelWaitMillis));
    }

    // A second start sends "wake_up!" and a line end to the running panel and exits 0; the
    // running panel's window comes up above a window that covered it.
    void aSecondStartWakesTheFirst()
    {
        saveGeneral(false, false, false, true);
        {
            // The test is the running panel here, to see the bytes.
            QLockFile lock(SingleApplicationInstanceGuardImpl::lockFilePath());
            // Holding the lock makes the panel started below see itself as the second one; the
            // local server then receives what it sends. Both are released at the end of this
            // block, so that the next panel can become the first.
            QVERIFY(lock.tryLock());
            QLocalServer primary;
            // A socket file left by a process that died would make listen fail. Removing it is
            // right only while the lock is held, as no running panel can then own it.
            QLocalServer::removeServer(SingleApplicationInstanceGuardImpl::serverName());
            QVERIFY(primary.listen(SingleApplicationInstanceGuardImpl::serverName()));
            QProcess second;
            startPanel(&second, {});
            QVERIFY(primary.waitForNewConnection(kPanelWaitMillis));
            // The socket belongs to `primary` and is deleted with it.
            QLocalSocket* peer = primary.nextPendingConnection();
            QVERIFY(second.waitForFinished(kPanelWaitMillis));
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
            QByteArray received = peer->readAll();
            // The bytes may come in several pieces. The loop ends when the sender has closed the
            // connection or nothing has come for a second, so surplus bytes would be caught by the
            // comparison too.
            while (peer->waitForReadyRead(1000))
                received += peer->readAll();
            QCOMPARE(received, QByteArray("wake_up!\r\n"));
        }

        QProcess first;
        startPanel(&first, {});
        const XWindow window = m_display.waitForMainWindow();
        QVERIFY(window.id);
        // The cover starts at the window's own corner and reaches 20 pixels further right and
        // down. That strip still shows magenta once the panel has been raised above it.
        const QRect cover = window.geometry.adjusted(0, 0, 20, 20);
        QProcess covering;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_display.name());
        covering.setProcessEnvironment(environment);
        covering.start("display", {"-size", QString("%1x%2").arg(cover.width()).arg(cover.height()), "-geometry",
                                   QString("+%1+%2").arg(cover.x()).arg(cover.y()), "xc:#ff00ff"});
        QVERIFY(covering.waitForStarted());
        const QRgb magenta = qRgb(0xff, 0, 0xff);
        QImage shot;
        // The second start has to wait until the window is really covered, or the raise would
        // prove nothing.
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = m_display.screenshot(shotPath("wake-up-covered"));
                return !shot.isNull() && shot.pixel(window.geometry.center()) == magenta;
            },
            kPanelWaitMillis));

        QProcess second;
        startPanel(&second, {});
        QVERIFY(second.waitForFinished(kPanelWaitMillis));
        QCOMPARE(second.exitCode(), 0);
        // Centre and lower right corner are both asked, so a window that is only partly repainted
        // does not pass yet.
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = m_display.screenshot(shotPath("wake-up-raised"));
                return !shot.isNull() && shot.pixel(window.geometry.center()) != magenta &&
                       shot.pixel(window.geometry.bottomRight()) != magenta;
            },
            kPanelWaitMillis));
        // Around the window the covering one is still there: the panel was raised, not the other moved.
        QCOMPARE(shot.pixel(window.geometry.bottomRight() + QPoint(10, 10)), magenta);
        // The list runs from the bottom of the stack upwards, so the last window is the topmost.
        QCOMPARE(m_display.topLevelWindows().last().id, window.id);

        covering.kill();
        covering.waitForFinished();
        quitPanel(&first);
    }

    // Minimized by the window manager, the window comes back on the screen at its place and size
    // when a second start wakes the panel, every time.
    void aSecondStartRestoresTheMinimizedWindow()
    {
        saveGeneral(false, false, false, true);
        QProcess manager;
        startWindowManager(&manager, &m_display);
        // A failed QVERIFY returns from the case at once; the guard still stops openbox, which
        // would otherwise go on managing the shared display in later cases.
        const auto stopManager = qScopeGuard([&] { stopWindowManager(&manager); });
        QProcess first;
        startPanel(&first, {});
        // Taken only when the geometry no longer changes, because each round below is compared
        // with it exactly.
        const XWindow shown = m_display.waitForSettledMainWindow();
        QVERIFY(shown.id);
        QVERIFY(m_display.screenRect().contains(shown.geometry));
        // Each round is compared with the first geometry and not with the previous one, so a shift
        // by a frame's width at each restore would show.
        for (int round = 0; round < 3; ++round)
        {
            m_display.requestMinimize(shown.id);
            // A minimized window is unmapped, so it leaves the list of viewable windows although
            // it still exists.
            QVERIFY(QTest::qWaitFor([&] { return m_display.viewablePanelWindowsAnywhere().isEmpty(); }, kPanelWaitMillis));
            QProcess second;
            startPanel(&second, {});
            QVERIFY(second.waitForFinished(kPanelWaitMillis));
            QCOMPARE(second.exitCode(), 0);
            // Sampled at once, the window is met on its way up from the bottom edge, partly
            // below the screen: openbox animates leaving the minimized state.
            const XWindow restored = m_display.waitForSettledMainWindow();
            // The same id means that the old window came back and no new one was made.
            QCOMPARE(restored.id, shown.id);
            QVERIFY2(restored.geometry == shown.geometry,
                     qPrintable(QString("round %1: %2 instead of %3").arg(round).arg(text(restored.geometry),
                                                                                   text(shown.geometry))));
        }
        QImage shot;
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = m_display.screenshot(shotPath("wake-up-restored"));
                return !shot.isNull() && !isBlack(shot.pixel(shown.geometry.center()));
            },
            kPanelWaitMillis));
        quitPanel(&first);
    }

    // The crash report opens at 550 x 640 at least and a resize cannot make it smaller, also on a
    // screen 800 pixels high.
    void theCrashReportKeepsItsSize_data()
    {
        QTest::addColumn<int>("screenHeight");
        QTest::newRow("1024 pixels high") << 1024;
        QTest::newRow("800 pixels high") << 800;
    }
    void theCrashReportKeepsItsSize()
    {
        QFETCH(int, screenHeight);
        // A display of its own, as the shared one has a fixed height. It is declared before the
        // window manager, so openbox is stopped before its X server goes away.
        TestDisplay display(QSize(1280, screenHeight));
        QVERIFY2(display.start(), "Xvfb did not start");
        QProcess manager;
        startWindowManager(&manager, &display);
        const auto stopManager = qScopeGuard([&] { stopWindowManager(&manager); });
        const QString reportFile = m_home.filePath("report-to-show.log");
        QFile report(reportFile);
        QVERIFY(report.open(QIODevice::WriteOnly | QIODevice::Truncate));
        report.write("Unable to continue because of a hardware or system error:\n\n\"Access violation\"\n\n"
                     "Thread: Main Thread\n\nCall stack:\n#0 main\n\n"
                     "Sorry, but this error is unrecoverable, application will be closed.");
        // Closed before the panel starts, so that the other process reads the complete text.
        report.close();

        QProcess copy;
        startPanel(&copy, {CrashReportLauncher::ShowCrashReportOption, reportFile}, QString(), &display);
        const QString title = "Fatal Error - Korvel Server GUI";
        // Searched at any depth, since openbox puts the dialog into a frame and it is no longer
        // directly below the root.
        const XWindow dialog = display.waitForPanelWindow(title, true);
        QVERIFY(dialog.id);
        const QString size = QString("%1x%2").arg(dialog.geometry.width()).arg(dialog.geometry.height());
        QVERIFY2(dialog.geometry.width() >= 550 && dialog.geometry.height() >= 640, qPrintable(size));
        QImage shot;
        const QString shotFile = m_shots + QString("/crash-report-%1.png").arg(screenHeight);
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = display.screenshot(shotFile);
                return !shot.isNull() && !isBlack(shot.pixel(dialog.geometry.center()));
            },
            kPanelWaitMillis));
        (void)shot.copy(dialog.geometry).save(m_shots + QString("/crash-report-dialog-%1.png").arg(screenHeight));

        // Well below the minimum in both directions, so an ignored limit would show in the width
        // and in the height.
        display.requestSize(dialog.id, QSize(334, 150));
        // The window manager answers at once; give a wrongly accepted resize time to show.
        QTest::qWait(500);
        XWindow after;
        // `dialog` holds the values from before the request, so the window is looked up afresh by
        // its id.
        for (const XWindow& window : display.viewablePanelWindowsAnywhere())
            if (window.id == dialog.id)
                after = window;
        QVERIFY(after.id);
        const QString sizeAfter = QString("%1x%2").arg(after.geometry.width()).arg(after.geometry.height());
        QVERIFY2(after.geometry.width() >= 550 && after.geometry.height() >= 640, qPrintable(sizeAfter));
        copy.terminate();
        QVERIFY(copy.waitForFinished(kPanelWaitMillis));
    }

    // An autostart launch with start-minimized shows no window at all, and starts the server.
    void anAutostartLaunchMinimizedShowsNoWindow()
    {
        saveGeneral(true, true, true, true);
        const QString stub = writeStub("running_server", kRunningStub);
        QProcess panel;
        startPanel(&panel, {"--autostart"}, stub);
        // The stub writes its pid when it runs, so this proves that the panel started the server.
        // It also means that the launch has got that far before the screenshot is taken.
        const qint64 server = waitForPid(stub + ".pid");
        QVERIFY(panelProcessExists(server));
        const QImage shot = m_display.screenshot(shotPath("autostart-minimized"));
        QVERIFY(!shot.isNull());
        // The whole screen has to be black, which also rules out a window that the search by
        // instance name would miss.
        QCOMPARE(countPixels(shot, shot.rect(), qRgb(0, 0, 0)), shot.width() * shot.height());
        QVERIFY(m_display.viewablePanelWindows().isEmpty());
        quitPanel(&panel);
        // Quitting the panel has to end the server too; the stub exits on SIGTERM.
        QVERIFY(QTest::qWaitFor([&] { return !panelProcessExists(server); }, kPanelWaitMillis));
    }

    // A crash starts a fresh copy that shows the report, while the crashed process dies by its
    // signal; the copy needs no instance guard and shows a failed save in a message box.
    void aCrashShowsTheReportInAFreshCopy_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("thread");
        QTest::newRow("GUI thread") << "--simulate-crash" << "Main Thread";
        QTest::newRow("worker thread") << "--simulate-worker-crash" << "ExecutionMonitorCrashSimulatorWorkerThread";
    }
    void aCrashShowsTheReportInAFreshCopy()
    {
        QFETCH(QString, option);
        QFETCH(QString, thread);
        saveGeneral(false, false, false, true);
        const QString reports = m_home.filePath("data/Korvel/Korvel Server GUI/crash_reports");
        // Reports of earlier rows would spoil the count of exactly one file below.
        QDir(reports).removeRecursively();
        const QString dialogText = m_home.filePath("dialog.txt");
        // The folder does not exist, so the save has to fail and bring up the message box.
        const QString unsaved = m_home.filePath("no such folder/report.txt");
        QFile::remove(dialogText);
        qputenv(CrashReportViewer::TestTextFileVariable, QFile::encodeName(dialogText));
        qputenv(CrashReportViewer::TestSaveToVariable, QFile::encodeName(unsaved));
        // Also runs when a check fails. Left set, the variables would be inherited by the panels
        // of later cases.
        const auto unset = qScopeGuard([] {
            qunsetenv(CrashReportViewer::TestTextFileVariable);
            qunsetenv(CrashReportViewer::TestSaveToVariable);
        });

        QProcess panel;
        startPanel(&panel, {option});
        QVERIFY(panel.waitForFinished(kPanelWaitMillis));
        QCOMPARE(panel.exitStatus(), QProcess::CrashExit);
        // After a crash QProcess gives the signal's number as the exit code, so this shows that
        // the process died by the original signal and did not exit on its own.
        QCOMPARE(panel.exitCode(), int(SIGSEGV));

        const QStringList files = QDir(reports).entryList({"crash-*.log"}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString reportFile = reports + "/" + files.first();
        // The text file is written by the copy, which goes on running after the crashed process is
        // gone, so it has to be waited for separately.
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(dialogText).size() > 0; }, kPanelWaitMillis));
        const XWindow dialog = m_display.waitForPanelWindow("Fatal Error - Korvel Server GUI");
        QVERIFY(dialog.id);
        QVERIFY(dialog.geometry.width() >= 550 && dialog.geometry.height() >= 640);
        const XWindow box = m_display.waitForPanelWindow("Save Error Report");
        QVERIFY(box.id);
        QVERIFY(!QFile::exists(unsaved));
        // The row's name goes into the file name, "GUI thread" as "GUI-thread", so the two rows
        // keep separate pictures.
        const QString shotFile =
            m_shots + "/crash-report-save-failed-" + QString(QTest::currentDataTag()).replace(u' ', u'-') + ".png";
        QImage shot;
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = m_display.screenshot(shotFile);
                return !shot.isNull() && !isBlack(shot.pixel(box.geometry.center())) &&
                       !isBlack(shot.pixel(dialog.geometry.topLeft() + QPoint(5, 5)));
            },
            kPanelWaitMillis));

        QFile shown(dialogText);
        QVERIFY(shown.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(shown.readAll());
        // Matched to the letter, version included, so a new program version has to be entered here
        // as well.
        const QString info = "\n\n-------------------- Application Info\n\nApplication Name: Korvel Server GUI\n"
                             "Application Version: 2.5.2.25081015\nDistribution Channel: Web\n\n";
        // Gives -1 if the block is missing and 0 if no crash text stands before it; both fail.
        // What precedes it is the crash text, what follows it the process information.
        const qsizetype end = text.indexOf(info);
        QVERIFY2(end > 0, qPrintable(text.left(2000)));
        const QString crashText = text.left(end);
        QVERIFY2(crashText.startsWith("Unable to continue because of a hardware or system error:\n\n\"The thread tried "
                                      "to read from or write to a virtual address"),
                 qPrintable(crashText));
        QVERIFY(crashText.contains("\n\nThread: " + thread + "\n\nCall stack:\n"));
        QVERIFY(crashText.contains("ExecutionMonitor::simulateCrashInCurrentThread"));
        QVERIFY(crashText.endsWith("Sorry, but this error is unrecoverable, application will be closed."));
        QVERIFY(text.mid(end + info.size()).startsWith("-------------------- Process Info\n\nProcess Use RAM (MB): "));
        // The crash text is the one the crashed process wrote, after its minimal report.
        QFile report(reportFile);
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QByteArray written = report.readAll();
        QVERIFY(written.startsWith("Crash, minimal report"));
        // Ties the two together: the text shown in the dialog is byte for byte the end of the
        // file.
        QVERIFY(written.endsWith(crashText.toUtf8()));
        // Masks out the two read bits and compares with no permissions: neither the group nor
        // others may read the report.
        QCOMPARE(QFileInfo(reportFile).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        // The copy was started by the crashed panel and is no child of the test, so there is no
        // QProcess for it. The report's path on its command line identifies it.
        const QList<qint64> copies = pidsWithArgument(QFile::encodeName(reportFile));
        QCOMPARE(copies.size(), 1);
        ::kill(pid_t(copies.first()), SIGTERM);
        QVERIFY(QTest::qWaitFor([&] { return !panelProcessExists(copies.first()); }, kPanelWaitMillis));

        // Another panel holding the instance guard does not keep the report from showing.
        qunsetenv(CrashReportViewer::TestSaveToVariable);
        // Removed so that a size above 0 can only come from the new copy. The save variable is
        // unset as well, so this time no save to the missing folder is asked for.
        QFile::remove(dialogText);
        QLockFile lock(SingleApplicationInstanceGuardImpl::lockFilePath());
        QVERIFY(lock.tryLock());
        QProcess copy;
        startPanel(&copy, {CrashReportLauncher::ShowCrashReportOption, reportFile});
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(dialogText).size() > 0; }, kPanelWaitMillis));
        QVERIFY(m_display.waitForPanelWindow("Fatal Error - Korvel Server GUI").id);
        // The test holds the lock here, so a copy that respected it would have ended as a second
        // start does.
        QCOMPARE(copy.state(), QProcess::Running);
        copy.terminate();
        QVERIFY(copy.waitForFinished(kPanelWaitMillis));
    }

    void crashTextOfAReportFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("crashText");
        // The header has CRLF line ends and closes with an empty line; the rows below show that
        // the crash text is what follows that empty line.
        const QByteArray header = "Please, send this crash report to application manufacturer.\r\n\r\nTimestamp: x\r\n"
                                  "Application: a\r\nVersion: v\r\nPlatform: p\r\n\r\n";
        QTest::newRow("after a minimal report") << "Crash, minimal report\nSignal: 11\n\n" + header + "Crash\n\ntext"
                                                << "Crash\n\ntext";
        QTest::newRow("full report only") << header + "text" << "text";
        // Without a header the whole content is returned, so a crash that got no further than the
        // minimal report still has something to show.
        QTest::newRow("minimal report only") << QByteArray("Crash, minimal report\nSignal: 11\n")
                                             << "Crash, minimal report\nSignal: 11\n";
        // The header begins but its closing empty line is missing. The content then comes back
        // unchanged, with nothing cut off.
        QTest::newRow("header cut short") << QByteArray("x\nPlease, send this crash report to application manufacturer."
                                                        "\r\n\r\nTimestamp: x\r\n")
                                          << "x\nPlease, send this crash report to application manufacturer.\r\n\r\n"
                                             "Timestamp: x\r\n";
    }
    void crashTextOfAReportFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, crashText);
        // Called directly, without a window or a panel process.
        QCOMPARE(CrashReportViewer::crashTextOf(content), crashText);
    }
};

KORVEL_GUI_TEST_CLASS(tst_PanelWindow)
#include "tst_panelwindow.moc"
