#pragma once

// Builds indented XML text element by element, for dumps that people read (the settings of a
// crash report). Opening tags are written lazily, so an element that stays empty comes out as one
// self-closing tag. Every line ends in "\r\n" and is indented by one tab per enclosing element; no
// XML declaration is written. Names are written as given: the caller passes valid XML names and
// closes what it opens. A plain value; one thread at a time.

#include <QList>
#include <QString>

class QIODevice;

class XmlContent
{
public:
    XmlContent() = default;
    // Every piece of text goes to `device` as UTF-8 instead of into content(). Not owned.
    explicit XmlContent(QIODevice* device);

    // Opens a new element inside the innermost open one.
    void openTag(const QString& name);
    // A complete element holding `text`, escaped; a text with line breaks continues on further
    // lines at the same indentation.
    void addTextElement(const QString& name, const QString& text);
    // Closes the innermost open element; with none open it logs "All tags already closed".
    void closeTag();

    QString content() const { return m_content; }

private:
    struct OpenTag
    {
        QString name;
        bool opened = false; // its opening tag has been written
    };

    void write(const QString& text);
    void completeParent();

    QString m_content;
    QIODevice* m_device = nullptr;
    QList<OpenTag> m_openTags;
};
