/*
 * Writes indented XML step by step, to a device if one was given and otherwise into a string. A
 * start tag is held back on the stack of open tags until its first child arrives, because only
 * then is it clear that the element is not empty; closing it earlier gives the short form.
 */
#include <qtaux_core/xml_util/XmlContent.h>

#include <QDebug>
#include <QIODevice>

namespace
{
const QString LineEnd = QStringLiteral("\r\n");

// Works through the text once, so the & of an inserted entity is never escaped again.
QString escaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': result += QLatin1String("&amp;"); break;
        case '<': result += QLatin1String("&lt;"); break;
        case '>': result += QLatin1String("&gt;"); break;
        case '"': result += QLatin1String("&quot;"); break;
        default: result += c;
        }
    }
    return result;
}
}

XmlContent::XmlContent(QIODevice* device)
    : m_device(device)
{
}

void XmlContent::openTag(const QString& name)
{
    // The parent's start tag has to be written before the new tag goes on the stack, since
    // completeParent() looks at the last entry.
    completeParent();
    m_openTags.append(OpenTag{name, false});
}

void XmlContent::addTextElement(const QString& name, const QString& text)
{
    QString element = u'<' + name + u'>' + escaped(text) + QLatin1String("</") + name + u'>';
    completeParent();
    // Pairs are replaced first; otherwise \r\n would turn into two line breaks.
    element.replace(LineEnd, QStringLiteral("\n"));
    element.replace(u'\r', u'\n');
    const QString indent(m_openTags.size(), u'\t');
    QString out;
    for (const QString& line : element.split(u'\n'))
        out += indent + line + LineEnd;
    write(out);
}

void XmlContent::closeTag()
{
    if (m_openTags.isEmpty()) {
        qCritical() << "All tags already closed";
        return;
    }
    // Taken off before the indent is computed, so the depth counts only the enclosing tags.
    const OpenTag tag = m_openTags.takeLast();
    const QString indent(m_openTags.size(), u'\t');
    if (tag.opened)
        write(indent + QLatin1String("</") + tag.name + u'>' + LineEnd);
    else
        write(indent + u'<' + tag.name + QLatin1String("/>") + LineEnd);
}

void XmlContent::write(const QString& text)
{
    if (m_device)
        m_device->write(text.toUtf8());
    else
        m_content += text;
}

void XmlContent::completeParent()
{
    if (m_openTags.isEmpty() || m_openTags.last().opened)
        return;
    OpenTag& parent = m_openTags.last();
    // The parent is on the stack itself, hence one tab less than the number of open tags.
    write(QString(m_openTags.size() - 1, u'\t') + u'<' + parent.name + u'>' + LineEnd);
    parent.opened = true;
}
