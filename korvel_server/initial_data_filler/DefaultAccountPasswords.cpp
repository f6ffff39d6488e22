/*
 * Takes each account's password from its environment variable and falls back to a generated one
 * when the value is empty or fails validation. Both public readers share one helper, so the rules
 * are the same for all three variables.
 */
#include "DefaultAccountPasswords.h"

#include <qtaux_core/input_validators/PasswordInputValidator.h>
#include <qtaux_core/prime/RandomUtil.h>

#include <QDebug>

namespace
{
QString passwordFromEnvironment(const char* variable)
{
    const QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        return DefaultAccountPasswords::randomPassword();
    // Generated passwords return without passing this check; only a value set from outside is
    // validated.
    const InputValidationResult result = PasswordInputValidator(1).validate(value);
    if (!result.isValid()) {
        qWarning().noquote() << QStringLiteral("The password in %1 is refused (%2); the account gets a random password.")
                                    .arg(QString::fromLatin1(variable), result.message());
        return DefaultAccountPasswords::randomPassword();
    }
    return value;
}
}

DefaultAccountPasswords DefaultAccountPasswords::fromEnvironment()
{
    return {passwordFromEnvironment("KORVEL_ADMIN_PASSWORD"), passwordFromEnvironment("KORVEL_BOB_PASSWORD"),
            passwordFromEnvironment("KORVEL_ALICE_PASSWORD")};
}

QString DefaultAccountPasswords::adminFromEnvironment()
{
    return passwordFromEnvironment("KORVEL_ADMIN_PASSWORD");
}

QString DefaultAccountPasswords::randomPassword(int length)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The terminating zero is not part of the alphabet: 63 - 1 = 62, which makes kLimit 256 - 8 =
    // 248.
    constexpr int kAlphabetSize = int(sizeof kAlphabet) - 1;
    // Bytes at or above the largest multiple of the alphabet size are dropped, so every
    // character is equally likely.
    constexpr int kLimit = 256 - 256 % kAlphabetSize;
    QString password;
    // Dropped bytes can leave a block short of the length, so blocks are drawn until it is
    // reached; a length of 0 or less gives an empty string.
    while (password.size() < length) {
        for (const char byte : RandomUtil::randomBytes(64)) {
            // Plain char may be signed, and a negative value would pass the limit test and index
            // before the array. Byte 247 gives 247 % 62 = 61, the final '9'; 248 to 255 are
            // dropped.
            const int value = static_cast<unsigned char>(byte);
            if (value < kLimit && password.size() < length)
                password += QLatin1Char(kAlphabet[value % kAlphabetSize]);
        }
    }
    return password;
}
