#include "WindowKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QThread>
#include <QTranslator>

#include <mutex>

namespace WindowKit {

namespace {

// The text whose average character width stands for the font's, as dialog units measure it.
constexpr const char* kAverageSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The standard buttons that the language files carry a key for, with Qt's English text of each
// (as Qt's platform theme gives it, without its '&').
struct tagStandardButton {
  QDialogButtonBox::StandardButton eButton;
  const char* pszKey;
  const char* pszQtText;
};
constexpr tagStandardButton kStandardButtons[] = {
    {QDialogButtonBox::Ok, "IDS_OK", "OK"},          {QDialogButtonBox::Cancel, "IDS_CANCEL", "Cancel"},
    {QDialogButtonBox::Yes, "IDS_YES", "Yes"},       {QDialogButtonBox::No, "IDS_NO", "No"},
    {QDialogButtonBox::Close, "IDS_CLOSE", "Close"}, {QDialogButtonBox::Apply, "IDS_APPLY", "Apply"},
};

const tagStandardButton* FindStandardButton(int nStandardButton) {
  for (const tagStandardButton& stButton : kStandardButtons)
    if (stButton.eButton == nStandardButton) return &stButton;
  return nullptr;
}

std::mutex& StandardTextsLock() {
  static std::mutex s_lock;
  return s_lock;
}

LanguageStringLookup& StandardTextsLookup() {
  static LanguageStringLookup s_fnLookup;
  return s_fnLookup;
}

// Answers the texts that Qt's platform themes give the standard buttons (by the generic theme's
// context, and the GNOME theme's with its own mnemonics) with the session's words, and nothing
// else, so that every other text goes on to the application's other translators.
class CStandardButtonTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* pszContext, const char* pszSource, const char*, int) const override {
    if (pszContext == nullptr || pszSource == nullptr) return {};
    const QLatin1StringView context(pszContext);
    if (context != QLatin1StringView("QPlatformTheme") && context != QLatin1StringView("QGnomeTheme")) return {};
    const QString strSource = QString::fromUtf8(pszSource).remove(u'&');
    for (const tagStandardButton& stButton : kStandardButtons)
      if (strSource == QLatin1StringView(stButton.pszQtText)) return StandardButtonText(stButton.eButton);
    return {};
  }
};

// Installs the translator on the application once, or installs it again so that the shown
// message boxes and button boxes take the texts of a lookup handed over later (installing sends
// the application's language change). UI thread.
void InstallStandardButtonTranslator() {
  QCoreApplication* pApplication = QCoreApplication::instance();
  if (pApplication == nullptr) return;
  static QPointer<QTranslator> s_pTranslator;
  if (s_pTranslator == nullptr || s_pTranslator->parent() != pApplication)
    s_pTranslator = new CStandardButtonTranslator(pApplication);
  else
    QCoreApplication::removeTranslator(s_pTranslator);
  QCoreApplication::installTranslator(s_pTranslator);
}

bool HasStandardTextsLookup() {
  std::lock_guard<std::mutex> lock(StandardTextsLock());
  return static_cast<bool>(StandardTextsLookup());
}

// A lookup handed over before the application was made takes effect with it.
void InstallStandardButtonTranslatorAtStart() {
  if (HasStandardTextsLookup()) InstallStandardButtonTranslator();
}
Q_COREAPP_STARTUP_FUNCTION(InstallStandardButtonTranslatorAtStart)

}  // namespace

bool HasUiThread() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

bool RunOnUiThread(const std::function<void()>& work) {
  QCoreApplication* pApplication = QCoreApplication::instance();
  if (!HasUiThread()) return false;
  if (QThread::currentThread() == pApplication->thread()) {
    work();
    return true;
  }
  return QMetaObject::invokeMethod(pApplication, work, Qt::BlockingQueuedConnection);
}

QSize DialogUnitsToPixels(const QWidget* pWidget, int nWidthUnits, int nHeightUnits) {
  const QFontMetrics metrics(pWidget->font());
  const QString sample = QString::fromLatin1(kAverageSample);
  const double dAverageWidth =
      static_cast<double>(metrics.horizontalAdvance(sample)) / sample.size();
  return QSize(static_cast<int>(nWidthUnits * dAverageWidth / 4.0 + 0.5),
               static_cast<int>(nHeightUnits * metrics.height() / 8.0 + 0.5));
}

void SetControlId(QObject* pObject, int32_t nId) {
  if (pObject != nullptr) pObject->setProperty(kControlIdProperty, nId);
}

int32_t ControlId(const QObject* pObject) {
  if (pObject == nullptr) return 0;
  const QVariant value = pObject->property(kControlIdProperty);
  return value.isValid() ? value.toInt() : 0;
}

QWidget* FindControl(const QWidget* pRoot, int32_t nId) {
  if (pRoot == nullptr) return nullptr;
  if (ControlId(pRoot) == nId) return const_cast<QWidget*>(pRoot);
  for (QWidget* pChild : pRoot->findChildren<QWidget*>()) {
    if (ControlId(pChild) == nId) return pChild;
  }
  return nullptr;
}

QWidget* FindChildControl(const QWidget* pWindow, int32_t nId) {
  if (pWindow == nullptr) return nullptr;
  for (QObject* pChild : pWindow->children()) {
    auto* pWidget = qobject_cast<QWidget*>(pChild);
    if (pWidget != nullptr && !pWidget->isWindow() && ControlId(pWidget) == nId) return pWidget;
  }
  return nullptr;
}

