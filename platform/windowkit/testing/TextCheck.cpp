#include "TextCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeView>
#include <QXmlStreamReader>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <set>

#include "CImageButton.h"
#include "WindowKit.h"

namespace WindowKitTest {

namespace {

// Views with more rows than this are read up to it: the texts of a long list repeat a few forms.
constexpr int kMostRowsRead = 200;

bool IsPlatformChooser(const QWidget* pWidget) {
  for (const QWidget* p = pWidget; p != nullptr; p = p->parentWidget()) {
    if (qobject_cast<const QFileDialog*>(p) != nullptr || qobject_cast<const QColorDialog*>(p) != nullptr ||
        qobject_cast<const QFontDialog*>(p) != nullptr) {
      return true;
    }
  }
  return false;
}

QString DialogKeyOf(const QWidget* pWidget) {
  for (const QWidget* p = pWidget; p != nullptr; p = p->parentWidget()) {
    const QVariant key = p->property(kLanguageDialogProperty);
    if (key.isValid() && !key.toString().isEmpty()) return key.toString();
    if (p->isWindow()) break;
  }
  return {};
}

QString WidgetName(const QObject* pObject) {
  if (const int32_t nId = WindowKit::ControlId(pObject); nId != 0) return QStringLiteral("id %1").arg(nId);
  if (!pObject->objectName().isEmpty()) return pObject->objectName();
  return QString::fromLatin1(pObject->metaObject()->className());
}

class CCollector {
 public:
  CCollector(const QWidget& window, bool bHidden)
      : m_window(window),
        m_bHidden(bHidden),
        m_strWindow(QStringLiteral("%1 (%2)").arg(window.windowTitle(), window.metaObject()->className())) {}

  void Add(const QObject* pObject, const QWidget* pAnchor, const char* pszKind, const QString& strText) {
    if (strText.trimmed().isEmpty()) return;
    tagShownText stText;
    stText.strWindow = m_strWindow;
    stText.strWidget = WidgetName(pObject);
    stText.strKind = QString::fromLatin1(pszKind);
    stText.strText = strText;
    stText.nControlId = pObject->property(kStateTextProperty).toBool() ? 0 : WindowKit::ControlId(pObject);
    stText.strDialogKey = DialogKeyOf(pAnchor);
    m_vecTexts.push_back(std::move(stText));
  }

  void AddMenu(const QMenu* pMenu, const QWidget* pAnchor, std::set<const QMenu*>& setSeen) {
    if (pMenu == nullptr || !setSeen.insert(pMenu).second) return;
    Add(pMenu, pAnchor, "menu", pMenu->title());
    AddActions(pMenu->actions(), pAnchor, setSeen);
  }

  void AddActions(const QList<QAction*>& listActions, const QWidget* pAnchor, std::set<const QMenu*>& setSeen) {
    for (const QAction* pAction : listActions) {
      if (pAction->isSeparator() || !pAction->isVisible()) continue;
      Add(pAction, pAnchor, "menu", pAction->text());
      if (pAction->toolTip() != pAction->text() && !pAction->toolTip().startsWith(pAction->text().remove(u'&')))
        Add(pAction, pAnchor, "tooltip", pAction->toolTip());
      AddMenu(pAction->menu(), pAnchor, setSeen);
    }
  }

  void AddView(const QAbstractItemView* pView) {
    const QAbstractItemModel* pModel = pView->model();
    if (pModel == nullptr) return;
    for (int nColumn = 0; nColumn < pModel->columnCount(); ++nColumn)
      Add(pView, pView, "header", pModel->headerData(nColumn, Qt::Horizontal, Qt::DisplayRole).toString());
    AddRows(pView, *pModel, QModelIndex(), 0);
  }

  void AddRows(const QAbstractItemView* pView, const QAbstractItemModel& model, const QModelIndex& parent, int nDepth) {
    const int nRows = std::min(model.rowCount(parent), kMostRowsRead);
    for (int nRow = 0; nRow < nRows; ++nRow) {
      for (int nColumn = 0; nColumn < model.columnCount(parent); ++nColumn) {
        const QModelIndex index = model.index(nRow, nColumn, parent);
        Add(pView, pView, "item", model.data(index, Qt::DisplayRole).toString());
        Add(pView, pView, "tooltip", model.data(index, Qt::ToolTipRole).toString());
        if (nColumn == 0 && nDepth < 4 && model.hasChildren(index)) AddRows(pView, model, index, nDepth + 1);
      }
    }
  }

  void AddWidget(const QWidget* pWidget, std::set<const QMenu*>& setSeen) {
    if (auto* pButton = qobject_cast<const QAbstractButton*>(pWidget)) {
      Add(pButton, pButton, "text", pButton->text());
      if (auto* pPush = qobject_cast<const QPushButton*>(pButton)) AddMenu(pPush->menu(), pButton, setSeen);
      if (auto* pTool = qobject_cast<const QToolButton*>(pButton)) AddMenu(pTool->menu(), pButton, setSeen);
    } else if (auto* pLabel = qobject_cast<const QLabel*>(pWidget)) {
      Add(pLabel, pLabel, "text", pLabel->text());
    } else if (auto* pGroup = qobject_cast<const QGroupBox*>(pWidget)) {
      Add(pGroup, pGroup, "text", pGroup->title());
    } else if (auto* pCombo = qobject_cast<const QComboBox*>(pWidget)) {
      for (int n = 0; n < pCombo->count(); ++n) Add(pCombo, pCombo, "item", pCombo->itemText(n));
    } else if (auto* pTabs = qobject_cast<const QTabBar*>(pWidget)) {
      for (int n = 0; n < pTabs->count(); ++n) {
        Add(pTabs, pTabs, "tab", pTabs->tabText(n));
        Add(pTabs, pTabs, "tooltip", pTabs->tabToolTip(n));
      }
    } else if (auto* pView = qobject_cast<const QAbstractItemView*>(pWidget)) {
      // A view's headers are read from its model with the view.
      if (qobject_cast<const QHeaderView*>(pView) == nullptr) AddView(pView);
    } else if (auto* pBar = qobject_cast<const QMenuBar*>(pWidget)) {
      AddActions(pBar->actions(), pBar, setSeen);
    } else if (auto* pMenu = qobject_cast<const QMenu*>(pWidget)) {
      AddMenu(pMenu, pMenu, setSeen);
    }
    Add(pWidget, pWidget, "tooltip", pWidget->toolTip());
    // Context menus given as the widget's actions.
    if (qobject_cast<const QMenu*>(pWidget) == nullptr && qobject_cast<const QMenuBar*>(pWidget) == nullptr)
      AddActions(pWidget->actions(), pWidget, setSeen);
  }

