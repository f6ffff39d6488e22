#pragma once

// How the connection to the SMTP server is secured. The numbers are stored in the server options.
enum class SmtpConnectionMode : int {
    // Plain TCP, upgraded with STARTTLS unless unencrypted connections are allowed.
    Smtp = 0,
    // TLS from the first byte.
    Smtps = 1,
};
