#pragma once

// The language texts of a Qt dialog: its caption, and the text of every widget below it (at any
// depth: controls sit in layouts and group boxes) whose control id property has the id. This is
// the convention of the window kit: a control's resource id is kept as the widget property
// "controlId" (an int), set with SetControlId.

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <string>
#include <vector>

#include "IDialogTextTarget.h"
#include "LanguageDoc.h"

class QHeaderView;
class QTreeWidget;

namespace NvrCommon {

constexpr const char* kControlIdProperty = "controlId";
// The language dialog whose rows a window's controls take, kept on the window where they are
// applied (the window kit's convention), so that a check can compare each control with its row.
constexpr const char* kLanguageDialogProperty = "languageDialog";

void SetControlId(QWidget* pWidget, int32_t nControlId);

class CWidgetTextTarget : public IDialogTextTarget {
 public:
  explicit CWidgetTextTarget(QWidget* pDialog) : m_pDialog(pDialog) {}
  void SetCaption(const std::string& strText) override;
  // Buttons, labels and edit fields take the text, group boxes their title, other widgets their
  // "text" property when they have one.
  void SetControlText(int32_t nControlId, const std::string& strText) override;

 private:
  QWidget* m_pDialog;
};

// LanguageDoc::ApplyDialogTexts on a Qt dialog; the dialog keeps the key as its language dialog.
bool ApplyDialogTexts(const LanguageDoc& document, const std::string& strModule,
                      const std::string& strDialogKey, QWidget* pDialog);

// Widens each visible section of a list's header that is narrower than its caption needs (in the
// session's language a caption may be longer than the width the window gives it); wider sections
// are left as they are. Called after the captions are set.
void FitSectionsToCaptions(QHeaderView* pHeader);

// Widens each column of a list that is narrower than its rows' texts need (a state or a type
// reads longer in some languages than the width the window gives it); wider columns are left as
// they are. Called after the rows are filled or a row's text changes.
void FitColumnsToContents(QTreeWidget* pList);

// A modal question in the session's language: its buttons read the language file's IDS_OK and
// IDS_CANCEL (with bYesNo IDS_YES and IDS_NO) rather than the platform's own words, which are
// English where no translation of the toolkit is installed. True when the user answered OK or yes.
bool AskQuestion(QWidget* pParent, const QString& strCaption, const QString& strText, bool bYesNo = false);

// The skin bitmap of a key: the picture, or a null pixmap when its file cannot be loaded. False,
// with the output untouched, when the module or key is missing.
bool LoadBitmap(const LanguageDoc& document, const std::string& strKey,
                const std::string& strModule, QPixmap& bitmap);

// A strip of images of one width from the skin bitmap of a key, with the mask colour made
// transparent (an invalid colour: no mask). Without a usable picture the list is empty; false,
// with the list untouched, when the module or key is missing.
bool LoadImageList(const LanguageDoc& document, const std::string& strKey,
                   const std::string& strModule, int iImageWidth, const QColor& maskColour,
                   std::vector<QPixmap>& images);

}  // namespace NvrCommon
