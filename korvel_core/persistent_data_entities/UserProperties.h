#pragma once

// A user's profile: names, date of birth, job, contact lists, the personal global permissions and
// two account flags. Stored and sent as one byte array (the PROPERTIES column of a user).
// A plain value; any thread.
//
// Byte form: an ArgMap keyed by UserPropertyKey (1 to 16), every key written. The reader takes a
// default for an absent or mistyped key and ignores unknown keys; bytes that are no ArgMap give
// the default profile.

#include <persistent_data_entities/GlobalPermissions.h>

#include <QDate>
#include <QString>
#include <QStringList>

class UserProperties
{
public:
    UserProperties() = default;

    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    const QString& firstName() const { return m_firstName; }
    void setFirstName(const QString& firstName) { m_firstName = firstName; }
    const QString& middleName() const { return m_middleName; }
    void setMiddleName(const QString& middleName) { m_middleName = middleName; }
    const QString& lastName() const { return m_lastName; }
    void setLastName(const QString& lastName) { m_lastName = lastName; }
    const QString& nickname() const { return m_nickname; }
    void setNickname(const QString& nickname) { m_nickname = nickname; }
    // The null date when unknown.
    const QDate& dateOfBirth() const { return m_dateOfBirth; }
    void setDateOfBirth(const QDate& dateOfBirth) { m_dateOfBirth = dateOfBirth; }
    const QString& jobTitle() const { return m_jobTitle; }
    void setJobTitle(const QString& jobTitle) { m_jobTitle = jobTitle; }
    const QString& jobDepartment() const { return m_jobDepartment; }
    void setJobDepartment(const QString& jobDepartment) { m_jobDepartment = jobDepartment; }
    const QString& jobDescription() const { return m_jobDescription; }
    void setJobDescription(const QString& jobDescription) { m_jobDescription = jobDescription; }
    const QStringList& phoneNumbers() const { return m_phoneNumbers; }
    void setPhoneNumbers(const QStringList& phoneNumbers) { m_phoneNumbers = phoneNumbers; }
    const QStringList& emailAddresses() const { return m_emailAddresses; }
    void setEmailAddresses(const QStringList& emailAddresses) { m_emailAddresses = emailAddresses; }
    const QStringList& socialProfileUrls() const { return m_socialProfileUrls; }
    void setSocialProfileUrls(const QStringList& socialProfileUrls) { m_socialProfileUrls = socialProfileUrls; }
    const QStringList& postalAddresses() const { return m_postalAddresses; }
    void setPostalAddresses(const QStringList& postalAddresses) { m_postalAddresses = postalAddresses; }
    const GlobalPermissions& personalGlobalPermissions() const { return m_personalGlobalPermissions; }
    void setPersonalGlobalPermissions(const GlobalPermissions& permissions) { m_personalGlobalPermissions = permissions; }
    bool isUserForcedToChangeItsPassword() const { return m_isUserForcedToChangeItsPassword; }
    void setIsUserForcedToChangeItsPassword(bool forced) { m_isUserForcedToChangeItsPassword = forced; }
    bool isUserFromDirectoryServer() const { return m_isUserFromDirectoryServer; }
    void setIsUserFromDirectoryServer(bool fromDirectory) { m_isUserFromDirectoryServer = fromDirectory; }

    // The first e-mail address, or an empty text.
    const QString& emailAddress() const;
    // Makes the list exactly this one address, even an empty one.
    void setEmailAddress(const QString& emailAddress);

    QByteArray toByteArray() const;
    static UserProperties fromByteArray(const QByteArray& bytes);

    QString toString() const;

    // Texts by content (null equals empty), lists element by element, dates by day.
    friend bool operator==(const UserProperties& a, const UserProperties& b) = default;

private:
    QString m_title;
    QString m_firstName;
    QString m_middleName;
    QString m_lastName;
    QString m_nickname;
    QDate m_dateOfBirth;
    QString m_jobTitle;
    QString m_jobDepartment;
    QString m_jobDescription;
    QStringList m_phoneNumbers;
    QStringList m_emailAddresses;
    QStringList m_socialProfileUrls;
    QStringList m_postalAddresses;
    GlobalPermissions m_personalGlobalPermissions;
    bool m_isUserForcedToChangeItsPassword = false;
    bool m_isUserFromDirectoryServer = false;
};
