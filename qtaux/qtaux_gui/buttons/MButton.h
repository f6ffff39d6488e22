#pragma once

// The kit's push button: a rounded face and, centred on it, one content image of the SVG icon and
// the text. Its look comes from a shared MButtonStyleBase. Content images are cached by the
// 6-bit state key (at most 64), one image stored once for all states that render it equally, and
// dropped only when icon, text, style, action or palette change. The palette is the one found at
// construction. GUI thread.

#include <qtaux_gui/icons/SvgIcon.h>

#include <QImage>
#include <QList>
#include <QPointer>
#include <QPushButton>

class MButtonStyleBase;
class QAction;

class MButton : public QPushButton
{
    Q_OBJECT

public:
    MButton(const SvgIcon& icon, const QString& text, QWidget* parent = nullptr);
    MButton(const SvgIcon& icon, QWidget* parent = nullptr);
    explicit MButton(QWidget* parent = nullptr);
    ~MButton() override;

    void setSvgIcon(const SvgIcon& icon);
    const SvgIcon& svgIcon() const { return m_svgIcon; }
    // Must not be null.
    void setButtonStyle(MButtonStyleBase* style);
    MButtonStyleBase* buttonStyle() const { return m_style; }
    void setText(const QString& text);

    // Mirrors the action's states (and its text when useActionText) and triggers it on click.
    void setAction(QAction* action, bool useActionText);
    QAction* action() const { return m_action; }

    // Bits: 0 enabled, 1 checked, 2 focus, 3 under mouse, 4 down, 5 dark palette.
    int stateKey() const;
    QImage contentImage();
    int cachedImageCount() const { return int(m_imageCache.size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool hitButton(const QPoint& pos) const override;

private slots:
    void matchToAction();
    void onActionDestroyed();
    void onClicked();

private:
    struct CacheEntry
    {
        QList<int> keys;
        QImage image;
    };

    void dropCache();
    void onStyleChanged();
    QImage renderContent() const;
    QImage renderIcon() const;
    const SvgIcon& effectiveSvgIcon() const;
    QSize contentSize() const;

    SvgIcon m_svgIcon;
    QPointer<QAction> m_action;
    bool m_isActionTextUsed = false;
    MButtonStyleBase* m_style;
    QList<CacheEntry> m_imageCache;
};
