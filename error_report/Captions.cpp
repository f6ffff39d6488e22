/*
 * Builds the dialog's captions, one accessor per caption, from a table that maps numeric language
 * codes to strings. A macro writes the accessors so that the code numbers stand in one place. Each
 * table is a static local: it is built on the first call and every later call returns a reference
 * to the same object. Callers take text() from that reference when they create a window title,
 * button or label.
 */
#include "Captions.h"

namespace error_report_impl::Captions
{
// Codes 2, 4, 7 and 8 have no texts yet and fall back to English.
#define KORVEL_CAPTION(function, english, russian, chinese, german, french)                                        \
    const LocalizedText& function()                                                                                 \
    {                                                                                                               \
        static const LocalizedText text{{1, english}, {6, russian}, {9, chinese}, {0, german}, {3, french},        \
                                        {2, ""},      {4, ""},      {7, ""},      {8, ""}};                         \
        return text;                                                                                                \
    }

// The strings are matched by position: English, Russian, Chinese, German, French. Here "Fataler
// Fehler" is fourth and so lands under code 0. Swapped arguments still compile and show the wrong
// language.
KORVEL_CAPTION(fatalError, "Fatal Error", "Фатальная ошибка", "致命错误", "Fataler Fehler", "Erreur fatale")
KORVEL_CAPTION(copyToClipboard, "Copy to Clipboard", "Копировать в буфер обмена", "复制到剪贴板",
               "In die Zwischenablage kopieren", "Copier dans le presse-papier")
KORVEL_CAPTION(saveAs, "Save as...", "Сохранить как...", "另存为...", "Speichern als...", "Enregistrer sous...")
KORVEL_CAPTION(saveErrorReport, "Save Error Report", "Сохранить отчет об ошибке", "保存错误报告",
               "Fehlerbericht speichern", "Enregistrer le rapport d'erreur")
KORVEL_CAPTION(textFiles, "Text Files", "Текстовые файлы", "文本文件", "Textdateien", "Fichiers texte")
KORVEL_CAPTION(technicalInformation, "Technical information that will be sent to us:",
               "Техническая информация, которая будет отправлена нам:", "将发送给我们的技术信息：",
               "Technische Informationen, die an uns gesendet werden:",
               "Informations techniques qui nous seront envoyées:")
KORVEL_CAPTION(leaveBlank, "Leave this field blank if you don't want to send this information to us",
               "Оставьте это поле пустым, если вы не хотите отправлять нам эту информацию",
               "如果您不想将此信息发送给我们，请将此字段留空",
               "Lassen Sie dieses Feld leer, wenn Sie diese Informationen nicht an uns senden wollen",
               "Laissez ce champ vide si vous ne souhaitez pas nous envoyer ces informations")

#undef KORVEL_CAPTION
}
