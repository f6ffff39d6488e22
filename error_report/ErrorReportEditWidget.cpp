/*
 * Shows the report in an editable field and lets the user copy or save it. Both buttons read the
 * field at the moment of the click, so edits are included and nothing is cached. Saving runs in
 * two steps: the button's handler asks for a file name, then saveTo() writes the file and reports
 * a failure. The child widgets belong to this widget through Qt's parent mechanism, so the
 * destructor has nothing to release.
 */
#include "ErrorReportEditWidget.h"

#include "Captions.h"

#include <application_logger/ApplicationLogger.h>
#include <qtaux_gui/buttons/MButton.h>
#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/icons/Glyphs.h>
#include <qtaux_gui/palette/MPalette.h>

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace error_report_impl
{
ErrorReportEditWidget::ErrorReportEditWidget(const QString& text, QWidget* parent)
    : QWidget(parent),
      m_titleLabel(new QLabel(this)),
      m_textEdit(new QTextEdit(this)),
      m_saveAsButton(new MButton(Glyphs::saveFile(), Captions::saveAs().text(), this)),
      m_copyToClipboardButton(new MButton(Glyphs::paperClip(), Captions::copyToClipboard().text(), this))
{
    m_titleLabel->setTextFormat(Qt::RichText);
    // The arguments fill the numbered places in a single pass: "3" goes into both %1 to give h3
    // tags, and the colour is %4 although it appears before %3.
    m_titleLabel->setText(QString("<div style='text-align:center;'><h%1 style='margin: 0;'>%2</h%1><p style='margin: "
                                  "0; color: %4;'>%3</p></div>")
                              .arg("3", Captions::technicalInformation().text(), Captions::leaveBlank().text(),
                                   MPalette::of(this)->red().name()));
    m_textEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    // Tab stops are four spaces wide in the field's font: a space of 5 pixels gives stops every
    // 20. The width is measured once, here.
    m_textEdit->setTabStopDistance(4 * QFontMetricsF(m_textEdit->font()).horizontalAdvance(' '));
    m_textEdit->setText(text);
    m_saveAsButton->setToolTip(m_saveAsButton->text());
    m_copyToClipboardButton->setToolTip(m_copyToClipboardButton->text());

    const DpiScaler scaler(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(scaler.scaled(12));
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_textEdit);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setAlignment(Qt::AlignRight);
    buttons->addWidget(m_saveAsButton);
    buttons->addWidget(m_copyToClipboardButton);
    layout->addLayout(buttons);

    connect(m_saveAsButton, &QAbstractButton::clicked, this, &ErrorReportEditWidget::onSaveAsButtonClicked);
    connect(m_copyToClipboardButton, &QAbstractButton::clicked, this,
            &ErrorReportEditWidget::onCopyToClipboardButtonClicked);
}

ErrorReportEditWidget::~ErrorReportEditWidget() = default;

void ErrorReportEditWidget::setTitleVisible(bool visible)
{
    m_titleLabel->setVisible(visible);
}

void ErrorReportEditWidget::onCopyToClipboardButtonClicked()
{
    QApplication::clipboard()->setText(m_textEdit->toPlainText(), QClipboard::Clipboard);
}

void ErrorReportEditWidget::onSaveAsButtonClicked()
{
    const QString proposed =
        QDir::toNativeSeparators(QDir::homePath() + "/" + ApplicationLogger::instance()->newCrashReportFileName());
    // The dialog returns an empty name when the user cancels, which ends the save without a
    // message.
    const QString fileName = QFileDialog::getSaveFileName(this, Captions::saveErrorReport().text(), proposed,
                                                          Captions::textFiles().text() + " (*.log *.txt)");
    if (fileName.isEmpty())
        return;
    saveTo(fileName);
}

bool ErrorReportEditWidget::saveTo(const QString& fileName)
{
    // The user must not believe a report is saved when it is not: every step is checked.
    QFile file(fileName);
    // Stays empty as long as nothing has failed; the end of the function decides success by it
    // alone.
    QString failure;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    {
        qDebug() << "Can't open file for write: " << fileName;
        failure = file.errorString();
    }
    else
    {
        // Converted first because write() counts bytes, not characters: "é" is one character but
        // two bytes. A smaller count than bytes.size() is a partial write and counts as a failure.
        const QByteArray bytes = m_textEdit->toPlainText().toUtf8();
        // write() may only fill a buffer, so flush() is needed to bring out errors such as a full
        // disk. The message is taken before close(), which resets it.
        if (file.write(bytes) != bytes.size() || !file.flush())
            failure = file.errorString();
        file.close();
        // Catches an error raised by closing itself, without replacing an earlier message.
        if (failure.isEmpty() && file.error() != QFileDevice::NoError)
            failure = file.errorString();
    }
    if (failure.isEmpty())
        return true;
    qWarning() << "The error report could not be saved to" << fileName << ":" << failure;
    // Both values go in with one arg() call, so a file name such as "a%2.log" is shown as it is;
    // chained calls would put the error text into it.
    QMessageBox::critical(this, Captions::saveErrorReport().text(),
                          QString("The error report could not be saved to %1:\n%2").arg(fileName, failure));
    return false;
}
}
