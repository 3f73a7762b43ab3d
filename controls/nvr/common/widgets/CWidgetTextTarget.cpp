#include "CWidgetTextTarget.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVariant>

namespace NvrCommon {

void SetControlId(QWidget* pWidget, int32_t nControlId) {
  if (pWidget != nullptr) pWidget->setProperty(kControlIdProperty, QVariant(nControlId));
}

bool AskQuestion(QWidget* pParent, const QString& strCaption, const QString& strText, bool bYesNo) {
  const QMessageBox::StandardButton eYes = bYesNo ? QMessageBox::Yes : QMessageBox::Ok;
  const QMessageBox::StandardButton eNo = bYesNo ? QMessageBox::No : QMessageBox::Cancel;
  QMessageBox box(QMessageBox::Question, strCaption, strText, eYes | eNo, pParent);
  const LanguageDoc document;
  const std::pair<QMessageBox::StandardButton, const char*> aButtons[] = {{eYes, bYesNo ? "IDS_YES" : "IDS_OK"},
                                                                           {eNo, bYesNo ? "IDS_NO" : "IDS_CANCEL"}};
  for (const auto& [eButton, pszKey] : aButtons) {
    const std::string strButton = document.GetString(pszKey, kNvrTextModule);
    if (!strButton.empty()) box.button(eButton)->setText(QString::fromStdString(strButton));
  }
  return box.exec() == eYes;
}

void FitSectionsToCaptions(QHeaderView* pHeader) {
  if (pHeader == nullptr) return;
  for (int i = 0; i < pHeader->count(); ++i) {
    if (pHeader->isSectionHidden(i)) continue;
    const int nNeeded = pHeader->sectionSizeHint(i);
    if (pHeader->sectionSize(i) < nNeeded) pHeader->resizeSection(i, nNeeded);
  }
}

void FitColumnsToContents(QTreeWidget* pList) {
  if (pList == nullptr) return;
  const QAbstractItemView& view = *pList;
  for (int i = 0; i < pList->columnCount(); ++i) {
    if (pList->isColumnHidden(i)) continue;
    const int nNeeded = view.sizeHintForColumn(i);
    if (pList->columnWidth(i) < nNeeded) pList->setColumnWidth(i, nNeeded);
  }
}

void CWidgetTextTarget::SetCaption(const std::string& strText) {
  if (m_pDialog != nullptr) m_pDialog->setWindowTitle(QString::fromStdString(strText));
}

void CWidgetTextTarget::SetControlText(int32_t nControlId, const std::string& strText) {
  if (m_pDialog == nullptr) return;
  const QString text = QString::fromStdString(strText);
  for (QWidget* pWidget : m_pDialog->findChildren<QWidget*>()) {
    const QVariant id = pWidget->property(kControlIdProperty);
    bool bIsNumber = false;
    if (!id.isValid() || id.toInt(&bIsNumber) != nControlId || !bIsNumber) continue;
    if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
      pButton->setText(text);
    } else if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
      pLabel->setText(text);
    } else if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
      pEdit->setText(text);
    } else if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget)) {
      pGroup->setTitle(text);
    } else if (pWidget->metaObject()->indexOfProperty("text") >= 0) {
      pWidget->setProperty("text", text);
    }
  }
}

bool ApplyDialogTexts(const LanguageDoc& document, const std::string& strModule,
                      const std::string& strDialogKey, QWidget* pDialog) {
  if (pDialog != nullptr) pDialog->setProperty(kLanguageDialogProperty, QString::fromStdString(strDialogKey));
  CWidgetTextTarget target(pDialog);
  return document.ApplyDialogTexts(strModule, strDialogKey, target);
}

bool LoadBitmap(const LanguageDoc& document, const std::string& strKey,
                const std::string& strModule, QPixmap& bitmap) {
  std::string strPath;
  if (!document.GetBitmapPath(strKey, strModule, strPath)) return false;
  bitmap = QPixmap(QString::fromStdString(strPath));
  return true;
}

bool LoadImageList(const LanguageDoc& document, const std::string& strKey,
                   const std::string& strModule, int iImageWidth, const QColor& maskColour,
                   std::vector<QPixmap>& images) {
  QPixmap strip;
  if (!LoadBitmap(document, strKey, strModule, strip)) return false;
  images.clear();
  if (strip.isNull() || iImageWidth <= 0) return true;
  if (maskColour.isValid()) strip.setMask(strip.createMaskFromColor(maskColour, Qt::MaskInColor));
  for (int x = 0; x + iImageWidth <= strip.width(); x += iImageWidth)
    images.push_back(strip.copy(x, 0, iImageWidth, strip.height()));
  return true;
}

}  // namespace NvrCommon
