/*
 * Adds a browse action to the line edit and carries the picked path back into its text. A click on
 * the button from createWidget activates the action, whose triggered signal makes
 * onBrowseTriggered set up a dialog. The dialog's fileSelected signal then sets the field's text,
 * so cancelling leaves the text unchanged.
 */
#include "FileSystemEntityLineEdit.h"

#include <qtaux_gui/buttons/MButton.h>
#include <qtaux_gui/buttons/MButtonStyleBase.h>
#include <qtaux_gui/icons/Glyphs.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

FileSystemEntityLineEdit::FileSystemEntityLineEdit(bool isDirectory, QWidget* parent)
    : MLineEdit(parent), m_isDirectory(isDirectory)
{
    auto* action = new OpenFileDialogAction(this);
    addAction(action, QLineEdit::TrailingPosition);
    connect(action, &QAction::triggered, this, &FileSystemEntityLineEdit::onBrowseTriggered);
}

FileSystemEntityLineEdit::~FileSystemEntityLineEdit() = default;

void FileSystemEntityLineEdit::onBrowseTriggered()
{
    auto* dialog = new QFileDialog(this, QString(), QString(), QString());
    dialog->setOption(QFileDialog::ReadOnly);
    if (m_isDirectory)
    {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    }
    else
    {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, "Select");
    dialog->setLabelText(QFileDialog::FileName, m_isDirectory ? "Directory:" : "File:");
    const QFileInfo current(text());
    // An existing path opens the folder that contains it: "/srv/data" opens "/srv", even when it
    // is a directory itself. An empty or missing path falls back to the program's own folder.
    dialog->setDirectory(current.exists() ? current.absolutePath() : QCoreApplication::applicationDirPath());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &QLineEdit::setText);
    // exec blocks in a nested event loop, so it starts only after the click has been fully
    // handled. The dialog deletes itself on closing.
    QTimer::singleShot(0, dialog, [dialog] { dialog->exec(); });
}

OpenFileDialogAction::OpenFileDialogAction(QObject* parent) : QWidgetAction(parent) {}

OpenFileDialogAction::~OpenFileDialogAction() = default;

QWidget* OpenFileDialogAction::createWidget(QWidget* parent)
{
    auto* button = new MButton(parent);
    button->setButtonStyle(MButtonStyleLight::instance());
    button->setSvgIcon(Glyphs::browseFiles());
    // Keeps the keyboard focus in the text field when the button is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    // The button is a plain widget that knows nothing of the action; this call is what emits
    // triggered for the line edit.
    connect(button, &QAbstractButton::clicked, this, [this] { activate(QAction::Trigger); });
    return button;
}

void OpenFileDialogAction::deleteWidget(QWidget* widget)
{
    delete widget;
}
