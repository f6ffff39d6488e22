/*
 * Collects names and values as alternating texts in one flat list and joins them on demand. The
 * other add overloads, appendInt64List and the constructor all end in the QString overload, the
 * one place that appends, which keeps the pairs complete. toString walks the list two by two and
 * treats a leading m_isNull pair specially, so that flag has to be added before the other members.
 */
#include <qtaux_core/prime/ToStringBuilder.h>

namespace
{
const QString kIsNullName = QStringLiteral("m_isNull");
const QString kToStringSuffix = QStringLiteral(".toString()");
}

ToStringBuilder::ToStringBuilder(const QString& className, const QString& baseText)
    : m_className(className)
{
    if (baseText.isEmpty())
        return;
    const qsizetype open = baseText.indexOf(QLatin1Char('['));
    // For "Base[m_a=1]" open is 4 and the size 11, so mid(5, 5) gives "m_a=1".
    const bool bracketed = open > 0 && baseText.endsWith(QLatin1Char(']'));
    // The inner part of "Base[...]"; a text without that shape is taken whole.
    add(QString(), bracketed ? baseText.mid(open + 1, baseText.size() - open - 2) : baseText);
}

ToStringBuilder& ToStringBuilder::add(const QString& name, const QString& value)
{
    m_entries.append(name.endsWith(kToStringSuffix) ? name.chopped(kToStringSuffix.size()) : name);
    m_entries.append(value);
    return *this;
}

ToStringBuilder& ToStringBuilder::add(const QString& name, const QSize& value)
{
    return add(name, QStringLiteral("QSize[%1x%2]").arg(value.width()).arg(value.height()));
}

ToStringBuilder& ToStringBuilder::add(const QString& name, const char* value)
{
    return add(name, QString::fromUtf8(value));
}

ToStringBuilder& ToStringBuilder::add(const QString& name, bool value)
{
    return add(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

ToStringBuilder& ToStringBuilder::appendInt64List(const QString& name, const QList<qint64>& values)
{
    QString text = QStringLiteral("{");
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(values.at(i));
    }
    text += QLatin1Char('}');
    return add(name, text);
}

QString ToStringBuilder::toString() const
{
    qsizetype first = 0;
    // Only the first pair can be the null flag. With a non-empty base text that place is taken by
    // the nameless entry, and m_isNull prints like any other member.
    if (!m_entries.isEmpty() && m_entries.at(0) == kIsNullName) {
        if (m_entries.at(1) == QLatin1String("true"))
            return m_className + QStringLiteral("[Null]");
        // A false flag is left out of the text, so a non-null value starts with the member added
        // after it.
        first = 2;
    }

    QString body;
    for (qsizetype i = first; i < m_entries.size(); i += 2) {
        const QString& name = m_entries.at(i);
        const QString& value = m_entries.at(i + 1);
        // An empty base ("Base[]") must not leave a stray separator wherever it stands.
        if (name.isEmpty() && value.isEmpty())
            continue;
        if (!body.isEmpty())
            body += QStringLiteral(", ");
        if (!name.isEmpty())
            body += name + QLatin1Char('=');
        body += value;
    }
    return m_className + QLatin1Char('[') + body + QLatin1Char(']');
}