  std::vector<tagShownText> Collect() {
    std::set<const QMenu*> setSeen;
    if (m_window.isWindow()) Add(&m_window, &m_window, "title", m_window.windowTitle());
    AddWidget(&m_window, setSeen);
    for (const QWidget* pWidget : m_window.findChildren<QWidget*>()) {
      if (IsPlatformChooser(pWidget)) continue;
      // Menus are hidden until they pop up: they count through their owners and the menu bar.
      if (auto* pMenu = qobject_cast<const QMenu*>(pWidget)) {
        AddMenu(pMenu, pMenu->parentWidget() != nullptr ? pMenu->parentWidget() : pMenu, setSeen);
        continue;
      }
      if (!m_bHidden && !pWidget->isVisibleTo(&m_window)) continue;
      // Item views inside a combo box are its popup list, counted as the combo's items.
      if (qobject_cast<const QComboBox*>(pWidget->parentWidget()) != nullptr) continue;
      AddWidget(pWidget, setSeen);
    }
    return std::move(m_vecTexts);
  }

 private:
  const QWidget& m_window;
  const bool m_bHidden;
  const QString m_strWindow;
  std::vector<tagShownText> m_vecTexts;
};

bool IsCjk(char16_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}
bool IsCyrillic(char16_t c) { return c >= 0x0400 && c <= 0x052F; }

// Questions met (message boxes with a Yes and a No, or an OK and a Cancel), and whether the ones
// met now are answered Yes.
int g_nQuestionsMet = 0;
bool g_bAnsweringYes = false;
bool g_bBothWays = false;

// The button of a question that says yes, or none when the box is no question.
QAbstractButton* YesButtonOf(QMessageBox& box) {
  QAbstractButton* pYes = nullptr;
  bool bNo = false;
  for (QAbstractButton* pButton : box.buttons()) {
    const QMessageBox::ButtonRole eRole = box.buttonRole(pButton);
    if (eRole == QMessageBox::YesRole || eRole == QMessageBox::AcceptRole) pYes = pYes != nullptr ? pYes : pButton;
    if (eRole == QMessageBox::NoRole || eRole == QMessageBox::RejectRole) bNo = true;
  }
  return bNo ? pYes : nullptr;
}

void CloseWindow(QWidget& window) {
  if (auto* pBox = qobject_cast<QMessageBox*>(&window)) {
    if (QAbstractButton* pYes = YesButtonOf(*pBox)) {
      ++g_nQuestionsMet;
      if (g_bAnsweringYes) {
        pYes->click();
        return;
      }
    }
    // The box's escape key presses the button that it takes for No or Cancel.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &escape);
  } else if (auto* pDialog = qobject_cast<QDialog*>(&window)) {
    pDialog->reject();
  } else {
    window.close();
  }
}

std::vector<QPointer<QWidget>>& VisitedWindows() {
  static std::vector<QPointer<QWidget>> s_vecWindows;
  return s_vecWindows;
}

bool IsBeingVisited(const QWidget* pWindow) {
  for (const QPointer<QWidget>& p : VisitedWindows())
    if (p == pWindow) return true;
  return false;
}

void Visit(QWidget& window, const std::function<void(QWidget&)>& fnVisit) {
  VisitedWindows().emplace_back(&window);
  if (!IsPlatformChooser(&window)) fnVisit(window);
  // A window that asks before it closes is answered by the same visitor.
  QPointer<QWidget> pWindow(&window);
  VisitModals([pWindow] { if (pWindow) CloseWindow(*pWindow); }, fnVisit);
  VisitedWindows().pop_back();
}

const char* ScriptName(eSessionScript script) {
  switch (script) {
    case eSessionScript::eEnglish:
      return "en";
    case eSessionScript::eRussian:
      return "ru";
    case eSessionScript::eChinese:
      return "zh";
  }
  return "";
}

// The picture of the window as the check saw it, saved once per place, title and class into the
// folder that KESTO_WINDOW_SHOTS names, with a line in its index.
void SaveShot(const QWidget& window, const QString& strWhere, eSessionScript script) {
  const char* pszFolder = std::getenv("KESTO_WINDOW_SHOTS");
  if (pszFolder == nullptr || *pszFolder == '\0') return;
  const QString strProgram =
      QStringLiteral("%1-%2").arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                  QString::fromLatin1(ScriptName(script)));
  const QString strWindow = QStringLiteral("%1 (%2)").arg(window.windowTitle(), window.metaObject()->className());
  static std::set<QString> s_setTaken;
  if (!s_setTaken.insert(strProgram + u'|' + strWhere + u'|' + strWindow).second) return;
  QCoreApplication::processEvents();
  const QPixmap picture = const_cast<QWidget&>(window).grab();
  if (picture.isNull()) return;
  QString strName = window.windowTitle().isEmpty() ? QString::fromLatin1(window.metaObject()->className())
                                                   : window.windowTitle();
  strName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
  const QString strFile = QStringLiteral("%1-%2-%3.png")
                              .arg(strProgram)
                              .arg(s_setTaken.size(), 3, 10, QChar(u'0'))
                              .arg(strName.left(40));
  const QDir folder(QString::fromLocal8Bit(pszFolder));
  if (!picture.save(folder.filePath(strFile))) return;
  QFile index(folder.filePath(QStringLiteral("index.txt")));
  if (!index.open(QIODevice::Append | QIODevice::Text)) return;
  index.write(QStringLiteral("%1 | %2 | %3 | %4 x %5 -> %6\n")
                  .arg(strProgram, strWhere, strWindow)
                  .arg(window.width())
                  .arg(window.height())
                  .arg(strFile)
                  .toUtf8());
}

}  // namespace

