/*
 * Turns the keys and text records of the page models into shown strings, and fills combo and check
 * boxes without emitting their signals. DialogTexts reads a dialog's rows into a map once, and
 * DialogText then picks single controls from it with a default.
 */
#include "ConfigTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

#include "CDialogTextMap.h"
#include "ConfigText.h"
#include "LanguageDoc.h"

namespace NvrConfig {

QString KeyText(const std::string& strKey, const QString& strDefault) {
  return LanguageText(strKey.c_str(), strDefault.isEmpty() ? QString::fromStdString(strKey) : strDefault);
}

QString ShownText(const tagText& stText) {
  // A positive rate wins: 512 gives "512 " and the text of strKey. Otherwise a string starting
  // with "IDS_" is looked up and anything else is shown as it stands.
  if (stText.nKbits > 0) return QStringLiteral("%1 %2").arg(stText.nKbits).arg(KeyText(stText.strKey));
  if (stText.strKey.rfind("IDS_", 0) == 0) return KeyText(stText.strKey);
  return QString::fromStdString(stText.strKey);
}

std::map<int32_t, QString> DialogTexts(const char* pszDialogKey, QString* pstrCaption) {
  NvrCommon::CDialogTextMap stDialog;
  std::map<int32_t, QString> mapTexts;
  // On failure the map is empty and the caller's caption keeps its value.
  if (!NvrCommon::LanguageDoc().ApplyDialogTexts(NvrCommon::kNvrTextModule, pszDialogKey, stDialog)) return mapTexts;
  for (const auto& [nId, strText] : stDialog.Texts()) mapTexts[nId] = QString::fromStdString(strText);
  if (pstrCaption != nullptr && stDialog.Caption()) *pstrCaption = QString::fromStdString(*stDialog.Caption());
  return mapTexts;
}

QString DialogText(const std::map<int32_t, QString>& mapTexts, int32_t nId, const char* pszDefault) {
  const auto it = mapTexts.find(nId);
  return it != mapTexts.end() && !it->second.isEmpty() ? it->second : QString::fromUtf8(pszDefault);
}

void FillKeys(QComboBox* pCombo, const std::vector<std::string>& vecKeys, int nSelected) {
  const QSignalBlocker blocker(pCombo);
  pCombo->clear();
  for (const std::string& strKey : vecKeys) pCombo->addItem(KeyText(strKey));
  // With three keys, index 2 selects the last entry, while 3 gives -1, no selection. The blocker
  // covers clearing, adding and selecting alike.
  pCombo->setCurrentIndex(nSelected < pCombo->count() ? nSelected : -1);
}

void SelectQuietly(QComboBox* pCombo, int nIndex) {
  const QSignalBlocker blocker(pCombo);
  pCombo->setCurrentIndex(nIndex);
}

void CheckQuietly(QCheckBox* pBox, bool bChecked) {
  const QSignalBlocker blocker(pBox);
  pBox->setChecked(bChecked);
}

}  // namespace NvrConfig
