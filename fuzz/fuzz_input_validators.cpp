// Outside text (names and passwords typed into the administration tools or sent by clients) into
// the input validators and the password strength estimate; the first byte picks the language of
// the messages. Aborts where a result breaks the documented rules: the length rule, the user name
// as accepted (lower case, units outside 33..126 left out), the taken-name check asked for that
// name, a strength within its scale and the same for the same text.
#include <qtaux_core/input_validators/KorvelUserNameInputValidator.h>
#include <qtaux_core/input_validators/Language.h>
#include <qtaux_core/input_validators/PasswordInputValidator.h>
#include <qtaux_core/input_validators/PasswordStrength.h>
#include <qtaux_core/input_validators/UserNameInputValidator.h>
#include <qtaux_core/input_validators/UserNameLookup.h>

#include <QString>

#include <cstdlib>

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Names whose accepted form starts with "taken" are taken; remembers what it was asked.
class Lookup : public UserNameLookup
{
public:
    bool isUserNameTaken(const QString& userName) const override
    {
        asked = userName;
        return userName.startsWith(QLatin1String("taken"));
    }
    mutable QString asked;
};

bool printableAscii(const QString& text)
{
    for (const QChar unit : text) {
        if (unit.unicode() < 33 || unit.unicode() > 126)
            return false;
    }
    return true;
}

QString acceptedName(const QString& text)
{
    QString name;
    for (const QChar unit : text) {
        const char16_t u = unit.unicode();
        if (u >= 33 && u <= 126)
            name.append(u >= u'A' && u <= u'Z' ? QChar(u + 32) : unit);
    }
    return name;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Every known language and one that is not.
    static const int languages[] = {Language::German, Language::English, Language::French, Language::Russian,
                                    Language::Turkish, Language::Chinese, 42};
    Language::setCurrent(languages[data[0] % std::size(languages)]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const bool lengthOk = text.size() >= 1 && text.size() <= 128;

    static const UserNameInputValidator names;
    const InputValidationResult name = names.validate(text);
    require(name.isValid() == (lengthOk && printableAscii(text)));
    require(name.isValid() == name.message().isEmpty());
    if (lengthOk)
        require(name.text() == acceptedName(text));

    static const Lookup lookup;
    static const KorvelUserNameInputValidator newNames(&lookup);
    lookup.asked.clear();
    const InputValidationResult newName = newNames.validate(text);
    require(newName.isValid() == (name.isValid() && !name.text().startsWith(QLatin1String("taken"))));
    require(lookup.asked == (name.isValid() ? name.text() : QString()));

    static const PasswordInputValidator passwords(1);
    static const PasswordInputValidator lengthOnly(0);
    const InputValidationResult password = passwords.validate(text);
    require(password.isValid() == (lengthOk && printableAscii(text)));
    require(lengthOnly.validate(text).isValid() == lengthOk);
    require(!password.message().isEmpty() && !password.color().isEmpty());

    const PasswordStrength strength = PasswordStrength::fromPassword(text);
    require(strength.value() >= PasswordStrength::VeryWeak && strength.value() <= PasswordStrength::VeryStrong);
    require(PasswordStrength::fromPassword(text) == strength);
    require(!strength.name().isEmpty() && !strength.color().isEmpty() && !strength.localizedName().isEmpty());
    if (password.isValid())
        require(password.color() == strength.color());
    require(!names.hintText().isEmpty() && !passwords.hintText().isEmpty());
    return 0;
}
