#pragma once

// The body's content type; the numbers are kept in the unsent-mail backup file. Any other value is
// sent as plain text.
enum class MailBodyFormat : int {
    PlainText = 0,
    Html = 1,
};