std::vector<tagShownText> CollectTexts(const QWidget& window, bool bHidden) {
  return CCollector(window, bHidden).Collect();
}

QStringList ControlsOutsideTheWindow(const QWidget& window) {
  QStringList listOutside;
  const QRect rectWindow = window.rect();
  for (const QWidget* pWidget : window.findChildren<QWidget*>()) {
    if (!pWidget->isVisibleTo(&window) || IsPlatformChooser(pWidget) || pWidget->isWindow()) continue;
    if (qobject_cast<const QAbstractButton*>(pWidget) == nullptr && qobject_cast<const QLabel*>(pWidget) == nullptr &&
        qobject_cast<const QComboBox*>(pWidget) == nullptr) {
      continue;
    }
    // What a scrolled area holds may lie beyond its view; what a hidden-overflow parent cuts is its own.
    bool bScrolled = false;
    for (const QWidget* p = pWidget->parentWidget(); p != nullptr && p != &window; p = p->parentWidget())
      bScrolled = bScrolled || qobject_cast<const QAbstractScrollArea*>(p) != nullptr;
    if (bScrolled) continue;
    const QRect rect(pWidget->mapTo(&window, QPoint(0, 0)), pWidget->size());
    if (!rectWindow.contains(rect)) {
      listOutside << QStringLiteral("%1 at %2,%3 %4 x %5 leaves the window's %6 x %7")
                         .arg(WidgetName(pWidget))
                         .arg(rect.x())
                         .arg(rect.y())
                         .arg(rect.width())
                         .arg(rect.height())
                         .arg(rectWindow.width())
                         .arg(rectWindow.height());
    }
  }
  return listOutside;
}

// The shown texts of the window that are the tail of a sentence shown alone: they begin with the
// punctuation that joins them to a part before them (": источник ..."), or with a space and a
// small letter (" has no source ..."), the part before them left empty or out.
QStringList SentenceTails(const QWidget& window, bool bHidden) {
  QStringList listTails;
  for (const WindowKitTest::tagShownText& stText : CollectTexts(window, bHidden)) {
    const QString strStart = stText.strText.trimmed();
    if (strStart.isEmpty()) continue;
    const QChar cFirst = strStart.front();
    // A run of dots alone ("...") is a button's caption, not a sentence's end.
    const bool bDotOfASentence = cFirst == u'.' && strStart.size() > 1 && strStart[1] != u'.';
    const bool bSpaceBeforeAWord = stText.strText.front().isSpace() && cFirst.isLower();
    if (bSpaceBeforeAWord || cFirst == u':' || cFirst == u';' || cFirst == u',' || bDotOfASentence) {
      listTails << QStringLiteral("%1 | %2 %3: \"%4\" is the tail of a sentence")
                       .arg(stText.strWindow, stText.strWidget, stText.strKind, stText.strText);
    }
  }
  return listTails;
}

// The visible drop-down lists of the window that hold no entry at all: a list a user opens to
// choose from and finds nothing in.
QStringList EmptyLists(const QWidget& window) {
  QStringList listEmpty;
  for (const QComboBox* pCombo : window.findChildren<QComboBox*>()) {
    if (pCombo->isVisibleTo(&window) && pCombo->count() == 0 && !pCombo->isEditable()) {
      listEmpty << QStringLiteral("%1 (%2) | list %3 %4 has no entries")
                       .arg(window.windowTitle(), QString::fromLatin1(window.metaObject()->className()),
                            pCombo->property("controlId").toString(), pCombo->objectName());
    }
  }
  return listEmpty;
}

QStringList StandardButtonsOutOfTheSession(const QWidget& window, eSessionScript script) {
  QStringList listFaults;
  for (const QDialogButtonBox* pBox : window.findChildren<QDialogButtonBox*>()) {
    if (!pBox->isVisibleTo(&window) || IsPlatformChooser(pBox)) continue;
    for (QAbstractButton* pButton : pBox->buttons()) {
      const int nStandard = pBox->standardButton(pButton);
      const char* pszKey = WindowKit::StandardButtonKey(nStandard);
      if (pszKey == nullptr || !pButton->isVisibleTo(&window)) continue;
      const QString strShown = QString(pButton->text()).remove(u'&');
      const QString strWord = WindowKit::StandardButtonText(nStandard).remove(u'&');
      if (!strWord.isEmpty() && strShown != strWord) {
        listFaults << QStringLiteral("%1 \"%2\" differs from the language file's %3 \"%4\"")
                          .arg(WidgetName(pButton), strShown, QString::fromLatin1(pszKey), strWord);
      } else if (strWord.isEmpty() && script != eSessionScript::eEnglish &&
                 strShown == WindowKit::QtStandardButtonText(nStandard)) {
        listFaults << QStringLiteral("%1 \"%2\" is Qt's own English text: no language rows give the kit %3")
                          .arg(WidgetName(pButton), strShown, QString::fromLatin1(pszKey));
      }
    }
  }
  return listFaults;
}

