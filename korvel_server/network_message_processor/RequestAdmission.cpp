/*
 * Tells from an engine error text what kind of failure it reports, by comparing it with the texts
 * the engine's own functions produce.
 */
#include "RequestAdmission.h"

#include <engine/EngineErrorText.h>

#include <QRegularExpression>
#include <QStringList>

namespace
{

// The engine's text for id 0 without the "0." gives the prefix every id shares.
QStringList prefixesOf(std::initializer_list<QString (*)(qint64)> texts)
{
    // Works only for texts that end with the id and a full stop, since exactly two characters are
    // cut off.
    QStringList prefixes;
    for (const auto text : texts)
        prefixes.append(text(0).chopped(2));
    return prefixes;
}

bool isPrefixAndId(const QString& text, const QStringList& prefixes)
{
    // The pattern is anchored, so the id must be all that follows the prefix: "12." and "-1."
    // match, "12" and "12. x" do not.
    static const QRegularExpression id(QRegularExpression::anchoredPattern(QStringLiteral("-?\\d+\\.")));
    for (const QString& prefix : prefixes) {
        if (text.startsWith(prefix) && id.match(text.mid(prefix.size())).hasMatch())
            return true;
    }
    return false;
}

} // namespace

bool isEntityNotFoundText(const QString& text)
{
    static const QStringList prefixes =
        prefixesOf({EngineErrorText::roomNotFound, EngineErrorText::textMessageNotFound,
                    EngineErrorText::attachmentNotFound, EngineErrorText::userNotFound});
    return isPrefixAndId(text, prefixes);
}

bool isAlreadyExistsText(const QString& text)
{
    static const QStringList prefixes = prefixesOf({EngineErrorText::textMessageAlreadyExists});
    return isPrefixAndId(text, prefixes);
}
