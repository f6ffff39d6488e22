/*
 * Draws text through a QTextLayout that is laid out lazily: changes of text, font or line mode
 * call invalidate(), and the next paintEvent() rebuilds the lines. Size queries run the same
 * layOut() on temporary layouts and cache the results, so measuring never disturbs the lines being
 * painted. Colour changes only repaint. The emoji formats hold offsets into the text, so they are
 * recomputed whenever the text or font changes.
 */
#include <qtaux_gui/widgets/MLabel.h>

#include <qtaux_gui/fonts/FontUtil.h>
#include <qtaux_gui/palette/ColorFilter.h>
#include <qtaux_gui/palette/MPalette.h>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

MLabel::MLabel(const QString& text, QWidget* parent)
    : QWidget(parent), m_textLayout(std::make_unique<QTextLayout>(text, font(), this))
{
    m_formats = emojiFormats(*m_textLayout);
    connect(MPalette::of(this), &MPalette::changed, this, qOverload<>(&QWidget::update));
}

MLabel::MLabel(QWidget* parent) : MLabel(QString(), parent)
{
}

MLabel::~MLabel() = default;

QString MLabel::text() const
{
    return m_textLayout->text();
}

void MLabel::setText(QString text)
{
    if (text == m_textLayout->text())
        return;
    m_textLayout->setText(text);
    m_formats = emojiFormats(*m_textLayout);
    invalidate();
    emit textChanged();
}

void MLabel::clear()
{
    setText(QString());
}

void MLabel::setTextColor(QColor textColor)
{
    if (textColor == m_textColor)
        return;
    m_textColor = textColor;
    update();
}

void MLabel::setContrastLevel(int level)
{
    m_contrastLevel = level;
    update();
}

void MLabel::setElided(bool elided)
{
    if (elided == m_isElided)
        return;
    m_isElided = elided;
    invalidate();
}

void MLabel::setWordWrap(bool wordWrap)
{
    if (wordWrap == m_wordWrap)
        return;
    m_wordWrap = wordWrap;
    invalidate();
}

void MLabel::setMultiLine(bool multiLine)
{
    if (multiLine == m_isMultiLine)
        return;
    m_isMultiLine = multiLine;
    invalidate();
}

void MLabel::setMaximumLineCount(int count)
{
    if (count == m_maximumLineCount)
        return;
    m_maximumLineCount = count;
    invalidate();
}

// Resets everything derived from text, font or line mode. Size -1 is invalid and width -1 marks an
// empty cache slot, while an ellipsis width of 0 means not measured yet. updateGeometry() makes
// the parent layout ask for the hints again.
void MLabel::invalidate()
{
    m_isLaidOut = false;
    m_sizeHintCache = QSize(-1, -1);
    m_minimumSizeHintCache = QSize(-1, -1);
    m_heightForWidthCache.fill({-1, -1});
    m_ellipsisWidth = 0;
    updateGeometry();
    update();
}

int MLabel::ellipsisWidth()
{
    if (m_ellipsisWidth == 0)
        m_ellipsisWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(QStringLiteral("..."))));
    return m_ellipsisWidth;
}

// Finds runs of surrogates, the UTF-16 halves of characters beyond U+FFFF, and gives each run the
// emoji font. Two letters, one such character and another letter give a single range with start 2
// and length 2. Neighbouring characters of this kind share a range.
QList<QTextLayout::FormatRange> MLabel::emojiFormats(const QTextLayout& layout)
{
    QList<QTextLayout::FormatRange> formats;
    const QString text = layout.text();
    QTextCharFormat format;
    bool haveFormat = false;
    for (int i = 0; i < text.size();) {
        if (text.at(i).category() != QChar::Other_Surrogate) {
            ++i;
            continue;
        }
        int end = i;
        while (end < text.size() && text.at(end).category() == QChar::Other_Surrogate)
            ++end;
        // The emoji font is looked up only once a surrogate turns up, so ordinary text does not
        // pay for it.
        if (!haveFormat) {
            format.setFont(FontUtil::emojiFont(layout.font()));
            haveFormat = true;
        }
        QTextLayout::FormatRange range;
        range.start = i;
        range.length = end - i;
        range.format = format;
        formats.append(range);
        i = end;
    }
    return formats;
}