QStringList ClippedTexts(const QWidget& window) {
  QStringList listClipped;
  for (const QWidget* pWidget : window.findChildren<QWidget*>()) {
    if (!pWidget->isVisibleTo(&window) || IsPlatformChooser(pWidget)) continue;
    QString strText;
    int nNeeded = 0;
    if (auto* pLabel = qobject_cast<const QLabel*>(pWidget)) {
      if (pLabel->wordWrap() || pLabel->text().trimmed().isEmpty()) continue;
      strText = pLabel->text();
      const bool bRich = pLabel->textFormat() == Qt::RichText ||
                         (pLabel->textFormat() == Qt::AutoText && Qt::mightBeRichText(strText));
      if (bRich) {
        QTextDocument document;
        document.setHtml(strText);
        strText = document.toPlainText();
      }
      nNeeded = pLabel->fontMetrics().horizontalAdvance(strText) + 2 * pLabel->margin() +
                pLabel->contentsMargins().left() + pLabel->contentsMargins().right();
    } else if (auto* pImage = dynamic_cast<const WindowKit::CImageButton*>(pWidget)) {
      // A picture button draws its caption in its caption font, from the box of the
      // character-width rule (left-aligned or centred in it) and past the box where the text is
      // wider: what runs past the button's edges is cut.
      strText = pImage->text();
      if (!pImage->HasCaption() || strText.trimmed().isEmpty()) continue;
      nNeeded = QFontMetrics(pImage->CaptionFont()).horizontalAdvance(strText);
      const QRect rectBox = pImage->CaptionRect();
      const int nLeft = pImage->CaptionLeftAligned() ? rectBox.left() : rectBox.left() + (rectBox.width() - nNeeded) / 2;
      if (nLeft < 0 || nLeft + nNeeded > pImage->width()) {
        listClipped << QStringLiteral("%1 \"%2\": drawn from %3 to %4 on a picture button %5 pixels wide")
                           .arg(WidgetName(pWidget), strText)
                           .arg(nLeft)
                           .arg(nLeft + nNeeded)
                           .arg(pImage->width());
      }
      continue;
    } else if (auto* pButton = qobject_cast<const QAbstractButton*>(pWidget)) {
      if (qobject_cast<const QPushButton*>(pButton) == nullptr && qobject_cast<const QToolButton*>(pButton) == nullptr)
        continue;
      // A tool button that shows its picture only keeps its text for the tooltip.
      auto* pTool = qobject_cast<const QToolButton*>(pButton);
      if (pTool != nullptr && pTool->toolButtonStyle() == Qt::ToolButtonIconOnly && !pTool->icon().isNull()) continue;
      strText = pButton->text();
      if (strText.trimmed().isEmpty()) continue;
      // The text (and the picture beside it) against the room inside the button's frame, as its
      // style draws it: a push button's contents rectangle, a tool button's frame of 2 pixels.
      nNeeded = pButton->fontMetrics().horizontalAdvance(QString(strText).remove(u'&'));
      if (!pButton->icon().isNull()) nNeeded += pButton->iconSize().width() + 4;
      int nRoom = pButton->width() - 4;
      if (auto* pPush = qobject_cast<const QPushButton*>(pButton)) {
        QStyleOptionButton option;
        option.initFrom(pPush);
        option.text = strText;
        option.icon = pPush->icon();
        option.iconSize = pPush->iconSize();
        if (pPush->isFlat()) option.features |= QStyleOptionButton::Flat;
        nRoom = pPush->style()->subElementRect(QStyle::SE_PushButtonContents, &option, pPush).width();
      }
      if (nRoom < nNeeded) {
        listClipped << QStringLiteral("%1 \"%2\": %3 pixels inside, the text needs %4")
                           .arg(WidgetName(pWidget), strText)
                           .arg(nRoom)
                           .arg(nNeeded);
      }
      continue;
    } else {
      continue;
    }
    if (pWidget->width() < nNeeded) {
      listClipped << QStringLiteral("%1 \"%2\": %3 pixels wide, the text needs %4")
                         .arg(WidgetName(pWidget), strText)
                         .arg(pWidget->width())
                         .arg(nNeeded);
    }
  }
  return listClipped;
}

