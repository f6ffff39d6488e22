#pragma once

// Everything about a text message that is not a table column: priority, last edit, read marks,
// the issue fields, the meeting time, the message it replies to and the reactions. Travels as one
// ArgMap blob (keys 1 to 9): the PROPERTIES column, the protocol's message form, client requests.
// A plain value (implicitly shared containers); any thread may use its own copy.
// There is no null state; the default construction gives the defaults of every member.

#include <persistent_data_entities/DateTimeDuration.h>
#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/IssueStatus.h>
#include <persistent_data_entities/IssueType.h>
#include <persistent_data_entities/TextMessagePriority.h>
#include <persistent_data_entities/TextMessageReadTimestamps.h>
#include <persistent_data_entities/TextMessageUserReactions.h>

#include <QByteArray>
#include <QString>

class TextMessageProperties
{
public:
    TextMessageProperties() = default;

    TextMessagePriority priority() const { return m_priority; }
    void setPriority(TextMessagePriority priority) { m_priority = priority; }
    qint64 lastEditedUtcMillis() const { return m_lastEditedUtcMillis; }
    void setLastEditedUtcMillis(qint64 utcMillis) { m_lastEditedUtcMillis = utcMillis; }
    const TextMessageReadTimestamps& textMessageReadTimestamps() const { return m_textMessageReadTimestamps; }
    TextMessageReadTimestamps& textMessageReadTimestamps() { return m_textMessageReadTimestamps; }
    void setTextMessageReadTimestamps(const TextMessageReadTimestamps& timestamps) { m_textMessageReadTimestamps = timestamps; }
    IssueType issueType() const { return m_issueType; }
    void setIssueType(IssueType issueType) { m_issueType = issueType; }
    IssueStatus issueStatus() const { return m_issueStatus; }
    void setIssueStatus(IssueStatus issueStatus) { m_issueStatus = issueStatus; }
    const FlatSet<qint64>& issueAssignees() const { return m_issueAssignees; }
    void setIssueAssignees(const FlatSet<qint64>& userIds) { m_issueAssignees = userIds; }
    const DateTimeDuration& dateTimeDuration() const { return m_dateTimeDuration; }
    void setDateTimeDuration(const DateTimeDuration& duration) { m_dateTimeDuration = duration; }
    // -1 for none.
    qint64 repliedToTextMessageId() const { return m_repliedToTextMessageId; }
    void setRepliedToTextMessageId(qint64 textMessageId) { m_repliedToTextMessageId = textMessageId; }
    const TextMessageUserReactions& textMessageUserReactions() const { return m_textMessageUserReactions; }
    TextMessageUserReactions& textMessageUserReactions() { return m_textMessageUserReactions; }
    void setTextMessageUserReactions(const TextMessageUserReactions& reactions) { m_textMessageUserReactions = reactions; }

    // Never fails: bytes that are not an ArgMap give the defaults silently; a missing or mistyped
    // key gives its default, and only the three enumeration keys log (through their fromInt).
    static TextMessageProperties fromByteArray(const QByteArray& bytes);
    // Always all nine keys.
    QByteArray toByteArray() const;
    // Key 3 alone, for the unread counts: decodes no enumeration and logs nothing.
    static TextMessageReadTimestamps textMessageReadTimestampsFromByteArray(const QByteArray& bytes);

    // The reactions are not part of the text.
    QString toString() const;

    friend bool operator==(const TextMessageProperties&, const TextMessageProperties&) = default;

private:
    TextMessagePriority m_priority = TextMessagePriority::Normal;
    qint64 m_lastEditedUtcMillis = 0;
    TextMessageReadTimestamps m_textMessageReadTimestamps;
    IssueType m_issueType = IssueType::Task;
    IssueStatus m_issueStatus = IssueStatus::Backlog;
    FlatSet<qint64> m_issueAssignees;
    DateTimeDuration m_dateTimeDuration;
    qint64 m_repliedToTextMessageId = -1;
    TextMessageUserReactions m_textMessageUserReactions;
};
