// Feeds outside text to the strict hex decoder, HostPort::fromString and Version::fromString and
// checks that whatever they accept writes back to an equal value.
#include <qtaux_core/prime/ByteArrayUtil.h>
#include <qtaux_core/prime/HostPort.h>
#include <qtaux_core/prime/Version.h>

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace
{
void quietHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Tests ASCII ranges only, so bytes above 127 are refused whether char is signed or not.
bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static initialiser runs once, so the handler is installed on the first input only.
    static const auto previous = qInstallMessageHandler(quietHandler);
    (void)previous;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // The marker text shows whether a refused decode left its output alone.
    QByteArray decoded("untouched");
    const bool hexOk = ByteArrayUtil::fromHex(bytes, &decoded);
    // Empty input counts as well formed, so the decoder must accept it and give no bytes; "abc"
    // fails on length and "0g" on its digit.
    bool wellFormed = bytes.size() % 2 == 0;
    for (char c : bytes)
        wellFormed = wellFormed && isHexDigit(c);
    check(hexOk == wellFormed);
    // toHex writes lower case, so "AB" comes back as "ab" and the input is lowered before
    // comparing.
    check(hexOk ? decoded.toHex() == bytes.toLower() : decoded == "untouched");

    // Invalid UTF-8 becomes replacement characters, so the two parsers below run on every input.
    const QString text = QString::fromUtf8(bytes);
    const HostPort hostPort = HostPort::fromString(text);
    if (!hostPort.isNull()) {
        const HostPort again = HostPort::fromString(hostPort.toHostPortString());
        check(!again.isNull() && again.host() == hostPort.host() && again.port() == hostPort.port());
    }

    const Version version = Version::fromString(text);
    if (!version.isNull()) {
        const Version again = Version::fromString(version.toString());
        // Compares the parsed numbers, not the text, so the input may be spelled differently from
        // what toString writes.
        check(!again.isNull() && again.major() == version.major() && again.minor() == version.minor()
              && again.patch() == version.patch() && again.build() == version.build());
    }
    return 0;
}