QStringList CrampedTexts(const QWidget& window) {
  QStringList listCramped;
  for (const QWidget* pWidget : window.findChildren<QWidget*>()) {
    if (!pWidget->isVisibleTo(&window) || IsPlatformChooser(pWidget)) continue;
    // A widget that draws its own texts in one line each (rows of a drawn list): one wider than
    // its room is cut at the room's edge.
    if (auto* pDrawn = dynamic_cast<const WindowKit::IDrawnTexts*>(pWidget)) {
      for (const WindowKit::tagDrawnText& stText : pDrawn->DrawnTexts()) {
        if (stText.strText.trimmed().isEmpty()) continue;
        const int nNeeded = QFontMetrics(stText.font).horizontalAdvance(stText.strText);
        if (nNeeded > stText.rectRoom.width()) {
          listCramped << QStringLiteral("%1 \"%2\": drawn in %3 pixels, the text needs %4")
                             .arg(WidgetName(pWidget), stText.strText)
                             .arg(stText.rectRoom.width())
                             .arg(nNeeded);
        }
      }
    }
    if (auto* pLabel = qobject_cast<const QLabel*>(pWidget)) {
      if (!pLabel->wordWrap() || pLabel->text().trimmed().isEmpty()) continue;
      QString strText = pLabel->text();
      if (pLabel->textFormat() == Qt::RichText || (pLabel->textFormat() == Qt::AutoText && Qt::mightBeRichText(strText))) {
        QTextDocument document;
        document.setHtml(strText);
        strText = document.toPlainText();
      }
      const QRect rectRoom = pLabel->contentsRect().adjusted(pLabel->margin(), pLabel->margin(), -pLabel->margin(),
                                                             -pLabel->margin());
      const QFontMetrics metrics = pLabel->fontMetrics();
      // A word does not break: one wider than the label runs past its edge. A zero-width space
      // (as a path shown in a label has after its slashes) is a place where a line may break.
      for (const QString& strWord : strText.split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]+")), Qt::SkipEmptyParts)) {
        if (metrics.horizontalAdvance(strWord) > rectRoom.width()) {
          listCramped << QStringLiteral("%1 \"%2\": the word \"%3\" needs %4 pixels, the label wraps in %5")
                             .arg(WidgetName(pWidget), strText, strWord)
                             .arg(metrics.horizontalAdvance(strWord))
                             .arg(rectRoom.width());
        }
      }
      // Lines below the label's bottom are cut.
      const int nHeight =
          metrics.boundingRect(QRect(0, 0, rectRoom.width(), 100000), Qt::TextWordWrap | pLabel->alignment(), strText).height();
      if (nHeight > rectRoom.height()) {
        listCramped << QStringLiteral("%1 \"%2\": %3 pixels high, its lines need %4")
                           .arg(WidgetName(pWidget), strText)
                           .arg(rectRoom.height())
                           .arg(nHeight);
      }
    } else if (auto* pButton = qobject_cast<const QPushButton*>(pWidget)) {
      const QString strText = QString(pButton->text()).remove(u'&');
      if (strText.trimmed().isEmpty() || pButton->isFlat()) continue;
      // Qt's own room for a caption: the style's button margin and frame on top of the text (and
      // the picture beside it); a caption with less touches the frame, its last letters under it.
      QStyleOptionButton option;
      option.initFrom(pButton);
      option.text = pButton->text();
      option.icon = pButton->icon();
      option.iconSize = pButton->iconSize();
      if (pButton->autoDefault() || pButton->isDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
      const QStyle* pStyle = pButton->style();
      int nNeeded = pButton->fontMetrics().horizontalAdvance(strText) +
                    pStyle->pixelMetric(QStyle::PM_ButtonMargin, &option, pButton) +
                    2 * pStyle->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, pButton);
      if ((option.features & QStyleOptionButton::AutoDefaultButton) != 0)
        nNeeded += 2 * pStyle->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, pButton);
      if (!pButton->icon().isNull()) nNeeded += pButton->iconSize().width() + 4;
      if (pButton->width() < nNeeded) {
        listCramped << QStringLiteral("%1 \"%2\": %3 pixels wide, the caption with the style's margins needs %4")
                           .arg(WidgetName(pWidget), strText)
                           .arg(pButton->width())
                           .arg(nNeeded);
      }
    }
  }
  return listCramped;
}

QStringList ClippedItemTexts(const QWidget& window) {
  QStringList listClipped;
  for (const QAbstractItemView* pView : window.findChildren<QAbstractItemView*>()) {
    if (qobject_cast<const QHeaderView*>(pView) != nullptr || !pView->isVisibleTo(&window) ||
        IsPlatformChooser(pView) || pView->model() == nullptr) {
      continue;
    }
    const QAbstractItemModel& model = *pView->model();
    auto* pTree = qobject_cast<const QTreeView*>(pView);
    auto* pTable = qobject_cast<const QTableView*>(pView);
    // A section is as wide as its text needs by the style's own measure of a header section.
    const auto fnHeader = [&](const QHeaderView* pHeader) {
      if (pHeader == nullptr || !pHeader->isVisibleTo(&window) || pHeader->orientation() != Qt::Horizontal) return;
      for (int i = 0; i < pHeader->count(); ++i) {
        if (pHeader->isSectionHidden(i)) continue;
        const QString strText = model.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        if (strText.trimmed().isEmpty()) continue;
        QStyleOptionHeader option;
        option.initFrom(pHeader);
        option.orientation = Qt::Horizontal;
        option.section = i;
        option.text = strText;
        const QVariant font = model.headerData(i, Qt::Horizontal, Qt::FontRole);
        if (font.canConvert<QFont>()) option.fontMetrics = QFontMetrics(font.value<QFont>());
        const int nNeeded = pHeader->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), pHeader).width();
        if (pHeader->sectionSize(i) < nNeeded) {
          listClipped << QStringLiteral("%1 header %2 \"%3\": %4 pixels wide, the text needs %5")
                             .arg(WidgetName(pView))
                             .arg(i)
                             .arg(strText)
                             .arg(pHeader->sectionSize(i))
                             .arg(nNeeded);
        }
      }
    };
    if (pTree != nullptr) fnHeader(pTree->header());
    if (pTable != nullptr) fnHeader(pTable->horizontalHeader());
    // A cell holds its text when the delegate's size for it fits the rectangle the view gives it:
    // on one line as wide as the cell, or, where the view wraps, in lines as tall as the cell.
    const bool bWraps = (pTree != nullptr && pTree->wordWrap()) || (pTable != nullptr && pTable->wordWrap());
    QStyleOptionViewItem option;
    option.initFrom(pView);
    option.font = pView->font();
    option.fontMetrics = pView->fontMetrics();
    const int nIcon = pView->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, pView);
    option.decorationSize = pView->iconSize().isValid() ? pView->iconSize() : QSize(nIcon, nIcon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = pView->textElideMode();
    option.widget = pView;
    if (bWraps) option.features |= QStyleOptionViewItem::WrapText;
    int nRead = 0;
    const std::function<void(const QModelIndex&)> fnRows = [&](const QModelIndex& parent) {
      const int nRows = model.rowCount(parent);
      for (int r = 0; r < nRows && nRead < kMostRowsRead; ++r, ++nRead) {
        for (int c = 0; c < model.columnCount(parent); ++c) {
          if ((pTree != nullptr && pTree->isColumnHidden(c)) || (pTable != nullptr && pTable->isColumnHidden(c))) continue;
          const QModelIndex index = model.index(r, c, parent);
          const QString strText = index.data(Qt::DisplayRole).toString();
          const QRect rect = pView->visualRect(index);
          if (strText.trimmed().isEmpty() || rect.isEmpty() || pView->indexWidget(index) != nullptr) continue;
          option.rect = rect;
          const QSize needed = pView->itemDelegateForIndex(index)->sizeHint(option, index);
          if (rect.width() < needed.width() || (bWraps && rect.height() < needed.height())) {
            listClipped << QStringLiteral("%1 row %2 column %3 \"%4\": %5 x %6 pixels, the text needs %7 x %8")
                               .arg(WidgetName(pView))
                               .arg(r)
                               .arg(c)
                               .arg(strText)
                               .arg(rect.width())
                               .arg(rect.height())
                               .arg(needed.width())
                               .arg(needed.height());
          }
        }
        const QModelIndex first = model.index(r, 0, parent);
        if (pTree != nullptr && pTree->isExpanded(first)) fnRows(first);
      }
    };
    fnRows(pView->rootIndex());
  }
  return listClipped;
}

