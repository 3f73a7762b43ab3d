/*
 * Shows the message boxes of the configuration pages and runs their modal dialogs, each through a
 * process-wide hook that replaces the real window when set. ShowPageBox resolves its keys to texts
 * before it tests the hook, so a hook sees what the user would see. The button and caption helpers
 * take their texts from the language file, with defaults built in.
 */
#include "PageDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>

#include "CDialogTextMap.h"
#include "CWidgetTextTarget.h"
#include "LanguageDoc.h"

namespace NvrConfig {

namespace {

BoxHook& BoxHookSlot() {
  static BoxHook s_fnHook;
  return s_fnHook;
}
DialogHook& DialogHookSlot() {
  static DialogHook s_fnHook;
  return s_fnHook;
}

}  // namespace

QDialogButtonBox* MakeOkCancel(QDialog* pDialog) {
  auto* pButtons = new QDialogButtonBox(pDialog);
  // The roles make the box emit accepted and rejected, which the connections below pass to the
  // dialog.
  pButtons->addButton(PageText("IDS_OK", "确定"), QDialogButtonBox::AcceptRole);
  pButtons->addButton(PageText("IDS_CANCEL", "取消"), QDialogButtonBox::RejectRole);
  QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
  QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
  return pButtons;
}

QString DialogCaption(const char* pszDialogKey, const char* pszDefault) {
  NvrCommon::CDialogTextMap stDialog;
  // The default is used in three cases: no texts for the dialog, no caption among them, or an
  // empty caption.
  if (NvrCommon::LanguageDoc().ApplyDialogTexts("ZEZezuvar", pszDialogKey, stDialog) && stDialog.Caption() &&
      !stDialog.Caption()->empty()) {
    return QString::fromStdString(*stDialog.Caption());
  }
  return QString::fromUtf8(pszDefault);
}

bool ShowPageBox(QWidget* pOwner, eBoxIcon icon, const std::string& strCaption, const std::string& strText,
                 bool bTexts) {
  // A key missing from the language file gives an empty text; the box is still shown.
  const QString strShownCaption = bTexts ? QString::fromStdString(strCaption) : PageText(strCaption.c_str());
  const QString strShownText = bTexts ? QString::fromStdString(strText) : PageText(strText.c_str());
  // A hook's answer is returned for every icon, so it can also give false for a plain notice.
  if (BoxHookSlot()) return BoxHookSlot()(icon, strShownCaption, strShownText);
  switch (icon) {
    case eBoxIcon::eQuestion:
      return NvrCommon::AskQuestion(pOwner, strShownCaption, strShownText, true);
    case eBoxIcon::eWarning: QMessageBox::warning(pOwner, strShownCaption, strShownText); break;
    case eBoxIcon::eError: QMessageBox::critical(pOwner, strShownCaption, strShownText); break;
    case eBoxIcon::eNone: QMessageBox::information(pOwner, strShownCaption, strShownText); break;
  }
  // Only a question can answer false without a hook; the other boxes come here once closed.
  return true;
}

int RunPageDialog(QDialog& dialog) {
  if (DialogHookSlot()) return DialogHookSlot()(dialog);
  return dialog.exec();
}

void SetPageBoxHook(BoxHook fnHook) { BoxHookSlot() = std::move(fnHook); }
void SetPageDialogHook(DialogHook fnHook) { DialogHookSlot() = std::move(fnHook); }

}  // namespace NvrConfig
