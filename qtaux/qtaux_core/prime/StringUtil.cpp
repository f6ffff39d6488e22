/*
 * Cuts, splits, parses and formats text without shared state. Both class-name functions go through
 * qualifiedNameParts, which returns either at least two parts or an empty list, so they need only
 * test for emptiness. The integer parsers write through their pointer unchecked, so it must not be
 * null.
 */
#include <qtaux_core/prime/StringUtil.h>

#include <QDebug>

#include <algorithm>
#include <climits>
#include <cmath>

QStringList StringUtil::qualifiedNameParts(const QString& fullMethodName)
{
    if (fullMethodName.isEmpty()) {
        qCritical() << "fullMethodName is empty";
        return {};
    }
    QStringList parts = fullMethodName.split(QStringLiteral("::"), Qt::SkipEmptyParts);
    if (parts.size() < 2) {
        qCritical() << "Wrong fullMethodName:" << fullMethodName;
        return {};
    }
    return parts;
}

QString StringUtil::shortClassNameFromFullMethodName(const QString& fullMethodName)
{
    const QStringList parts = qualifiedNameParts(fullMethodName);
    return parts.isEmpty() ? QString() : parts.at(parts.size() - 2);
}

QString StringUtil::fullClassNameFromFullMethodName(const QString& fullMethodName)
{
    QStringList parts = qualifiedNameParts(fullMethodName);
    if (parts.isEmpty())
        return {};
    parts.removeLast();
    return parts.join(QStringLiteral("::"));
}

QStringList StringUtil::splitLines(const QString& text)
{
    QString unified = text;
    // CR LF must go first: replacing lone CR before it would turn each CR LF into two breaks and
    // add an empty line.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

bool StringUtil::toInt64(const QString& text, qint64* out, int base)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, base);
    if (!ok)
        return false;
    *out = value;
    return true;
}

bool StringUtil::toUInt16(const QString& text, quint16* out, int base)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, base);
    // Parsed at 64 bits, so 65536 is rejected here instead of wrapping to 0 in the cast.
    if (!ok || value > 65535)
        return false;
    *out = static_cast<quint16>(value);
    return true;
}

QString StringUtil::formatPercent(double part, double whole)
{
    if (whole == 0)
        return QStringLiteral("00.00%");
    // Hundredths of a percent, moved half a unit away from zero so that the truncating cast
    // rounds: 2 of 3 gives 6666.67, then 6667, printed as 66.67%.
    double x = part / whole * 10000;
    x += x >= 0 ? 0.5 : -0.5;
    // Casting a value outside int's range is undefined; such shares (and NaN) are clamped.
    const int rounded = std::isnan(x) ? 0 : static_cast<int>(std::clamp<double>(x, INT_MIN, INT_MAX));
    const double hundredths = rounded / 100.0;

    QString text = QString::number(hundredths, 'g', 6);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // The 'g' format drops trailing zeros, so they are put back: 50 becomes 50.00% and 12.5
    // becomes 12.50%.
    if (dot < 0)
        text += QStringLiteral(".00%");
    else if (dot == text.size() - 2)
        text += QStringLiteral("0%");
    else
        text += QLatin1Char('%');
    return text;
}