bool IsForeignText(eSessionScript script, const QString& strText) {
  for (const QChar c : strText) {
    const char16_t u = c.unicode();
    switch (script) {
      case eSessionScript::eEnglish:
        if (IsCjk(u) || IsCyrillic(u)) return true;
        break;
      case eSessionScript::eRussian:
        if (IsCjk(u)) return true;
        break;
      case eSessionScript::eChinese:
        if (IsCyrillic(u)) return true;
        break;
    }
  }
  return false;
}

std::ostream& operator<<(std::ostream& os, const tagLanguageSession& stSession) { return os << stSession.pszFolder; }

std::string SessionName(const tagLanguageSession& stSession) {
  const std::string strFolder = stSession.pszFolder;
  return strFolder.substr(strFolder.rfind('_') + 1);
}

CTextCheck::CTextCheck(eSessionScript script, EntryLookup fnEntry)
    : m_script(script), m_fnEntry(std::move(fnEntry)), m_bItems(std::getenv("KESTO_TEXT_CHECK_ITEMS") != nullptr) {}

QStringList LanguageFileTexts(const QString& strPath) {
  QStringList listTexts;
  QFile file(strPath);
  if (!file.open(QIODevice::ReadOnly)) return listTexts;
  QXmlStreamReader reader(&file);
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    for (const char* pszName : {"memo", "title"}) {
      QString strText = reader.attributes().value(QLatin1String(pszName)).toString();
      strText.remove(u'&');
      if (!strText.trimmed().isEmpty()) listTexts << strText.trimmed();
    }
  }
  return listTexts;
}

void CTextCheck::SetOtherLanguageTexts(const QStringList& listOther, const QStringList& listOwn) {
  m_setUntranslated = QSet<QString>(listOther.begin(), listOther.end());
  for (const QString& strOwn : listOwn) m_setUntranslated.remove(strOwn);
}

void CTextCheck::SetLatinWordsForeign(bool bOn, const QStringList& listAllowed) {
  m_bLatinWords = bOn;
  m_listLatinAllowed = listAllowed;
}

void CTextCheck::CheckWindow(const QWidget& window, const QString& strWhere) {
  m_listWindows << QStringLiteral("%1: %2 (%3)").arg(strWhere, window.windowTitle(), window.metaObject()->className());
  SaveShot(window, strWhere, m_script);
  // A caption cut by the room it was given is as unreadable as one in another language.
  for (const QString& strClipped : ClippedTexts(window))
    m_listFailures << QStringLiteral("%1 | %2 (%3): %4 is cut off")
                          .arg(strWhere, window.windowTitle(), QString::fromLatin1(window.metaObject()->className()), strClipped);
  // And, where the check asks for it, a caption that touches its button's frame or a wrapping
  // label's word or line that its room cuts.
  if (m_bCramped) {
    for (const QString& strCramped : CrampedTexts(window))
      m_listFailures << QStringLiteral("%1 | %2 (%3): %4 is cut off")
                            .arg(strWhere, window.windowTitle(), QString::fromLatin1(window.metaObject()->className()), strCramped);
  }
  // So is a header or row text that its section or cell cuts, where the check asks for it.
  if (m_bItems) {
    for (const QString& strClipped : ClippedItemTexts(window))
      m_listFailures << QStringLiteral("%1 | %2 (%3): %4 is cut off")
                            .arg(strWhere, window.windowTitle(), QString::fromLatin1(window.metaObject()->className()), strClipped);
  }
  // Qt's standard buttons show the session's word from the language rows, not Qt's English one.
  for (const QString& strButton : StandardButtonsOutOfTheSession(window, m_script))
    m_listFailures << QStringLiteral("%1 | %2 (%3): %4")
                          .arg(strWhere, window.windowTitle(), QString::fromLatin1(window.metaObject()->className()), strButton);
  // A control that lies partly outside its window is cut as well.
  for (const QString& strOutside : ControlsOutsideTheWindow(window))
    m_listFailures << QStringLiteral("%1 | %2 (%3): %4")
                          .arg(strWhere, window.windowTitle(), QString::fromLatin1(window.metaObject()->className()), strOutside);
  for (const tagShownText& stText : CollectTexts(window, m_bHidden)) {
    const QString strAt =
        QStringLiteral("%1 | %2 | %3 %4").arg(strWhere, stText.strWindow, stText.strWidget, stText.strKind);
    if (IsForeignText(m_script, stText.strText)) {
      m_listFailures << QStringLiteral("%1: \"%2\" is in another language").arg(strAt, stText.strText);
      continue;
    }
    if (m_bLatinWords) {
      static const QRegularExpression s_reWord(QStringLiteral("[A-Za-z]*[a-z]{3}[A-Za-z]*"));
      // The names given pass, and so does a part of one (a name cut to its room), a path and a
      // font's family.
      QString strRest = stText.strText;
      bool bName = strRest.startsWith(u'/');
      for (const QString& strAllowed : m_listLatinAllowed) {
        bName = bName || strAllowed.contains(strRest.trimmed());
        strRest.remove(strAllowed);
      }
      static const QStringList s_listFamilies = QFontDatabase::families();
      bName = bName || s_listFamilies.contains(strRest.trimmed());
      if (!bName && s_reWord.match(strRest).hasMatch()) {
        m_listFailures << QStringLiteral("%1: \"%2\" is in English").arg(strAt, stText.strText);
        continue;
      }
    }
    if (m_setUntranslated.contains(QString(stText.strText).remove(u'&').trimmed())) {
      m_listFailures << QStringLiteral("%1: \"%2\" is the other language's text").arg(strAt, stText.strText);
      continue;
    }
    if (stText.strKind != QLatin1String("text") || stText.nControlId == 0 || stText.strDialogKey.isEmpty() ||
        !m_fnEntry) {
      continue;
    }
    const std::optional<QString> optEntry = m_fnEntry(stText.strDialogKey, stText.nControlId);
    if (optEntry && !optEntry->isEmpty() && *optEntry != stText.strText) {
      m_listFailures << QStringLiteral("%1: \"%2\" differs from %3/%4 \"%5\"")
                            .arg(strAt, stText.strText, stText.strDialogKey)
                            .arg(stText.nControlId)
                            .arg(*optEntry);
    }
  }
}

