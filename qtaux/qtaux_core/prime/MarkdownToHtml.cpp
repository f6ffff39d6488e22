#include <qtaux_core/prime/MarkdownToHtml.h>

#include <QByteArray>

#include <limits>

#include <md4c-html.h>

QString markdownToHtml(const QString& markdown)
{
    const QByteArray text = markdown.toUtf8();
    if (text.isEmpty() || quint64(text.size()) > std::numeric_limits<MD_SIZE>::max())
        return {};
    // Collected as bytes and decoded once, so a character split between two chunks stays whole.
    QByteArray html;
    const auto append = [](const MD_CHAR* chunk, MD_SIZE size, void* target) {
        static_cast<QByteArray*>(target)->append(chunk, qsizetype(size));
    };
    if (md_html(text.constData(), MD_SIZE(text.size()), append, &html, MD_DIALECT_GITHUB, 0) != 0)
        return {};
    return QString::fromUtf8(html);
}
