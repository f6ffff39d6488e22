#pragma once

// The kit's text label: one QTextLayout drawn in the palette's text colour, optionally elided with
// "...", emoji runs in the emoji font, size hints cached until the text or font changes (three
// recent heights for width). Bound at construction to MPalette::of(this). GUI thread.

#include <QList>
#include <QTextLayout>
#include <QWidget>

#include <array>
#include <memory>

class MLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit MLabel(const QString& text, QWidget* parent = nullptr);
    explicit MLabel(QWidget* parent = nullptr);
    ~MLabel() override;

    QString text() const;
    void setContrastLevel(int level);
    void setElided(bool elided);
    bool isElided() const { return m_isElided; }
    void setWordWrap(bool wordWrap);
    bool wordWrap() const { return m_wordWrap; }
    void setMultiLine(bool multiLine);
    void setMaximumLineCount(int count);
    int ellipsisWidth();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;

    static QList<QTextLayout::FormatRange> emojiFormats(const QTextLayout& layout);

public slots:
    void setText(QString text);
    void setTextColor(QColor textColor);
    void clear();

signals:
    void textChanged();
    void clicked();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void invalidate();
    void layOut(QTextLayout* layout, bool wordWrap, int width) const;
    std::unique_ptr<QTextLayout> temporaryLayout() const;

    std::unique_ptr<QTextLayout> m_textLayout;
    QColor m_textColor;
    int m_contrastLevel = 0;
    int m_maximumLineCount = 0;
    bool m_isMultiLine = false;
    bool m_wordWrap = false;
    bool m_isElided = false;
    QList<QTextLayout::FormatRange> m_formats;
    bool m_isLaidOut = false;
    mutable QSize m_sizeHintCache{-1, -1};
    mutable QSize m_minimumSizeHintCache{-1, -1};
    mutable std::array<std::pair<int, int>, 3> m_heightForWidthCache{{{-1, -1}, {-1, -1}, {-1, -1}}};
    int m_ellipsisWidth = 0;
};
