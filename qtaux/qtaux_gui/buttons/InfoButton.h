#pragma once

// A small round button with the information glyph; a click lays its info text over the window
// until the next mouse press anywhere. GUI thread.

#include <qtaux_gui/buttons/MButton.h>

#include <QPointer>

class InfoButtonOverlay;

class InfoButton : public MButton
{
    Q_OBJECT

public:
    explicit InfoButton(const QString& infoText, QWidget* parent = nullptr);

    const QString& infoText() const { return m_infoText; }
    // The overlay while it is shown.
    InfoButtonOverlay* overlay() const { return m_overlay; }

private slots:
    void onClicked();

private:
    QString m_infoText;
    QPointer<InfoButtonOverlay> m_overlay;
};

// A framed, word-wrapped panel over the button's window whose bottom-right corner sits a third into
// the button. It holds the mouse grab and deletes itself at the next press.
class InfoButtonOverlay : public QWidget
{
public:
    explicit InfoButtonOverlay(InfoButton* button);

    void reposition();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<InfoButton> m_button;
};
