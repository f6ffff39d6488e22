// Outside text (message bodies, mail templates) into markdownToHtml: it must give the same HTML
// for the same text, and none for no text. md4c itself is the system's, not instrumented, so the
// sanitizers watch what crosses into and out of it.
#include <qtaux_core/prime/MarkdownToHtml.h>

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString markdown = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString html = markdownToHtml(markdown);
    require(!markdown.isEmpty() || html.isEmpty());
    require(markdownToHtml(markdown) == html);
    return 0;
}
