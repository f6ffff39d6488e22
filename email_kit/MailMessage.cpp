/*
 * Builds a non-null mail from its parts without checking them; attachments start empty and are
 * added afterwards.
 */
#include "MailMessage.h"

MailMessage::MailMessage(const MailAddress& sender, const QList<MailAddress>& recipients, const QString& subject,
                         const QString& body, MailBodyFormat bodyFormat)
    : m_isNull(false),
      m_sender(sender),
      m_recipients(recipients),
      m_subject(subject),
      m_body(body),
      m_bodyFormat(bodyFormat)
{
}
