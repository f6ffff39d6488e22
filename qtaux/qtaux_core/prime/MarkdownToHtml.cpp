#include <qtaux_core/prime/MarkdownToHtml.h>

#include <QByteArray>
#include <QByteArrayView>

#include <limits>

#include <md4c-html.h>

namespace
{
bool isAllowedTarget(QByteArrayView url)
{
    for (const char* scheme : {"http:", "https:", "mailto:"}) {
        if (url.size() >= qsizetype(qstrlen(scheme)) && qstrnicmp(url.data(), scheme, qstrlen(scheme)) == 0)
            return true;
    }
    return false;
}

// With raw HTML off, every tag in the output is md4c's own and every '"' of the text is escaped,
// so an attribute written as `name="` ends at the next '"'. A target outside the allowed schemes
// goes with its attribute: `<a href="javascript:x">t</a>` becomes `<a>t</a>`.
QByteArray withoutForbiddenTargets(const QByteArray& html)
{
    static constexpr QByteArrayView attributes[] = {"<a href=\"", "<img src=\""};
    QByteArray result;
    result.reserve(html.size());
    qsizetype copied = 0;
    for (qsizetype at = html.indexOf('<'); at >= 0; at = html.indexOf('<', at + 1)) {
        for (QByteArrayView attribute : attributes) {
            const QByteArrayView rest = QByteArrayView(html).sliced(at);
            if (!rest.startsWith(attribute))
                continue;
            const qsizetype urlStart = at + attribute.size();
            const qsizetype urlEnd = html.indexOf('"', urlStart);
            if (urlEnd < 0 || isAllowedTarget(QByteArrayView(html).sliced(urlStart, urlEnd - urlStart)))
                break;
            // Keep the tag name, drop ` href="..."` up to and including its closing quote.
            const qsizetype nameEnd = html.indexOf(' ', at);
            result.append(html.constData() + copied, nameEnd - copied);
            copied = urlEnd + 1;
            break;
        }
    }
    result.append(html.constData() + copied, html.size() - copied);
    return result;
}
}

QString markdownToHtml(const QString& markdown, MarkdownHtml form)
{
    const QByteArray text = markdown.toUtf8();
    if (text.isEmpty() || quint64(text.size()) > std::numeric_limits<MD_SIZE>::max())
        return {};
    // Collected as bytes and decoded once, so a character split between two chunks stays whole.
    QByteArray html;
    const auto append = [](const MD_CHAR* chunk, MD_SIZE size, void* target) {
        static_cast<QByteArray*>(target)->append(chunk, qsizetype(size));
    };
    const unsigned parserFlags = form == MarkdownHtml::Safe ? MD_DIALECT_GITHUB | MD_FLAG_NOHTML : MD_DIALECT_GITHUB;
    if (md_html(text.constData(), MD_SIZE(text.size()), append, &html, parserFlags, 0) != 0)
        return {};
    return QString::fromUtf8(form == MarkdownHtml::Safe ? withoutForbiddenTargets(html) : html);
}
