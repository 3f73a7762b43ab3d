#pragma once

// What the device, information and server pages share: their texts from the language file, the
// device they talk to, and their message boxes and file choosers, which tests replace.

#include <QString>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ICiu.h"
#include "MaintainPage.h"

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace NvrConfig {

// LanguageText (ConfigText.h) with a UTF-8 default.
QString PageText(const char* pszKey, const char* pszDefault = "");
// A text of the language file used as a printf format: its "%s", "%d" and "%u" take the arguments
// in order (no other conversion is read, so a text cannot reach past the arguments).
QString FormatText(const QString& strFormat, std::initializer_list<QString> arguments);
// LanguageText as UTF-8: empty when the file lacks the key.
std::string RawText(const char* pszKey);
// The dialog's caption and control texts (control ids set with NvrCommon::SetControlId).
void ApplyPageTexts(QWidget* pPage, const char* pszDialogKey);
// A label with its default text and control id, so that the page's language texts reach it.
QLabel* IdLabel(QWidget* pParent, int32_t nControlId, const char* pszText);

// A row of buttons at the right of a page (control id and default text each), added to the
// layout; the buttons in order.
std::vector<QPushButton*> AddButtonRow(QWidget* pPage, QBoxLayout* pLayout,
                                       std::initializer_list<std::pair<int32_t, const char*>> buttons);

// The PC's local date and time now.
tagLocalTime PcLocalTime();

// The logged-in device: the process's unit and the login handle.
NCL::ICiu& PageCiu();
int32_t PageUser();

// The pages' message boxes and file chooser. The defaults are Qt's boxes under IDS_PROMPT and a
// save-file dialog; tests put recorders in their place.
struct tagPagePrompts {
  std::function<bool(QWidget* pOwner, const char* pszKey)> fnAsk;   // OK/Cancel; true = go on
  std::function<void(QWidget* pOwner, const char* pszKey)> fnTell;  // OK only
  std::function<void(QWidget* pOwner, const QString& strText)> fnTellText;  // a formatted text, OK only
  // The file to write, from a save dialog with that name proposed; empty = cancelled.
  std::function<QString(QWidget* pOwner, const QString& strName, const QString& strFilter)> fnSavePath;
  // A file to read (open-file dialog with that filter) and a folder (folder dialog); empty = cancelled.
  std::function<QString(QWidget* pOwner, const QString& strFilter)> fnOpenPath;
  std::function<QString(QWidget* pOwner)> fnFolder;
  // Whether the logged-in user holds a global right (UserRights).
  std::function<bool(int32_t nRight)> fnHasRight;
};
tagPagePrompts& PagePrompts();
void ResetPagePrompts();

}  // namespace NvrConfig
