/*
 * Checks what the validators for user names and passwords return for an input: validity, the text
 * to go on with, a message and a colour. User names are lower-cased and lose characters that are
 * not allowed, while a password always comes back unchanged. Length is judged before characters,
 * and whether a name is taken comes last. Messages depend on the process-wide Language setting, so
 * cleanup() returns it to English after each row. The last table pins every text in every
 * supported language, including the fallback to English.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/input_validators/KorvelUserNameInputValidator.h>
#include <qtaux_core/input_validators/Language.h>
#include <qtaux_core/input_validators/PasswordInputValidator.h>
#include <qtaux_core/input_validators/UserNameInputValidator.h>
#include <qtaux_core/input_validators/UserNameLookup.h>

#include <QSet>
#include <QTest>

namespace
{
// The stored user names, matched exactly as the user store matches them.
class StoredNames : public UserNameLookup
{
public:
    explicit StoredNames(QSet<QString> names) : m_names(std::move(names)) {}
    // Case matters in this comparison: "Anna" is not found when "anna" is stored. The validator
    // has to lower-case the name before it asks.
    bool isUserNameTaken(const QString& userName) const override { return m_names.contains(userName); }

private:
    QSet<QString> m_names;
};

// The colour of every result that carries no password strength, valid ones included.
const QString kRed = QStringLiteral("#ff0000");
}

class tst_InputValidators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row, also after a failed one, so a language set by
    // messagesPerLanguage() cannot reach tests that expect English texts.
    void cleanup() { Language::setCurrent(Language::English); }

    // The text column is the cleaned input, which differs from what was typed even in some valid
    // rows.
    void userName_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        QTest::newRow("lower-cased") << "Admin" << true << "admin" << "";
        QTest::newRow("punctuation kept") << "J.Doe_1~!" << true << "j.doe_1~!" << "";
        // The blank is dropped and the rest kept, but the result stays invalid although "johndoe"
        // alone would pass.
        QTest::newRow("blank left out") << "John Doe" << false << "johndoe" << "Use ASCII printable characters only";
        // Three blanks and a tab are dropped, and the message still appears just once.
        QTest::newRow("message once for many") << " a b\tc " << false << "abc" << "Use ASCII printable characters only";
        QTest::newRow("non-ASCII left out") << QString::fromUtf8("Zoë") << false << "zo"
                                            << "Use ASCII printable characters only";
        // Nothing was dropped here, so the minimum length is what fails.
        QTest::newRow("empty") << "" << false << "" << "Must be min 1 character(s) long";
        // The limit itself is allowed, and a name of full length is lower-cased like a short one.
        QTest::newRow("128 is the longest") << QString(128, 'A') << true << QString(128, 'a') << "";
        QTest::newRow("129 is too long") << QString(129, 'a') << false << QString(129, 'a')
                                         << "Must be max 128 character(s) long";
        // 129 characters in all. Dropping the blanks first would leave a short "x" and a message
        // about characters; instead the length rule ends the check and the input comes back
        // untouched.
        QTest::newRow("length rule first") << QString(128, ' ') + "x" << false << QString(128, ' ') + "x"
                                           << "Must be max 128 character(s) long";
    }

    void userName()
    {
        QFETCH(QString, input);
        QFETCH(bool, valid);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const InputValidationResult result = UserNameInputValidator().validate(input);
        QCOMPARE(result.isValid(), valid);
        QCOMPARE(result.text(), text);
        QCOMPARE(result.message(), message);
        // Holds for valid rows too, so the colour alone does not signal an error.
        QCOMPARE(result.color(), kRed);
    }

    // Repeats the basic rules with a set of stored names behind the validator.
    void takenUserName_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("free") << "bob" << true << "bob" << "";
        // The message quotes the name.
        QTest::newRow("taken") << "anna" << false << "anna" << "The \"anna\" username is already taken";
        // The name would be stored lower-cased, so the check must find the stored "anna".
        QTest::newRow("taken in other case") << "Anna" << false << "Anna" << "The \"Anna\" username is already taken";
        // Cleaning yields "anna", which is taken, but the broken character rule is what gets
        // reported.
        QTest::newRow("rules first") << "an na" << false << "anna" << "Use ASCII printable characters only";
    }

    void takenUserName()
    {
        QFETCH(QString, input);
        QFETCH(bool, valid);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Declared before the validator that receives its address, so it is destroyed after it.
        const StoredNames stored({"anna", "admin"});
        const KorvelUserNameInputValidator validator(&stored);
        const InputValidationResult result = validator.validate(input);
        QCOMPARE(result.isValid(), valid);
        QCOMPARE(result.text(), text);
        QCOMPARE(result.message(), message);
        QCOMPARE(result.color(), kRed);
        // The lookup changes the verdict only; the hint is that of the plain user name validator.
        QCOMPARE(validator.hintText(), UserNameInputValidator().hintText());
    }

    void password_data()
    {
        // 1 turns the character check and the strength rating on, 0 turns both off.
        QTest::addColumn<int>("checksEnabled");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("color");

        // A weak password is still valid; the rating shows only in the message and the colour.
        QTest::newRow("twelve a") << 1 << QString(12, 'a') << true << "Strength: Very weak" << "#ff8000";
        // Upper case, lower case, digits and special characters, four of each.
        QTest::newRow("16 of all four classes") << 1 << "aB3$cD4%eF5&gH6*" << true << "Strength: Very strong"
                                                << "#00e000";
        // As with user names a blank is refused, but here it is not removed from the text.
        QTest::newRow("blank") << 1 << "pass word" << false << "Use Latin letters, numbers and special characters"
                               << kRed;
        QTest::newRow("non-ASCII letter") << 1 << QString::fromUtf8("pässword") << false
                                          << "Use Latin letters, numbers and special characters" << kRed;
        QTest::newRow("too long") << 1 << QString(129, 'x') << false << "Must be max 128 character(s) long" << kRed;
        QTest::newRow("empty") << 1 << "" << false << "Must be min 1 character(s) long" << kRed;
        // The same input as in the "blank" row now passes, with no rating: the message is empty
        // and the colour stays red.
        QTest::newRow("checks off, blank") << 0 << "pass word" << true << "" << kRed;
        // The minimum length applies even with the checks off.
        QTest::newRow("checks off, empty") << 0 << "" << false << "Must be min 1 character(s) long" << kRed;
    }

    void password()
    {
        QFETCH(int, checksEnabled);
        QFETCH(QString, input);
        QFETCH(bool, valid);
        QFETCH(QString, message);
        QFETCH(QString, color);
        const InputValidationResult result = PasswordInputValidator(checksEnabled).validate(input);
        QCOMPARE(result.isValid(), valid);
        // Compared with the input itself, so no row may alter the password, not even an invalid
        // one.
        QCOMPARE(result.text(), input);
        QCOMPARE(result.message(), message);
        QCOMPARE(result.color(), color);
    }

    // Each row lists eight texts for one language. The fallback works text by text, so a row may
    // mix its own language with English.
    void messagesPerLanguage_data()
    {
        // An int and not the enum's type, so that a code outside the enum can be tested as well.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("lengthHint");
        QTest::addColumn<QString>("tooShort");
        QTest::addColumn<QString>("tooLong");
        QTest::addColumn<QString>("userNameHint");
        QTest::addColumn<QString>("userNameCharacter");
        QTest::addColumn<QString>("passwordHint");
        QTest::addColumn<QString>("passwordCharacter");
        QTest::addColumn<QString>("strength");

        // Shared by the English row and by the rows of languages that have no hint of their own.
        const QString enUserNameHint = "Username must be unique, from 1 to 128 characters long and contain ASCII "
                                       "printable characters only.";
        const QString enPasswordHint = "Password must be from 1 to 128 characters long. It should be mix of upper and "
                                       "lower case Latin letters, numbers and special characters.";
        QTest::newRow("English")
            << int(Language::English) << "The field must be from 1 to 128 characters long."
            << "Must be min 1 character(s) long" << "Must be max 128 character(s) long" << enUserNameHint
            << "Use ASCII printable characters only" << enPasswordHint
            << "Use Latin letters, numbers and special characters" << "Strength: Very weak";
        // Only the three length texts exist in German; the other five are expected in English.
        QTest::newRow("German, English where it has none")
            << int(Language::German) << "Das Feld muss zwischen 1 und 128 Zeichen lang sein."
            << "Muss mindestens 1 Zeichen lang sein" << "Darf maximal 128 Zeichen lang sein" << enUserNameHint
            << "Use ASCII printable characters only" << enPasswordHint
            << "Use Latin letters, numbers and special characters" << "Strength: Very weak";
        // The two zero-width spaces before the last word belong to the expected text. They are
        // invisible on screen, but the comparison fails without them.
        QTest::newRow("French")
            << int(Language::French)
            << QString::fromUtf8("Le champ doit contenir entre 1 et 128 \u200B\u200Bcaractères.")
            << QString::fromUtf8("Doit comporter au moins 1 caractères")
            << QString::fromUtf8("Doit contenir au maximum 128 caractère(s)") << enUserNameHint
            << "Use ASCII printable characters only" << enPasswordHint
            << "Use Latin letters, numbers and special characters" << "Strength: Very weak";
        // All eight texts are translated, so nothing here may fall back.
        QTest::newRow("Russian")
            << int(Language::Russian) << QString::fromUtf8("Поле должно иметь длину от 1 до 128 символов.")
            << QString::fromUtf8("Должно быть не менее 1 символов") << QString::fromUtf8("Должно быть не более 128 символов")
            << QString::fromUtf8("Имя пользователя должно быть уникальным, длиной от 1 до 128 символов и содержать "
                                 "только печатные символы ASCII.")
            << QString::fromUtf8("Используйте только печатные символы ASCII")
            << QString::fromUtf8("Пароль должен быть длиной от 1 до 128 символов. Он должен состоять из заглавных и "
                                 "строчных латинских букв, цифр и специальных символов.")
            << QString::fromUtf8("Используйте латинские буквы, цифры и специальные символы")
            << QString::fromUtf8("Надежность: Очень слабый");
        // Complete like the Russian row, so an English text appearing here would be a failure.
        QTest::newRow("Turkish")
            << int(Language::Turkish) << QString::fromUtf8("Alan 1 ile 128 karakter uzunluğunda olmalıdır.")
            << QString::fromUtf8("En az 1 karakter uzunluğunda olmalıdır")
            << QString::fromUtf8("En fazla 128 karakter uzunluğunda olmalıdır")
            << QString::fromUtf8("Kullanıcı adı benzersiz olmalı, 1 ile 128 karakter uzunluğunda ve yalnızca ASCII "
                                 "yazdırılabilir karakterler içermelidir.")
            << QString::fromUtf8("Sadece ASCII yazdırılabilir karakterler kullanın")
            << QString::fromUtf8("Şifre 1 ile 128 karakter uzunluğunda olmalıdır. Büyük ve küçük Latin harfleri, "
                                 "rakamlar ve özel karakterlerin karışımını içermelidir.")
            << QString::fromUtf8("Latin harfleri, rakamlar ve özel karakterler kullanın")
            << QString::fromUtf8("Dayanıklılık: Çok zayıf");
        // Like German, it covers the length texts only.
        QTest::newRow("Chinese")
            << int(Language::Chinese) << QString::fromUtf8("该字段的长度必须为 1 到 128 个字符。")
            << QString::fromUtf8("长度必须至少为 1 个字符") << QString::fromUtf8("长度不得超过 128 个字符")
            << enUserNameHint << "Use ASCII printable characters only" << enPasswordHint
            << "Use Latin letters, numbers and special characters" << "Strength: Very weak";
        // 42 stands for no language here: it must yield all eight English texts, not empty ones.
        QTest::newRow("unknown code falls back to English")
            << 42 << "The field must be from 1 to 128 characters long." << "Must be min 1 character(s) long"
            << "Must be max 128 character(s) long" << enUserNameHint << "Use ASCII printable characters only"
            << enPasswordHint << "Use Latin letters, numbers and special characters" << "Strength: Very weak";
    }

    void messagesPerLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, lengthHint);
        QFETCH(QString, tooShort);
        QFETCH(QString, tooLong);
        QFETCH(QString, userNameHint);
        QFETCH(QString, userNameCharacter);
        QFETCH(QString, passwordHint);
        QFETCH(QString, passwordCharacter);
        QFETCH(QString, strength);

        // Comes before the validators are built, so both their construction and their calls see
        // the chosen language.
        Language::setCurrent(language);
        const UserNameInputValidator userNames;
        // The checks must be on, or the character and strength messages below would be empty.
        const PasswordInputValidator passwords(1);
        // The qualified name bypasses the override and reaches the base class's general hint,
        // which passwords.hintText() would hide.
        QCOMPARE(passwords.AbstractInputValidator::hintText(), lengthHint);
        // Each input from here on breaks just one rule, and so brings out one message: empty, 129
        // characters, a blank.
        QCOMPARE(userNames.validate("").message(), tooShort);
        QCOMPARE(userNames.validate(QString(129, 'a')).message(), tooLong);
        QCOMPARE(userNames.hintText(), userNameHint);
        QCOMPARE(userNames.validate("a b").message(), userNameCharacter);
        QCOMPARE(passwords.hintText(), passwordHint);
        QCOMPARE(passwords.validate("a b").message(), passwordCharacter);
        // Four equal letters break no rule, so the message is the strength rating, at its lowest
        // level.
        QCOMPARE(passwords.validate("aaaa").message(), strength);
    }
};

KORVEL_TEST_CLASS(tst_InputValidators)
#include "tst_inputvalidators.moc"
