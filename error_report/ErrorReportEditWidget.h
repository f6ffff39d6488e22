#pragma once

// An editable report text under a heading, with "Save as..." and "Copy to Clipboard"; both take
// the text as the field holds it then. A failed save is shown in a message box. GUI thread only.

#include <QWidget>

class MButton;
class QLabel;
class QTextEdit;

namespace error_report_impl
{
class ErrorReportEditWidget : public QWidget
{
public:
    ErrorReportEditWidget(const QString& text, QWidget* parent);
    ~ErrorReportEditWidget() override;

    void setTitleVisible(bool visible);
    QTextEdit* textEdit() const { return m_textEdit; }

    void onSaveAsButtonClicked();
    void onCopyToClipboardButtonClicked();
    // Writes the field's text as UTF-8; false, with a message box, when the file cannot be written.
    bool saveTo(const QString& fileName);

private:
    QLabel* m_titleLabel;
    QTextEdit* m_textEdit;
    MButton* m_saveAsButton;
    MButton* m_copyToClipboardButton;
};
}
