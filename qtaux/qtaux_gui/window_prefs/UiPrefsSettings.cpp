/*
 * Reads and writes one window's values through short-lived QSettings objects, each opened on the
 * group built from profile and key. Geometry uses the same value() and setValue() pair: the client
 * rectangle is stored as it is, and fitted on restore to the screens present at that time. Each
 * write first makes sure of the file's mode and then syncs at once.
 */
#include <qtaux_gui/window_prefs/UiPrefsSettings.h>

#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/misc/WindowUtil.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace
{
// The user bits are listed beside the owner bits because Qt reports both for a file owned by the
// current user, and the mode is compared for equality below.
constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

// QSettings replaces the file on sync and keeps the old file's mode, so a file created here as
// 0600 before the first write never exists with a wider mode.
void prepareOwnerOnlyFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    if (QFileInfo::exists(fileName)) {
        if (QFile::permissions(fileName) != OwnerOnly)
            QFile::setPermissions(fileName, OwnerOnly);
        return;
    }
    // The folder must exist before the file can be opened. NewOnly makes the open fail, rather
    // than truncate, if the file has appeared since the check above.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly))
        qCritical() << "Cannot create settings file" << fileName << file.errorString();
}
}

void UiPrefsSettings::openGroup(QSettings* settings) const
{
    // With profile "a" and key "Main", the name "geometry" ends up at
    // profile/a/UiPrefs/Main/geometry; with both empty, at common/UiPrefs/geometry. The groups
    // stay open, so callers use a fresh QSettings each time.
    if (!profile.isEmpty()) {
        settings->beginGroup("profile");
        settings->beginGroup(profile);
    } else {
        settings->beginGroup("common");
    }
    settings->beginGroup("UiPrefs");
    if (!key.isEmpty())
        settings->beginGroup(key);
}

QVariant UiPrefsSettings::value(const QString& name, const QVariant& defaultValue) const
{
    QSettings settings;
    openGroup(&settings);
    return settings.value(name, defaultValue);
}

void UiPrefsSettings::setValue(const QString& name, const QVariant& value) const
{
    QSettings settings;
    prepareOwnerOnlyFile(settings.fileName());
    openGroup(&settings);
    settings.setValue(name, value);
    settings.sync();
}

void UiPrefsSettings::saveGeometry(QWidget* window) const
{
    if (!window || !window->isWindow()) {
        qCritical() << "Window expected";
        return;
    }
    setValue("geometry", window->geometry());
}

void UiPrefsSettings::restoreGeometry(QSize defaultSize, QSize minimumSize, QWidget* window) const
{
    if (!window || !window->isWindow()) {
        qCritical() << "Window expected";
        return;
    }
    const DpiScaler scaler(window);
    if (!minimumSize.isValid())
        minimumSize = scaler.scaledSize(320, 200);
    if (!defaultSize.isValid())
        defaultSize = minimumSize;
    QRect r = value("geometry").toRect();
    bool centre = false;
    // Null when nothing is stored or the value is no rectangle; the window then starts at its
    // default size, centred.
    if (r.isNull()) {
        r = QRect(0, 0, std::max(defaultSize.width(), minimumSize.width()), std::max(defaultSize.height(), minimumSize.height()));
        centre = true;
    }
    r.setSize(r.size().expandedTo(minimumSize));

    QScreen* screen = nullptr;
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->geometry().contains(r.center())) {
            screen = s;
            break;
        }
    }
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
        centre = true;
    }
    if (!screen)
        return;
    if (QWindow* handle = window->windowHandle())
        handle->setScreen(screen);

    // setGeometry() places the client area, so the frame's margins come off first to keep the
    // title bar and borders on screen. The available area wins over the minimum size. Once the
    // size fits, one move per axis is enough: in an area spanning x 0 to 1919, an 800 wide window
    // stored at 1500 would end at 2299, so it moves to 1120.
    const QRect area = screen->availableGeometry().marginsRemoved(WindowUtil::frameMargins(window));
    r.setSize(r.size().boundedTo(area.size()));
    if (centre) {
        r.moveTopLeft(QPoint(area.left() + (area.width() - r.width()) / 2, area.top() + (area.height() - r.height()) / 2));
    } else {
        if (r.left() < area.left())
            r.moveLeft(area.left());
        else if (r.right() > area.right())
            r.moveRight(area.right());
        if (r.top() < area.top())
            r.moveTop(area.top());
        else if (r.bottom() > area.bottom())
            r.moveBottom(area.bottom());
    }
    window->setGeometry(r);
}