void CTextCheck::CheckText(const QString& strWhere, const QString& strText) {
  if (IsForeignText(m_script, strText))
    m_listFailures << QStringLiteral("%1: \"%2\" is in another language").arg(strWhere, strText);
}

void VisitModals(const std::function<void()>& fnAct, const std::function<void(QWidget& window)>& fnVisit) {
  std::vector<QPointer<QWidget>> vecShownBefore;
  for (QWidget* pTop : QApplication::topLevelWidgets())
    if (pTop->isVisible()) vecShownBefore.emplace_back(pTop);
  // A timer of its own for each level: Qt does not fire a timer again while its handler runs, and
  // a visit may open the next modal window from inside the handler.
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&timer, &fnVisit] {
    QWidget* pWindow = QApplication::activePopupWidget();
    if (pWindow == nullptr) pWindow = QApplication::activeModalWidget();
    if (pWindow == nullptr || IsBeingVisited(pWindow)) return;
    timer.stop();
    Visit(*pWindow, fnVisit);
    timer.start();
  });
  timer.start();
  fnAct();
  timer.stop();
  // Windows shown without a modal loop of their own.
  for (QWidget* pTop : QApplication::topLevelWidgets()) {
    if (!pTop->isVisible() || pTop->windowType() == Qt::ToolTip || IsBeingVisited(pTop)) continue;
    bool bWasShown = false;
    for (const QPointer<QWidget>& p : vecShownBefore) bWasShown = bWasShown || p == pTop;
    if (!bWasShown) Visit(*pTop, fnVisit);
  }
}

void ClickAnsweringYes(QAbstractButton& button, const std::function<void(QWidget& window)>& fnVisit) {
  QPointer<QAbstractButton> pButton(&button);
  const bool bWas = g_bAnsweringYes;
  g_bAnsweringYes = true;
  VisitModals(
      [&pButton] {
        if (pButton == nullptr) return;
        const bool bWasEnabled = pButton->isEnabled();
        pButton->setEnabled(true);
        pButton->click();
        if (pButton != nullptr) pButton->setEnabled(bWasEnabled);
        QCoreApplication::processEvents();
      },
      fnVisit);
  g_bAnsweringYes = bWas;
}

void SetQuestionsAnsweredBothWays(bool bOn) { g_bBothWays = bOn; }

void SwitchEverythingOn(QWidget& window, const std::function<void(QWidget& window)>& fnVisit) {
  std::vector<QPointer<QCheckBox>> vecBoxes;
  for (QCheckBox* pBox : window.findChildren<QCheckBox*>()) vecBoxes.emplace_back(pBox);
  for (const QPointer<QCheckBox>& pBox : vecBoxes) {
    if (pBox == nullptr || pBox->isChecked() || !pBox->isEnabled() || !pBox->isVisibleTo(&window) ||
        IsPlatformChooser(pBox)) {
      continue;
    }
    VisitModals([&pBox] { if (pBox) pBox->click(); }, fnVisit);
  }
}

void ShowEveryPage(QWidget& window, const std::function<void(QWidget& window)>& fnVisit,
                   const std::function<bool(const QAbstractButton& button)>& fnIsPageButton,
                   const std::function<void(const QString& strPage)>& fnEach) {
  QPointer<QWidget> pWindow(&window);
  const auto everyTab = [&] {
    std::vector<QPointer<QTabBar>> vecBars;
    for (QTabBar* pBar : window.findChildren<QTabBar*>())
      if (pBar->isVisibleTo(&window) && pBar->window() == &window) vecBars.emplace_back(pBar);
    if (vecBars.empty() && fnEach) fnEach(QString());
    for (const QPointer<QTabBar>& pBar : vecBars) {
      // The tabs are counted again after each choice: a bar may be filled anew.
      for (int nTab = 0; pWindow != nullptr && pBar != nullptr && nTab < pBar->count(); ++nTab) {
        VisitModals([&pBar, nTab] { if (pBar) pBar->setCurrentIndex(nTab); QCoreApplication::processEvents(); },
                    fnVisit);
        if (pWindow != nullptr && pBar != nullptr && fnEach) fnEach(pBar->tabText(nTab));
      }
      if (pWindow != nullptr && pBar != nullptr && pBar->count() > 0)
        VisitModals([&pBar] { if (pBar) pBar->setCurrentIndex(0); }, fnVisit);
    }
  };
  everyTab();
  if (!fnIsPageButton) return;
  std::vector<QPointer<QAbstractButton>> vecButtons;
  for (QAbstractButton* pButton : window.findChildren<QAbstractButton*>())
    if (pButton->window() == &window && fnIsPageButton(*pButton)) vecButtons.emplace_back(pButton);
  for (const QPointer<QAbstractButton>& pButton : vecButtons) {
    if (pWindow == nullptr || !pWindow->isVisible()) return;
    if (pButton == nullptr) continue;
    VisitModals(
        [&pButton] {
          pButton->click();
          QCoreApplication::processEvents();
        },
        fnVisit);
    if (pWindow != nullptr) everyTab();
  }
}

