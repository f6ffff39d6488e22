#pragma once

// The settings store of the process: the registered common sections, loaded from and saved to
// the per-user Qt settings (on Linux the INI file ~/.config/<organisation>/<application>.conf,
// owner-only), each section in the group "common_configs/<section name>", one string per value
// and a subgroup per child node. Every save rewrites each section's group completely.
//
// Held sections are never changed in place: a caller changes a copy and hands it to
// updateCommonConfigSection. A real change is saved at once and announced by configUpdated on a
// later turn of the event loop, never inside the call that made it.
//
// Exactly one instance per process, made after the organisation and application names are set;
// breaking either rule ends the process (exit code 1). GUI thread only.

#include <application_config_core/ConfigSections.h>
#include <application_config_core/ConfigUpdatedEvent.h>
#include <application_config_core/Profile.h>
#include <application_config_core/ProfileNameChangedEvent.h>
#include <application_config_core/ProfileUpdatedEvent.h>

#include <QList>
#include <QObject>

class ApplicationConfig : public QObject
{
    Q_OBJECT

public:
    explicit ApplicationConfig(QObject* parent);
    ~ApplicationConfig() override;

    static ApplicationConfig* instance();

    // Adds the classes not yet registered (a registered class keeps its section) and loads every
    // common section from the store; announces nothing.
    void registerCommonConfigSections(const ConfigSections& configSections);
    const ConfigSections& commonConfigSections() const { return m_commonConfigSections; }
    // Nothing happens when `configSections` equals the current ones.
    void setCommonConfigSections(const ConfigSections& configSections);
    // The common section of `configSection`'s class takes its values.
    void updateCommonConfigSection(const ConfigSection& configSection);

    const QList<Profile*>& profiles() const { return m_profiles; }
    QList<Profile*> activeProfiles() const;

Q_SIGNALS:
    void profileCreated(Profile* createdProfile);
    void profileDeleted(Profile* deletedProfile);
    void profileNameChanged(ProfileNameChangedEvent event);
    void profileActiveChanged(Profile* profile);
    void profileUpdated(ProfileUpdatedEvent event);
    void configUpdated(ConfigUpdatedEvent event);
    void showOptionsWidgetRequested(Profile* profile, QString configSectionClassName);

private Q_SLOTS:
    void onProfileActiveChanged();

private:
    ConfigSections m_commonConfigSections;
    QList<Profile*> m_profiles; // owned
    static ApplicationConfig* s_globalInstance;
};
