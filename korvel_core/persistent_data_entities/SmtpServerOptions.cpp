/*
 * Holds the mail server settings and moves them to and from bytes as eight positional values.
 * toByteArray() and fromByteArray() must name the same fields with the same types in the same
 * order. m_isNull is not among them, so a null record that is written and read back is no longer
 * null.
 */
#include <persistent_data_entities/SmtpServerOptions.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

// Accepts any values, an empty host included, and the result is not null. Neighbouring texts such
// as userName and password can be swapped without a compile error.
SmtpServerOptions::SmtpServerOptions(const QString& smtpServerHost, quint16 smtpServerPort,
                                     const QString& userName, const QString& password,
                                     const QString& senderEmail, const QString& senderDisplayName,
                                     bool useSmtpsProtocol, bool isUnencryptedSmtpConnectionAllowed)
    : m_isNull(false),
      m_smtpServerHost(smtpServerHost),
      m_smtpServerPort(smtpServerPort),
      m_userName(userName),
      m_password(password),
      m_senderEmail(senderEmail),
      m_senderDisplayName(senderDisplayName),
      m_useSmtpsProtocol(useSmtpsProtocol),
      m_isUnencryptedSmtpConnectionAllowed(isUnencryptedSmtpConnectionAllowed)
{
}

const SmtpServerOptions& SmtpServerOptions::defaultOptions()
{
    // Port 587 is the standard mail submission port. SMTPS commonly listens on 465, so switching
    // useSmtpsProtocol on usually calls for another port too.
    static const SmtpServerOptions options(QString(), 587, QString(), QString(), QString(), QString(), false, false);
    return options;
}

SmtpServerOptions SmtpServerOptions::withSecretsBlanked() const
{
    SmtpServerOptions copy = *this;
    // The user name and the sender stay readable in the copy.
    copy.m_password.clear();
    return copy;
}

SmtpServerOptions SmtpServerOptions::fromByteArray(const QByteArray& bytes)
{
    ArgReader reader(bytes);
    const QString smtpServerHost = reader.readString();
    const quint16 smtpServerPort = reader.readUInt16();
    const QString userName = reader.readString();
    const QString password = reader.readString();
    const QString senderEmail = reader.readString();
    const QString senderDisplayName = reader.readString();
    const bool useSmtpsProtocol = reader.readBool();
    const bool isUnencryptedSmtpConnectionAllowed = reader.readBool();
    // Looked at after the last read, so bytes that end early give the null record and not one with
    // only the first fields set.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return {};
    }
    return SmtpServerOptions(smtpServerHost, smtpServerPort, userName, password, senderEmail, senderDisplayName,
                             useSmtpsProtocol, isUnencryptedSmtpConnectionAllowed);
}

QByteArray SmtpServerOptions::toByteArray() const
{
    ArgList args;
    args.append(m_smtpServerHost);
    args.append(m_smtpServerPort);
    args.append(m_userName);
    args.append(m_password);
    args.append(m_senderEmail);
    args.append(m_senderDisplayName);
    // These two switches have one type, so their order matters: swapped here alone, SMTPS on with
    // unencrypted refused would read back as SMTPS off with unencrypted allowed.
    args.append(m_useSmtpsProtocol);
    args.append(m_isUnencryptedSmtpConnectionAllowed);
    return args.toByteArray();
}

QString SmtpServerOptions::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_smtpServerHost", m_smtpServerHost);
    builder.add("m_smtpServerPort", m_smtpServerPort);
    builder.add("m_userName", m_userName);
    // The length keeps the password out of the text and still shows whether one is set.
    builder.add("m_password.size()", m_password.size());
    builder.add("m_senderEmail", m_senderEmail);
    builder.add("m_senderDisplayName", m_senderDisplayName);
    builder.add("m_useSmtpsProtocol", m_useSmtpsProtocol);
    builder.add("m_isUnencryptedSmtpConnectionAllowed", m_isUnencryptedSmtpConnectionAllowed);
    return builder.toString();
}