void SetControlText(QWidget* pControl, const QString& strText) {
  if (pControl == nullptr) return;
  if (auto* pButton = qobject_cast<QAbstractButton*>(pControl)) {
    pButton->setText(strText);
  } else if (auto* pLabel = qobject_cast<QLabel*>(pControl)) {
    pLabel->setText(strText);
  } else if (auto* pEdit = qobject_cast<QLineEdit*>(pControl)) {
    pEdit->setText(strText);
  } else if (auto* pGroup = qobject_cast<QGroupBox*>(pControl)) {
    pGroup->setTitle(strText);
  } else {
    pControl->setWindowTitle(strText);
  }
}

void ApplyDialogTexts(QWidget* pDialog, const std::string& strTitle,
                      const std::vector<std::pair<int32_t, std::string>>& vecControls) {
  if (pDialog == nullptr) return;
  pDialog->setWindowTitle(QString::fromStdString(strTitle));
  for (const auto& [nId, strText] : vecControls) {
    SetControlText(FindChildControl(pDialog, nId), QString::fromStdString(strText));
  }
}

QAction* FindMenuCommand(const QMenu* pMenu, int32_t nCommandId) {
  if (pMenu == nullptr) return nullptr;
  for (QAction* pAction : pMenu->actions()) {
    if (ControlId(pAction) == nCommandId) return pAction;
    if (QAction* pFound = FindMenuCommand(pAction->menu(), nCommandId)) return pFound;
  }
  return nullptr;
}

QAction* AddMenuCommand(QMenu* pMenu, int32_t nCommandId, const QString& strText) {
  QAction* pAction = pMenu->addAction(strText);
  SetControlId(pAction, nCommandId);
  return pAction;
}

void ApplyMenuTexts(QMenu* pMenu, const std::vector<MenuRow>& vecRows) {
  if (pMenu == nullptr) return;
  for (const MenuRow& stRow : vecRows) {
    const QString strText = QString::fromStdString(stRow.strText);
    if (stRow.nCommandId != 0) {
      if (QAction* pAction = FindMenuCommand(pMenu, stRow.nCommandId)) pAction->setText(strText);
      continue;
    }
    // By position: the sub-menu at nSubMenu, its item at nPosition.
    const QList<QAction*> listTop = pMenu->actions();
    if (stRow.nSubMenu < 0 || stRow.nSubMenu >= listTop.size()) continue;
    QMenu* pSub = listTop[stRow.nSubMenu]->menu();
    if (pSub == nullptr) continue;
    const QList<QAction*> listItems = pSub->actions();
    if (stRow.nPosition < 0 || stRow.nPosition >= listItems.size()) continue;
    listItems[stRow.nPosition]->setText(strText);
    SetControlId(listItems[stRow.nPosition], 0);
  }
}

void SetStandardButtonTexts(LanguageStringLookup fnLookup) {
  {
    std::lock_guard<std::mutex> lock(StandardTextsLock());
    StandardTextsLookup() = std::move(fnLookup);
  }
  QCoreApplication* pApplication = QCoreApplication::instance();
  if (pApplication == nullptr) return;
  if (QThread::currentThread() == pApplication->thread())
    InstallStandardButtonTranslator();
  else
    QMetaObject::invokeMethod(pApplication, &InstallStandardButtonTranslator, Qt::QueuedConnection);
}

const char* StandardButtonKey(int nStandardButton) {
  const tagStandardButton* pButton = FindStandardButton(nStandardButton);
  return pButton != nullptr ? pButton->pszKey : nullptr;
}

QString QtStandardButtonText(int nStandardButton) {
  const tagStandardButton* pButton = FindStandardButton(nStandardButton);
  return pButton != nullptr ? QString::fromLatin1(pButton->pszQtText) : QString();
}

QString StandardButtonText(int nStandardButton) {
  const tagStandardButton* pButton = FindStandardButton(nStandardButton);
  if (pButton == nullptr) return {};
  LanguageStringLookup fnLookup;
  {
    std::lock_guard<std::mutex> lock(StandardTextsLock());
    fnLookup = StandardTextsLookup();
  }
  return fnLookup ? QString::fromStdString(fnLookup(pButton->pszKey)) : QString();
}

void SetOpacity(QWidget* pWindow, int32_t nAlpha) {
  if (pWindow == nullptr) return;
  nAlpha = nAlpha < 0 ? 0 : (nAlpha > 255 ? 255 : nAlpha);
  pWindow->setWindowOpacity(nAlpha / 255.0);
}

int32_t Opacity(const QWidget* pWindow) {
  return pWindow == nullptr ? 0 : static_cast<int32_t>(pWindow->windowOpacity() * 255.0 + 0.5);
}

QFont ChromeFont(int32_t nPixelHeight, bool bBold) {
  QFont font("DejaVu Sans");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(nPixelHeight > 0 ? nPixelHeight : 1);
  font.setStretch(QFont::SemiCondensed);
  font.setBold(bBold);
  return font;
}

int CaptionWidth(const QPushButton& button, const QString& strText) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = strText;
  option.icon = button.icon();
  option.iconSize = button.iconSize();
  if (button.autoDefault() || button.isDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
  const QStyle* pStyle = button.style();
  int nWidth = button.fontMetrics().horizontalAdvance(QString(strText).remove(u'&')) +
               pStyle->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) +
               2 * pStyle->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
  if ((option.features & QStyleOptionButton::AutoDefaultButton) != 0)
    nWidth += 2 * pStyle->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, &button);
  if (!button.icon().isNull()) nWidth += button.iconSize().width() + 4;
  return nWidth;
}

double DpiScale(const QScreen* pScreen) {
  return pScreen == nullptr ? 1.0 : pScreen->logicalDotsPerInchX() / 96.0;
}

}  // namespace WindowKit
