/*
 * Moves sections between memory and QSettings by way of ConfigNode trees. Loading turns the keys
 * of each group into paths of a fresh node and lets a clone of the section parse it; saving turns
 * each section into a node and writes it recursively under its group. Saving also sets the file's
 * mode both before and after Qt writes.
 */
#include <application_config_core/impl/SettingsFile.h>

#include <application_config_core/ConfigSections.h>
#include <qtaux_core/misc/PrivateFiles.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString CommonGroup = QStringLiteral("common_configs/");

QString valueText(const QVariant& value)
{
    // An unquoted hand-edited value with commas comes back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

void writeNode(QSettings* settings, const ConfigNode& node)
{
    for (qsizetype i = 0; i < node.values().size(); ++i)
        settings->setValue(node.values().entryAt(i).first, node.values().entryAt(i).second);
    for (qsizetype i = 0; i < node.childCount(); ++i) {
        settings->remove(node.childNameAt(i));
        // Group nesting mirrors the tree, so the value "m_nested" of the child "sub" ends up under
        // the key "sub/m_nested".
        settings->beginGroup(node.childNameAt(i));
        writeNode(settings, node.childAt(i));
        settings->endGroup();
    }
}

// QSaveFile keeps the mode of an existing file, so the file is made owner-only before Qt writes it.
void makeOwnerOnly(const QString& path)
{
    if (!PrivateFiles::createFolder(QFileInfo(path).absolutePath()))
        return; // the save reports it
    const QByteArray native = QFile::encodeName(path);
    // There is no O_TRUNC, so settings already stored survive. O_NOFOLLOW makes the open fail when
    // the file itself is a symbolic link, and then no mode is changed.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // The mode given to open applies only to a new file and is cut by the umask, hence the
    // explicit fchmod.
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}
}

namespace application_config_core_impl
{
void SettingsFile::load(ConfigSections* sections)
{
    QSettings settings;
    ConfigSections loaded = *sections;
    std::vector<std::unique_ptr<ConfigSection>> updated;
    for (const ConfigSection* section : loaded.sections()) {
        settings.beginGroup(CommonGroup + section->name());
        ConfigNode node;
        for (const QString& key : settings.allKeys())
            node.setString(key, valueText(settings.value(key)));
        settings.endGroup();
        // The clone supplies the class and the storage name; fromConfigNode then replaces its
        // values.
        std::unique_ptr<ConfigSection> read = section->clone();
        read->fromConfigNode(node);
        updated.push_back(std::move(read));
    }
    *sections = ConfigSections(std::move(updated));
}

void SettingsFile::save(const ConfigSections& sections)
{
    QSettings settings;
    makeOwnerOnly(settings.fileName());
    for (const ConfigSection* section : sections.sections()) {
        const ConfigNode node = section->toConfigNode();
        const QString group = CommonGroup + section->name();
        // Without the removal, keys that the section no longer writes would stay in the file.
        settings.remove(group);
        settings.beginGroup(group);
        writeNode(&settings, node);
        settings.endGroup();
    }
    // Writes now rather than at destruction, so that status() covers this save and the permissions
    // below are set on the written file.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCritical() << "Cannot write the settings file" << settings.fileName();
    QFile::setPermissions(settings.fileName(), QFile::ReadOwner | QFile::WriteOwner);
}
}