// Splits the text into lines at a fixed spacing. A width of 0 or less turns wrapping off even with
// wordWrap set, which sizeHint() uses to get the natural size. The layout's text has to be the
// label's own, because m_formats is applied to it.
void MLabel::layOut(QTextLayout* layout, bool wordWrap, int width) const
{
    layout->setCacheEnabled(true);
    layout->setFormats(m_formats);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(wordWrap ? QTextOption::WordWrap
                                : (m_isMultiLine ? QTextOption::WrapAnywhere : QTextOption::NoWrap));
    if (!m_isMultiLine)
        option.setFlags(QTextOption::AddSpaceForLineAndParagraphSeparators);
    layout->setTextOption(option);

    // The two-character break comes first in the pattern so that it counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QString text = layout->text();
    layout->beginLayout();
    const int lineHeight = QFontMetrics(layout->font()).height();
    int y = 0;
    int lines = 0;
    for (;;) {
        // A limit of 0 or less means no limit. Text past the limit gets no line, so it is neither
        // measured nor drawn.
        if (m_maximumLineCount > 0 && lines >= m_maximumLineCount)
            break;
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        ++lines;
        line.setPosition(QPointF(0, y));
        y += lineHeight;
        const int start = line.textStart();
        // Each line first claims everything up to and including the next break. For "ab\ncd" in
        // multi-line mode the first line takes 3 columns, 2 without the break, and the second
        // starts at 3 and takes 2. In single-line mode the whole remaining text is claimed.
        int count = int(text.size()) - start;
        int countWithoutBreak = count;
        if (m_isMultiLine) {
            const QRegularExpressionMatch match = lineBreak.match(text, start);
            if (match.hasMatch()) {
                countWithoutBreak = int(match.capturedStart()) - start;
                count = int(match.capturedEnd()) - start;
            }
        }
        line.setNumColumns(count);
        // A line that is too wide is set again with a width limit; the next createLine() continues
        // where it wrapped. Blank lines, with only a break in them, are left as they are.
        if (countWithoutBreak != 0 && wordWrap && width > 0 && line.naturalTextWidth() > width)
            line.setLineWidth(width);
    }
    layout->endLayout();
}

std::unique_ptr<QTextLayout> MLabel::temporaryLayout() const
{
    return std::make_unique<QTextLayout>(text(), font());
}

