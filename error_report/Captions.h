#pragma once

// The dialog's captions in the languages the product speaks; the current language picks one.

#include <qtaux_core/input_validators/LocalizedText.h>

namespace error_report_impl::Captions
{
const LocalizedText& fatalError();
const LocalizedText& copyToClipboard();
const LocalizedText& saveAs();
const LocalizedText& saveErrorReport();
const LocalizedText& textFiles();
const LocalizedText& technicalInformation();
const LocalizedText& leaveBlank();
}
