#include "FunctionName.h"

#include <QByteArrayView>

namespace
{
bool isOpening(char c) { return c == '(' || c == '<' || c == '['; }
bool isClosing(char c) { return c == ')' || c == '>' || c == ']'; }

// Index of the bracket that opens the group closed at `close`, or -1.
qsizetype matchingOpen(QByteArrayView text, qsizetype close)
{
    int depth = 0;
    for (qsizetype i = close; i >= 0; --i) {
        if (isClosing(text[i]))
            ++depth;
        else if (isOpening(text[i]) && --depth == 0)
            return i;
    }
    return -1;
}

// "operator()" , "operator<" and friends hold brackets that are no group.
bool endsWithOperatorName(QByteArrayView text, qsizetype end)
{
    static constexpr QByteArrayView kOperator("operator");
    for (qsizetype start = end; start >= 0 && start > end - 4; --start) {
        const QByteArrayView head = text.first(start);
        if (head.endsWith(kOperator))
            return true;
    }
    return false;
}

// Removes the function's own parameter list and everything after it, keeping the name in front.
QByteArrayView cutParameters(QByteArrayView text)
{
    // " [with T = int]" follows template signatures.
    qsizetype end = text.size();
    if (text.endsWith(']')) {
        const qsizetype open = matchingOpen(text, end - 1);
        if (open > 0 && text.sliced(0, open).endsWith(' '))
            end = open - 1;
    }
    // Trailing qualifiers (" const", " &&", " noexcept") stand after the last ')'.
    while (end > 0 && text[end - 1] != ')')
        --end;
    if (end == 0)
        return text;
    const qsizetype open = matchingOpen(text, end - 1);
    if (open <= 0)
        return text;
    return text.first(open);
}

// Skips the return type: the name starts after the last blank outside brackets,
// unless that blank belongs to an operator name ("operator new").
qsizetype nameStart(QByteArrayView text)
{
    int depth = 0;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const char c = text[i];
        if (isClosing(c) && !endsWithOperatorName(text, i))
            ++depth;
        else if (isOpening(c) && depth > 0 && !endsWithOperatorName(text, i))
            --depth;
        else if (c == ' ' && depth == 0 && !text.first(i).endsWith("operator"))
            return i + 1;
    }
    return 0;
}

// Removes template argument lists ("Foo<int>::bar" -> "Foo::bar"), keeping operator names.
QString withoutTemplateArguments(QByteArrayView name)
{
    QByteArray out;
    out.reserve(name.size());
    int depth = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool inOperator = out.endsWith("operator") || out.endsWith("operator<") || out.endsWith("operator>");
        if (depth == 0 && inOperator && (c == '<' || c == '>' || c == '(' || c == ')' || c == '=')) {
            out.append(c);
            continue;
        }
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (depth == 0)
            out.append(c);
    }
    return QString::fromUtf8(out);
}
}

namespace FunctionName
{
QString qualified(const char* prettyFunction)
{
    QByteArrayView text(prettyFunction ? prettyFunction : "");
    text = text.trimmed();
    // A lambda's signature is "outer(params)::<lambda(args)>": name it after the outer function.
    const qsizetype lambda = text.indexOf("::<lambda");
    if (lambda > 0)
        text = text.first(lambda);
    text = cutParameters(text);
    text = text.sliced(nameStart(text)).trimmed();
    return withoutTemplateArguments(text);
}

QString lastParts(const QString& qualifiedName, int count)
{
    const QStringList parts = qualifiedName.split(QStringLiteral("::"));
    if (count <= 0)
        return {};
    if (parts.size() <= count)
        return qualifiedName;
    return parts.sliced(parts.size() - count).join(QStringLiteral("::"));
}
}