QSize MLabel::sizeHint() const
{
    if (!m_sizeHintCache.isValid()) {
        const QMargins m = contentsMargins();
        QSize size;
        // Empty text still reserves the height of one line, so the label does not collapse.
        if (text().isEmpty()) {
            size = QSize(0, int(std::ceil(QFontMetricsF(font()).height())));
        } else {
            auto layout = temporaryLayout();
            layOut(layout.get(), false, -1);
            const QRectF bounds = layout->boundingRect();
            size = QSize(int(std::ceil(bounds.width())), int(std::ceil(bounds.height())));
        }
        m_sizeHintCache = size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    return m_sizeHintCache;
}

// The smallest useful size is one line high: as wide as the ellipsis when elided, or as the
// longest word when wrapping. Otherwise the text cannot shrink and the full hint applies.
QSize MLabel::minimumSizeHint() const
{
    if (!m_minimumSizeHintCache.isValid()) {
        const QMargins m = contentsMargins();
        const int fontHeight = int(std::ceil(QFontMetricsF(font()).height()));
        QSize size;
        if (text().isEmpty()) {
            size = QSize(0, fontHeight);
        } else if (m_isElided) {
            size = QSize(const_cast<MLabel*>(this)->ellipsisWidth(), fontHeight);
        } else if (m_wordWrap) {
            // Punctuation separates words too: "foo-bar baz" is measured as foo, bar and baz.
            static const QRegularExpression separators(QStringLiteral("\\s|\\W"));
            const QFontMetricsF metrics(font());
            int widest = 0;
            for (const QString& word : text().split(separators, Qt::SkipEmptyParts))
                widest = std::max(widest, int(std::ceil(metrics.horizontalAdvance(word))));
            size = QSize(widest, fontHeight);
        } else {
            // Returned directly because sizeHint() already includes the margins, which would be
            // added a second time below.
            return sizeHint();
        }
        m_minimumSizeHintCache = size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    return m_minimumSizeHintCache;
}

bool MLabel::hasHeightForWidth() const
{
    return m_wordWrap;
}

// Remembers the last three widths, as layouts tend to ask for the same few repeatedly. The margins
// come off before wrapping: w 100 with 5 on each side wraps at 90. The result is never lower than
// one line plus margins.
int MLabel::heightForWidth(int w) const
{
    const QMargins m = contentsMargins();
    const int fontHeight = int(std::ceil(QFontMetricsF(font()).height()));
    if (text().isEmpty())
        return fontHeight + m.top() + m.bottom();
    for (const auto& entry : m_heightForWidthCache) {
        if (entry.first == w)
            return entry.second;
    }
    auto layout = temporaryLayout();
    layOut(layout.get(), m_wordWrap, std::max(w - m.left() - m.right(), 0));
    const int h = std::max(int(std::ceil(layout->boundingRect().height())), fontHeight) + m.top() + m.bottom();
    // Shifted from the back, so that no entry is overwritten before it is copied; the oldest drops
    // out.
    m_heightForWidthCache[2] = m_heightForWidthCache[1];
    m_heightForWidthCache[1] = m_heightForWidthCache[0];
    m_heightForWidthCache[0] = {w, h};
    return h;
}

bool MLabel::event(QEvent* e)
{
    // The text layout holds its own font and does not follow the widget's, so it is updated first,
    // then the formats that depend on it.
    if (e->type() == QEvent::FontChange) {
        m_textLayout->setFont(font());
        m_formats = emojiFormats(*m_textLayout);
        invalidate();
        setMinimumHeight(int(std::ceil(QFontMetricsF(font()).height())));
    }
    return QWidget::event(e);
}

void MLabel::resizeEvent(QResizeEvent* e)
{
    // Only wrapped lines depend on the width. Elision is worked out at each paint and needs no new
    // layout.
    if (m_wordWrap && e->size().width() != e->oldSize().width()) {
        m_isLaidOut = false;
        update();
    }
    QWidget::resizeEvent(e);
}

void MLabel::paintEvent(QPaintEvent* e)
{
    const QRect contents = contentsRect();
    if (!m_isLaidOut) {
        layOut(m_textLayout.get(), m_wordWrap, contents.width());
        m_isLaidOut = true;
    }
    QPainter painter(this);
    QRegion clip = e->region();
    painter.setClipRegion(clip);

    // An invalid m_textColor means the palette decides, at the current contrast level.
    QColor color = m_textColor.isValid() ? m_textColor : MPalette::of(this)->text(m_contrastLevel);
    if (!isEnabled()) {
        color = ColorFilter(0, -100, 0, QColor()).applied(color);
        color.setAlpha(96);
    }
    painter.setPen(color);

    if (m_isElided) {
        // right() is inclusive, hence the + 1.
        const int w = contents.right() - contents.left() + 1;
        for (int i = 0; i < m_textLayout->lineCount(); ++i) {
            const QTextLine line = m_textLayout->lineAt(i);
            if (line.naturalTextWidth() <= w)
                continue;
            // Room for the dots is reserved first: with w 100 and an ellipsis of 9 the cut is
            // sought at x 91. The dots start at the left edge of the character found there, and
            // that character is hidden with the rest.
            const int cursor = line.xToCursor(std::max(w - ellipsisWidth(), 0), QTextLine::CursorOnCharacter);
            const double x = line.cursorToX(cursor) + contents.left();
            const double y = contents.top() + line.y();
            // Only the local region shrinks here; the painter still has the full clip, so the dots
            // can be drawn in the area being cut out. The reduced clip is set after the loop and
            // keeps the text from painting over them.
            clip -= QRect(int(std::floor(x)), int(std::floor(y)), w, int(std::ceil(line.height())));
            painter.drawText(QPointF(x, y + line.ascent()), QStringLiteral("..."));
        }
        painter.setClipRegion(clip);
    }
    m_textLayout->draw(&painter, contents.topLeft(), {}, contents);
}

#include "moc_MLabel.cpp"
