#pragma once

// Small text helpers shared by the whole server: class names cut from qualified method names
// (debug texts, names of singletons and threads), line splitting, checked integer conversions and
// the percentage text. Stateless and reentrant: callable from any thread.

#include <QString>
#include <QStringList>

class StringUtil
{
public:
    StringUtil() = delete;

    // "ns::Outer::Class::method" -> "Class". An empty or unqualified name logs a critical
    // message and gives an empty text.
    static QString shortClassNameFromFullMethodName(const QString& fullMethodName);

    // "ns::Class::method" -> "ns::Class"; fails like shortClassNameFromFullMethodName.
    static QString fullClassNameFromFullMethodName(const QString& fullMethodName);

    // Splits at CR LF, lone CR and LF, keeping empty lines: a text ending in a line break ends
    // with an empty line, and an empty text is one empty line.
    static QStringList splitLines(const QString& text);

    // True when text is a valid signed 64-bit number in base; only then is *out written.
    static bool toInt64(const QString& text, qint64* out, int base);

    // True when text is a valid unsigned number in base no greater than 65535; only then is
    // *out written.
    static bool toUInt16(const QString& text, quint16* out, int base);

    // part / whole as a percentage with two decimals ("33.33%", "50.00%"); a zero whole gives
    // "00.00%".
    static QString formatPercent(double part, double whole);

private:
    // The "::" parts of a qualified method name, or none (after logging) without a class in front.
    static QStringList qualifiedNameParts(const QString& fullMethodName);
};
