/*
 * Turns two registration switches into bytes and back by position alone: toByteArray appends them
 * in a fixed order and fromByteArray reads them in that same order. The null flag is not among the
 * bytes, so a null record written and read back comes out non-null with both switches off, equal
 * to defaultOptions.
 */
#include <persistent_data_entities/UserSelfRegistrationOptions.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

const UserSelfRegistrationOptions& UserSelfRegistrationOptions::defaultOptions()
{
    // Built on the first call; the reference stays valid until the program ends.
    static const UserSelfRegistrationOptions options(false, false);
    return options;
}

UserSelfRegistrationOptions UserSelfRegistrationOptions::fromByteArray(const QByteArray& bytes)
{
    ArgReader reader(bytes);
    const bool isUserSelfRegistrationEnabled = reader.readBool();
    const bool isEmailVerificationRequired = reader.readBool();
    // One check covers both reads, so no record is built from a half-read pair.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return {};
    }
    return UserSelfRegistrationOptions(isUserSelfRegistrationEnabled, isEmailVerificationRequired);
}

QByteArray UserSelfRegistrationOptions::toByteArray() const
{
    ArgList args;
    args.append(m_isUserSelfRegistrationEnabled);
    args.append(m_isEmailVerificationRequired);
    return args.toByteArray();
}

QString UserSelfRegistrationOptions::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_isUserSelfRegistrationEnabled", m_isUserSelfRegistrationEnabled);
    builder.add("m_isEmailVerificationRequired", m_isEmailVerificationRequired);
    return builder.toString();
}