void ForEachChoice(QWidget& window, const std::function<void(QWidget& window)>& fnVisit,
                   const std::function<void()>& fnEach) {
  std::vector<QPointer<QComboBox>> vecLists;
  for (QComboBox* pList : window.findChildren<QComboBox*>()) vecLists.emplace_back(pList);
  const auto choose = [&fnVisit](const QPointer<QComboBox>& pList, int nIndex) {
    VisitModals(
        [&pList, nIndex] {
          if (pList == nullptr) return;
          const bool bWasEnabled = pList->isEnabled();
          pList->setEnabled(true);
          pList->setCurrentIndex(nIndex);
          if (pList != nullptr) emit pList->activated(nIndex);
          if (pList != nullptr) pList->setEnabled(bWasEnabled);
        },
        fnVisit);
  };
  for (const QPointer<QComboBox>& pList : vecLists) {
    if (pList == nullptr || !pList->isVisibleTo(&window) || IsPlatformChooser(pList) ||
        pList->count() < 2 || pList->count() > 4) {
      continue;
    }
    const int nChosen = pList->currentIndex();
    for (int nIndex = 0; pList != nullptr && nIndex < pList->count(); ++nIndex) {
      if (nIndex == nChosen) continue;
      choose(pList, nIndex);
      fnEach();
    }
    if (nChosen >= 0) choose(pList, nChosen);
  }
}

void ClickEveryButton(QWidget& window, const std::function<void(QWidget& window)>& fnVisit,
                      const std::function<bool(const QAbstractButton& button)>& fnSkip) {
  std::vector<QPointer<QAbstractButton>> vecButtons;
  for (QAbstractButton* pButton : window.findChildren<QAbstractButton*>()) {
    // Push and tool buttons, and the picture buttons of the window kit (plain buttons): not the
    // check boxes and radio buttons, which SwitchEverythingOn and the choices turn.
    if (qobject_cast<QCheckBox*>(pButton) != nullptr || qobject_cast<QRadioButton*>(pButton) != nullptr) continue;
    bool bInButtonBox = false;
    for (QWidget* p = pButton->parentWidget(); p != nullptr && p != &window; p = p->parentWidget())
      bInButtonBox = bInButtonBox || qobject_cast<QDialogButtonBox*>(p) != nullptr;
    if (!bInButtonBox && !IsPlatformChooser(pButton)) vecButtons.emplace_back(pButton);
  }
  // The lists of the window itself (not those of a window it holds), with rows to choose.
  std::vector<QPointer<QAbstractItemView>> vecLists;
  for (QAbstractItemView* pList : window.findChildren<QAbstractItemView*>()) {
    if (IsPlatformChooser(pList) || pList->window() != window.window() || pList->model() == nullptr) continue;
    if (qobject_cast<QComboBox*>(pList->parentWidget()) != nullptr) continue;  // a drop-down's own list
    vecLists.emplace_back(pList);
  }
  const auto firstRow = [](const QAbstractItemView& list) {
    return list.model()->rowCount(list.rootIndex()) > 0 ? list.model()->index(0, 0, list.rootIndex()) : QModelIndex();
  };
  for (const QPointer<QAbstractItemView>& pList : vecLists) {
    if (pList == nullptr || pList->selectionModel() == nullptr || pList->selectionMode() == QAbstractItemView::NoSelection)
      continue;
    if (!firstRow(*pList).isValid() || pList->selectionModel()->hasSelection()) continue;
    VisitModals([&pList, &firstRow] { if (pList) pList->setCurrentIndex(firstRow(*pList)); }, fnVisit);
  }
  const bool bWasShown = window.isVisible();
  QPointer<QWidget> pWindow(&window);
  for (const QPointer<QAbstractButton>& pButton : vecButtons) {
    if (pWindow == nullptr || (bWasShown && !pWindow->isVisible())) return;
    if (pButton == nullptr || pButton->isCheckable() || (fnSkip && fnSkip(*pButton))) continue;
    const int nQuestionsBefore = g_nQuestionsMet;
    VisitModals(
        [&pButton] {
          const bool bWasEnabled = pButton->isEnabled();
          pButton->setEnabled(true);
          pButton->click();
          if (pButton != nullptr) pButton->setEnabled(bWasEnabled);
          // What the click queued (a window shown later, a page rebuilt) happens before the next one.
          QCoreApplication::processEvents();
        },
        fnVisit);
    // A click that asked a question, answered No, is made again with the answer Yes.
    if (g_bBothWays && !g_bAnsweringYes && g_nQuestionsMet != nQuestionsBefore && pButton != nullptr &&
        pWindow != nullptr && (!bWasShown || pWindow->isVisible())) {
      ClickAnsweringYes(*pButton, fnVisit);
    }
  }
  for (const QPointer<QAbstractItemView>& pList : vecLists) {
    if (pWindow == nullptr || (bWasShown && !pWindow->isVisible())) return;
    if (pList == nullptr || !firstRow(*pList).isValid()) continue;
    VisitModals(
        [&pList, &firstRow] {
          // The view's own signal, which its item signals (a table's cell, a tree's item) follow.
          if (pList) emit pList->doubleClicked(firstRow(*pList));
          QCoreApplication::processEvents();
        },
        fnVisit);
  }
}

}  // namespace WindowKitTest
