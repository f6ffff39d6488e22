#include "CrashReportDialogImpl.h"

#include "Captions.h"
#include "ErrorReportEditWidget.h"

#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/widgets/MPaletteWatcher.h>

#include <QCoreApplication>
#include <QVBoxLayout>

namespace error_report_impl
{
CrashReportDialogImpl::CrashReportDialogImpl(const QString& text, QWidget* parent) : CrashReportDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(Captions::fatalError().text() + " - " + QCoreApplication::applicationName());
    new MPaletteWatcher(MPalette::of(parent), this);
    m_editWidget = new ErrorReportEditWidget(text, this);
    m_editWidget->setTitleVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editWidget);
    // A layout sets a window's minimum from its children, and a dialog's first size is cut to
    // two thirds of the screen: both would leave the report smaller than its design size.
    setMinimumSize(sizeHint());
    resize(sizeHint());
}

CrashReportDialogImpl::~CrashReportDialogImpl() = default;

QSize CrashReportDialogImpl::sizeHint() const
{
    return DpiScaler(this).scaledSize(550, 640);
}

QSize CrashReportDialogImpl::minimumSizeHint() const
{
    return sizeHint();
}
}
