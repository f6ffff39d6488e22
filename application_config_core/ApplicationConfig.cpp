/*
 * Holds the common sections for the whole process and carries a change along one path:
 * updateCommonConfigSection edits a copy, setCommonConfigSections compares, stores and saves it,
 * and a self-deleting emitter reports it later. Registration takes another path, which merges and
 * then reloads. The static pointer is set at the end of the constructor and cleared by the
 * destructor; outside that span instance() ends the process.
 */
#include <application_config_core/ApplicationConfig.h>

#include <application_config_core/impl/ConfigUpdatedSignalEmitter.h>
#include <application_config_core/impl/SettingsFile.h>

#include <QCoreApplication>
#include <QDebug>

#include <cstdio>
#include <cstdlib>

ApplicationConfig* ApplicationConfig::s_globalInstance = nullptr;

namespace
{
// A start-up precondition that only a programming error breaks: logged at fatal level through
// the installed handler, then the process ends with exit code 1 (not by abort, which would be
// reported as a crash).
[[noreturn]] void fatalExit(const char* function, const char* message)
{
    // The handler is called directly because qFatal would abort once the handler returned.
    const QMessageLogContext context(__FILE__, __LINE__, function, "default");
    // Installing null returns the handler in use; the next line puts it back.
    const QtMessageHandler handler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(handler);
    if (handler)
        handler(QtFatalMsg, context, QString::fromUtf8(message));
    else
        std::fprintf(stderr, "%s\n", message);
    std::exit(1);
}
}

ApplicationConfig::ApplicationConfig(QObject* parent)
    : QObject(parent)
{
    if (s_globalInstance)
        fatalExit(Q_FUNC_INFO, "Only one instance of ApplicationConfig is allowed.");
    if (QCoreApplication::organizationName().isEmpty())
        fatalExit(Q_FUNC_INFO, "QCoreApplication::organizationName() is required.");
    if (QCoreApplication::applicationName().isEmpty())
        fatalExit(Q_FUNC_INFO, "QCoreApplication::applicationName() is required.");
    // Registered by name so that the events can be held in a QVariant and passed through queued
    // connections.
    qRegisterMetaType<ConfigUpdatedEvent>("ConfigUpdatedEvent");
    qRegisterMetaType<ProfileUpdatedEvent>("ProfileUpdatedEvent");
    qRegisterMetaType<ProfileNameChangedEvent>("ProfileNameChangedEvent");
    s_globalInstance = this;
}

ApplicationConfig::~ApplicationConfig()
{
    qDeleteAll(m_profiles);
    m_profiles.clear();
    s_globalInstance = nullptr;
}

ApplicationConfig* ApplicationConfig::instance()
{
    if (!s_globalInstance)
        fatalExit(Q_FUNC_INFO, "s_globalInstance == nullptr");
    return s_globalInstance;
}

void ApplicationConfig::registerCommonConfigSections(const ConfigSections& configSections)
{
    // The held sections go first because merged lets its first argument win a class. The reload
    // then refreshes those too, not just the new ones.
    m_commonConfigSections = ConfigSections::merged(m_commonConfigSections, configSections);
    application_config_core_impl::SettingsFile::load(&m_commonConfigSections);
}

void ApplicationConfig::setCommonConfigSections(const ConfigSections& configSections)
{
    if (configSections == m_commonConfigSections)
        return;
    // Copied before the assignment, since the emitter needs the values that are about to be
    // overwritten.
    const ConfigSections oldConfigSections = m_commonConfigSections;
    m_commonConfigSections = configSections;
    application_config_core_impl::SettingsFile::save(m_commonConfigSections);
    // No pointer is kept: the emitter deletes itself after its timer has fired.
    new application_config_core_impl::ConfigUpdatedSignalEmitter(this, oldConfigSections);
}

void ApplicationConfig::updateCommonConfigSection(const ConfigSection& configSection)
{
    // An unregistered class leaves this copy unchanged, so the equality test in
    // setCommonConfigSections stops before any save or signal.
    ConfigSections updated = m_commonConfigSections;
    updated.update(configSection);
    setCommonConfigSections(updated);
}

QList<Profile*> ApplicationConfig::activeProfiles() const
{
    QList<Profile*> active;
    for (Profile* profile : m_profiles) {
        if (profile->isActive())
            active.append(profile);
    }
    return active;
}

void ApplicationConfig::onProfileActiveChanged()
{
    // sender() is set only while a signal drives the call; a direct call would emit a null
    // profile.
    Q_EMIT profileActiveChanged(qobject_cast<Profile*>(sender()));
}

#include "moc_ApplicationConfig.cpp"
