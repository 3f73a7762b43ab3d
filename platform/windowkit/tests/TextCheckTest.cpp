// The language check's kit: which scripts each session refuses, which texts a walk reaches, the
// comparison with the language file by control id, and modal windows opened by a click (nested
// ones too) reaching the visitor and being closed, captions, header and row texts cut by the
// room they were given or cramped against their frame, and Qt's standard buttons that do not
// show the session's word.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "CImageButton.h"
#include "KestoQtTestApp.h"
#include "TextCheck.h"
#include "WindowKit.h"

namespace {

using WindowKitTest::eSessionScript;

struct tagScriptCase {
  eSessionScript script;
  const char* pszText;
  bool bForeign;
};

TEST(TextCheck, EachSessionRefusesTheScriptsItDoesNotUse) {
  const tagScriptCase kCases[] = {
      {eSessionScript::eEnglish, "Motion detection", false},
      {eSessionScript::eEnglish, "移动侦测", true},
      {eSessionScript::eEnglish, "Area：", true},  // a full-width colon
      {eSessionScript::eEnglish, "Детектор движения", true},
      {eSessionScript::eRussian, "Детектор движения", false},
      {eSessionScript::eRussian, "OK", false},
      {eSessionScript::eRussian, "録画", true},
      {eSessionScript::eChinese, "移动侦测", false},
      {eSessionScript::eChinese, "Детектор", true},
  };
  for (const tagScriptCase& stCase : kCases)
    EXPECT_EQ(stCase.bForeign, WindowKitTest::IsForeignText(stCase.script, QString::fromUtf8(stCase.pszText)))
        << stCase.pszText;
}

// A caption given less room than its text is reported; one with room, a wrapping label, a rich
// text label measured by its plain text and a borderless link button that fits are not. A button
// that the window's edge cuts is reported, one scrolled out of its area's view is not.
TEST(TextCheck, CaptionsCutByTheirRoomAreFound) {
  KestoTest::QtApp();
  QWidget window;
  const auto fnPlace = [](QWidget* pWidget, const char* pszName, int nWidth) {
    pWidget->setObjectName(pszName);
    pWidget->setGeometry(0, 0, nWidth, 24);
    return pWidget;
  };
  const int nSequence = window.fontMetrics().horizontalAdvance("Sequence");
  fnPlace(new QLabel("Sequence", &window), "NarrowLabel", nSequence / 2);
  fnPlace(new QLabel("Sequence", &window), "WideLabel", nSequence + 10);
  auto* pWrapped = static_cast<QLabel*>(fnPlace(new QLabel("Sequence of presets", &window), "Wrapped", 30));
  pWrapped->setWordWrap(true);
  fnPlace(new QLabel("<a href=\"x\">Sequence</a>", &window), "RichLabel", nSequence + 2);
  fnPlace(new QPushButton("Close all", &window), "NarrowButton", 30);
  fnPlace(new QPushButton("Close all", &window), "WideButton", 200);
  auto* pLink = static_cast<QPushButton*>(fnPlace(new QPushButton("Sequence", &window), "Link", nSequence + 2));
  pLink->setFlat(true);
  pLink->setStyleSheet("QPushButton { border: none; padding: 0px; }");
  // Its caption fits, but the window's edge cuts the button; in a scrolled area that is scrolling.
  fnPlace(new QPushButton("OK", &window), "PastTheEdge", 60)->move(270, 90);
  auto* pScrolled = new QScrollArea(&window);
  pScrolled->setGeometry(0, 40, 100, 40);
  auto* pInside = new QWidget;
  pInside->resize(400, 200);
  fnPlace(new QPushButton("OK", pInside), "ScrolledAway", 60)->move(300, 150);
  pScrolled->setWidget(pInside);
  window.resize(300, 100);
  window.show();
  QApplication::processEvents();

  const QStringList listClipped = WindowKitTest::ClippedTexts(window);
  EXPECT_EQ(2, listClipped.size()) << listClipped.join(u'\n').toStdString();
  EXPECT_EQ(1, listClipped.filter(QStringLiteral("NarrowLabel \"Sequence\"")).size());
  EXPECT_EQ(1, listClipped.filter(QStringLiteral("NarrowButton \"Close all\"")).size());
  // The check fails on them as on a text in another language.
  WindowKitTest::CTextCheck check(eSessionScript::eEnglish, {});
  check.CheckWindow(window, QStringLiteral("window"));
  EXPECT_EQ(2, check.Failures().filter(QStringLiteral("is cut off")).size()) << check.Failures().join(u'\n').toStdString();
  EXPECT_EQ(QStringList{QStringLiteral("PastTheEdge at 270,90 60 x 24 leaves the window's 300 x 100")},
            WindowKitTest::ControlsOutsideTheWindow(window));
  EXPECT_EQ(3, check.Failures().size()) << check.Failures().join(u'\n').toStdString();
}

struct tagCrampedCase {
  const char* pszName;
  bool bLabel;          // a wrapping label, else a push button
  const char* pszText;
  int nExtraWidth;      // the widget's width beyond its longest word's (label) or text's (button)
  int nLines;           // a label's height in lines of its font
  bool bCramped;
};

// Texts that lie inside their widget's box but show cut: a wrapping label whose word is wider
// than it or whose lines are more than its height holds, and a push button whose caption has
// less room than the style's margins; a label and a button with room are not reported, nor a flat
// button. The check fails on them where it asks for it.
TEST(TextCheck, CaptionsCrampedByTheirFrameOrWrappingLabelsCutAreFound) {
  KestoTest::QtApp();
  const tagCrampedCase kCases[] = {
      {"WordWider", true, "Management of records", -6, 3, true},
      {"LinesTaller", true, "Record of the management", 2, 1, true},
      {"LabelFits", true, "Record of the management", 2, 4, false},
      // A path wraps at the zero-width spaces put after its slashes.
      {"PathWrapsAtItsMarks", true, "/\u200Bmnt/\u200Bsda1/\u200Bsnap/\u200Bgate-camera.bmp", 2, 5, false},
      {"TouchesTheFrame", false, "Invert the choice", 4, 0, true},
      {"ButtonFits", false, "Invert the choice", 40, 0, false},
  };
  QWidget window;
  int y = 0;
  for (const tagCrampedCase& c : kCases) {
    const QFontMetrics metrics = window.fontMetrics();
    int nText = 0;
    QWidget* pWidget = nullptr;
    if (c.bLabel) {
      for (const QString& strWord : QString::fromUtf8(c.pszText).split(QRegularExpression(QStringLiteral("[ \u200B]"))))
        nText = std::max(nText, metrics.horizontalAdvance(strWord));
      auto* pLabel = new QLabel(QString::fromUtf8(c.pszText), &window);
      pLabel->setWordWrap(true);
      pLabel->setGeometry(0, y, nText + c.nExtraWidth, c.nLines * metrics.lineSpacing());
      pWidget = pLabel;
    } else {
      nText = metrics.horizontalAdvance(QString::fromLatin1(c.pszText));
      pWidget = new QPushButton(QString::fromLatin1(c.pszText), &window);
      pWidget->setGeometry(0, y, nText + c.nExtraWidth, 26);
    }
    pWidget->setObjectName(QString::fromLatin1(c.pszName));
    y += pWidget->height() + 4;
  }
  auto* pFlat = new QPushButton(QStringLiteral("Invert the choice"), &window);
  pFlat->setObjectName("Flat");
  pFlat->setFlat(true);
  pFlat->setStyleSheet("QPushButton { border: none; padding: 0px; }");
  pFlat->setGeometry(0, y, window.fontMetrics().horizontalAdvance(pFlat->text()) + 1, 26);
  window.resize(400, y + 40);
  window.show();
  QApplication::processEvents();

  const QStringList listCramped = WindowKitTest::CrampedTexts(window);
  int nCramped = 0;
  for (const tagCrampedCase& c : kCases) {
    const QStringList listOf = listCramped.filter(QString::fromLatin1(c.pszName) + QStringLiteral(" \""));
    EXPECT_EQ(c.bCramped, !listOf.isEmpty()) << c.pszName << ":\n" << listCramped.join(u'\n').toStdString();
    nCramped += static_cast<int>(listOf.size());
  }
  EXPECT_EQ(nCramped, listCramped.size()) << listCramped.join(u'\n').toStdString();
  // None of them is cut by the box it was given.
  EXPECT_TRUE(WindowKitTest::ClippedTexts(window).isEmpty()) << WindowKitTest::ClippedTexts(window).join(u'\n').toStdString();
  // Judged where the check asks for it only.
  WindowKitTest::CTextCheck plain(eSessionScript::eEnglish, {});
  plain.CheckWindow(window, QStringLiteral("window"));
  EXPECT_TRUE(plain.Failures().isEmpty()) << plain.Failures().join(u'\n').toStdString();
  WindowKitTest::CTextCheck cramped(eSessionScript::eEnglish, {});
  cramped.SetJudgeCrampedTexts(true);
  cramped.CheckWindow(window, QStringLiteral("window"));
  EXPECT_EQ(nCramped, cramped.Failures().filter(QStringLiteral("is cut off")).size())
      << cramped.Failures().join(u'\n').toStdString();
}

// A widget that draws one line of text in a room of its own, in a font of its own.
class CDrawnLine : public QWidget, public WindowKit::IDrawnTexts {
 public:
  CDrawnLine(const QString& strText, const QFont& font, const QRect& rectRoom, QWidget* pParent)
      : QWidget(pParent), m_stText{strText, font, rectRoom} {}
  std::vector<WindowKit::tagDrawnText> DrawnTexts() const override { return {m_stText}; }

 private:
  WindowKit::tagDrawnText m_stText;
};

struct tagDrawnCase {
  const char* pszName;
  const char* pszText;
  int nFontPixels;  // the text's own font of this height; its room is measured in the widget's
  int nExtraWidth;  // the room beside the text's width in the widget's font
  bool bCut;
};

// A text that a widget draws itself is measured in the font it is drawn in against the room it
// is drawn into: one wider than its room is reported, one with room is not, nor an empty one;
// the widget's own size does not count, and a check finds them only where it asks for cramped
// texts.
TEST(TextCheck, DrawnTextsCutByTheirRoomAreFound) {
  KestoTest::QtApp();
  const tagDrawnCase kCases[] = {
      {"DrawnFits", "Hard disk 100.0GB", 0, 4, false},
      {"DrawnCut", "Hard disk 100.0GB", 0, -8, true},
      {"DrawnInALargerFont", "Hard disk 100.0GB", 40, 4, true},
      {"DrawnBlank", "   ", 0, -20, false},
  };
  QWidget window;
  int y = 0;
  for (const tagDrawnCase& c : kCases) {
    QFont font = window.font();
    if (c.nFontPixels > 0) font.setPixelSize(c.nFontPixels);
    const QString strText = QString::fromLatin1(c.pszText);
    const int nWidth = window.fontMetrics().horizontalAdvance(strText) + c.nExtraWidth;
    // The widget is wide enough for any of them: only the room counts.
    auto* pLine = new CDrawnLine(strText, font, QRect(0, 0, nWidth, 24), &window);
    pLine->setObjectName(QString::fromLatin1(c.pszName));
    pLine->setGeometry(0, y, 1000, 30);
    y += 34;
  }
  window.resize(1000, y);
  window.show();
  QApplication::processEvents();

  const QStringList listCramped = WindowKitTest::CrampedTexts(window);
  for (const tagDrawnCase& c : kCases) {
    const QStringList listOf = listCramped.filter(QString::fromLatin1(c.pszName) + QStringLiteral(" \""));
    EXPECT_EQ(c.bCut, !listOf.isEmpty()) << c.pszName << ":\n" << listCramped.join(u'\n').toStdString();
  }
  WindowKitTest::CTextCheck plain(eSessionScript::eEnglish, {});
  plain.CheckWindow(window, QStringLiteral("window"));
  EXPECT_TRUE(plain.Failures().filter(QStringLiteral("Drawn")).isEmpty()) << plain.Failures().join(u'\n').toStdString();
  WindowKitTest::CTextCheck cramped(eSessionScript::eEnglish, {});
  cramped.SetJudgeCrampedTexts(true);
  cramped.CheckWindow(window, QStringLiteral("window"));
  const auto nCut = std::count_if(std::begin(kCases), std::end(kCases), [](const tagDrawnCase& c) { return c.bCut; });
  EXPECT_EQ(nCut, cramped.Failures().filter(QStringLiteral("is cut off")).size()) << cramped.Failures().join(u'\n').toStdString();
}

struct tagImageCaptionCase {
  const char* pszName;
  const char* pszCaption;
  int nWidthPerCent;  // the button's width in hundredths of its caption's in the chrome font
  int nExtraWidth;    // and pixels beside
  bool bLeftAligned;
  int nWidgetFontPixels;  // the caption in the widget's own font of this height, 0: the chrome's
  bool bCaptionDrawn;
  bool bCut;
};

// A picture button's caption is measured in the font it is drawn in and placed where the
// character-width rule puts it: one that runs past the button's edge is reported, whether it is
// too long for the button, drawn left-aligned from the rule's box, or drawn in a large widget
// font; one with room is not, nor a text the button keeps without drawing it.
TEST(TextCheck, PictureButtonCaptionsCutByTheButtonAreFound) {
  KestoTest::QtApp();
  const tagImageCaptionCase kCases[] = {
      {"Narrow", "Sequence", 50, 0, false, 0, true, true},
      {"Wide", "Sequence", 300, 0, false, 0, true, false},
      {"LeftFromTheBox", "WWWWWWWW", 100, 4, true, 0, true, true},
      {"LargeFont", "Sequence", 300, 0, false, 40, true, true},
      {"NotDrawn", "Sequence", 50, 0, false, 0, false, false},
  };
  QWidget window;
  QStringList listCut;
  int nTop = 0;
  for (const tagImageCaptionCase& stCase : kCases) {
    auto* pButton = new WindowKit::CImageButton(&window);
    pButton->setObjectName(stCase.pszName);
    const int nNeeded = QFontMetrics(pButton->CaptionFont()).horizontalAdvance(QString::fromLatin1(stCase.pszCaption));
    pButton->setGeometry(0, nTop, nNeeded * stCase.nWidthPerCent / 100 + stCase.nExtraWidth, 24);
    nTop += 30;
    pButton->SetCaptionLeftAligned(stCase.bLeftAligned);
    if (stCase.nWidgetFontPixels > 0) {
      QFont font = pButton->font();
      font.setPixelSize(stCase.nWidgetFontPixels);
      pButton->setFont(font);
      pButton->SetCaptionInWidgetFont(true);
    }
    if (stCase.bCaptionDrawn)
      pButton->SetButtonText(QString::fromLatin1(stCase.pszCaption));
    else
      pButton->setText(QString::fromLatin1(stCase.pszCaption));
    if (stCase.bCut) listCut << QString::fromLatin1(stCase.pszName);
  }
  window.resize(400, nTop);
  window.show();
  QApplication::processEvents();

  const QStringList listClipped = WindowKitTest::ClippedTexts(window);
  QStringList listFound;
  for (const QString& strClipped : listClipped) listFound << strClipped.section(u' ', 0, 0);
  EXPECT_EQ(listCut, listFound) << listClipped.join(u'\n').toStdString();
}

// A header section or a row narrower than its text is reported (the view elides it or its cell
// cuts it); texts that fit are not, nor a wrapping table's text that fits in its row's lines, nor
// a collapsed branch. The check fails on them where it asks for it.
TEST(TextCheck, HeaderAndRowTextsCutByTheirSectionOrCellAreFound) {
  KestoTest::QtApp();
  QWidget window;
  auto* pTable = new QTableWidget(2, 3, &window);
  pTable->setObjectName("Channels");
  pTable->setGeometry(0, 0, 480, 120);
  pTable->setWordWrap(false);
  pTable->setHorizontalHeaderLabels({"No.", "Channel", "State"});
  for (const auto& [nColumn, nWidth] : {std::pair{0, 60}, {1, 30}, {2, 80}}) pTable->setColumnWidth(nColumn, nWidth);
  pTable->setItem(0, 0, new QTableWidgetItem("1"));
  pTable->setItem(0, 2, new QTableWidgetItem("has no source bound."));
  pTable->setItem(1, 2, new QTableWidgetItem("Bound"));
  auto* pWrapping = new QTableWidget(2, 1, &window);
  pWrapping->setObjectName("Wrapping");
  pWrapping->setGeometry(0, 130, 200, 160);
  pWrapping->horizontalHeader()->hide();
  pWrapping->setColumnWidth(0, 90);
  pWrapping->setRowHeight(0, 60);
  pWrapping->setRowHeight(1, 20);
  pWrapping->setItem(0, 0, new QTableWidgetItem("has no source bound."));  // two lines in 60 pixels
  pWrapping->setItem(1, 0, new QTableWidgetItem("has no source bound."));  // two lines in 20 do not fit
  auto* pTree = new QTreeWidget(&window);
  pTree->setObjectName("Devices");
  pTree->setHeaderHidden(true);
  pTree->setGeometry(220, 130, 120, 160);
  auto* pRoot = new QTreeWidgetItem(pTree, QStringList("Recorder A"));
  new QTreeWidgetItem(pRoot, QStringList("Camera 1 at the north gate"));
  new QTreeWidgetItem(pRoot, QStringList("Cam 2"));
  auto* pClosed = new QTreeWidgetItem(pTree, QStringList("Recorder B"));
  new QTreeWidgetItem(pClosed, QStringList("Camera 1 at the south gate"));
  pRoot->setExpanded(true);
  window.resize(500, 300);
  window.show();
  QApplication::processEvents();

  const QStringList listClipped = WindowKitTest::ClippedItemTexts(window);
  EXPECT_EQ(4, listClipped.size()) << listClipped.join(u'\n').toStdString();
  EXPECT_EQ(1, listClipped.filter(QStringLiteral("Channels header 1 \"Channel\"")).size());
  EXPECT_EQ(1, listClipped.filter(QStringLiteral("Channels row 0 column 2 \"has no source bound.\"")).size());
  EXPECT_EQ(1, listClipped.filter(QStringLiteral("Wrapping row 1 column 0")).size());
  EXPECT_EQ(1, listClipped.filter(QStringLiteral("Devices row 0 column 0 \"Camera 1 at the north gate\"")).size());
  // Judged where the check asks for it only.
  WindowKitTest::CTextCheck plain(eSessionScript::eEnglish, {});
  plain.CheckWindow(window, QStringLiteral("window"));
  EXPECT_TRUE(plain.Failures().isEmpty()) << plain.Failures().join(u'\n').toStdString();
  WindowKitTest::CTextCheck items(eSessionScript::eEnglish, {});
  items.SetJudgeItemTexts(true);
  items.CheckWindow(window, QStringLiteral("window"));
  EXPECT_EQ(4, items.Failures().filter(QStringLiteral("is cut off")).size()) << items.Failures().join(u'\n').toStdString();
}

TEST(TextCheck, TheWalkReachesEveryKindOfShownTextAndSkipsHiddenOnes) {
  KestoTest::QtApp();
  QDialog dialog;
  dialog.setWindowTitle(QString::fromUtf8("标题"));
  auto* pLayout = new QVBoxLayout(&dialog);
  auto* pGroup = new QGroupBox(QString::fromUtf8("分组"), &dialog);
  auto* pCombo = new QComboBox(&dialog);
  pCombo->addItems({QStringLiteral("first"), QString::fromUtf8("第二")});
  auto* pTabs = new QTabWidget(&dialog);
  pTabs->addTab(new QWidget, QString::fromUtf8("页"));
  auto* pTree = new QTreeWidget(&dialog);
  pTree->setHeaderLabels({QString::fromUtf8("名称")});
  auto* pParent = new QTreeWidgetItem(pTree, {QStringLiteral("parent")});
  new QTreeWidgetItem(pParent, {QString::fromUtf8("子项")});
  auto* pButton = new QPushButton(QStringLiteral("Menu"), &dialog);
  pButton->setToolTip(QString::fromUtf8("提示"));
  auto* pMenu = new QMenu(pButton);
  pMenu->addAction(QString::fromUtf8("菜单项"));
  pButton->setMenu(pMenu);
  auto* pHidden = new QLabel(QString::fromUtf8("隐藏"), &dialog);
  pHidden->hide();
  for (QWidget* p : std::initializer_list<QWidget*>{pGroup, pCombo, pTabs, pTree, pButton, pHidden})
    pLayout->addWidget(p);

  WindowKitTest::CTextCheck check(eSessionScript::eEnglish, {});
  check.CheckWindow(dialog, QStringLiteral("walk"));
  const QString strFailures = check.Failures().join(u'\n');
  for (const char* pszShown : {"标题", "分组", "第二", "页", "名称", "子项", "提示", "菜单项"})
    EXPECT_TRUE(strFailures.contains(QString::fromUtf8(pszShown))) << pszShown << " not reached:\n"
                                                                   << strFailures.toStdString();
  EXPECT_FALSE(strFailures.contains(QString::fromUtf8("隐藏"))) << "a hidden label is not shown";
  EXPECT_EQ(8, check.Failures().size()) << strFailures.toStdString();
}

TEST(TextCheck, AControlWithAnIdShowsTheLanguageFilesTextOfItsDialog) {
  KestoTest::QtApp();
  QDialog dialog;
  dialog.setProperty(WindowKitTest::kLanguageDialogProperty, QStringLiteral("IDD_AREA"));
  auto* pLayout = new QVBoxLayout(&dialog);
  auto* pRight = new QLabel(QStringLiteral("Area"), &dialog);
  auto* pWrong = new QPushButton(QStringLiteral("Set"), &dialog);
  auto* pNoEntry = new QLabel(QStringLiteral("12"), &dialog);
  pLayout->addWidget(pRight);
  pLayout->addWidget(pWrong);
  pLayout->addWidget(pNoEntry);
  WindowKit::SetControlId(pRight, 416);
  WindowKit::SetControlId(pWrong, 418);
  WindowKit::SetControlId(pNoEntry, 375);
  WindowKitTest::CTextCheck check(eSessionScript::eEnglish,
                                  [](const QString& strDialog, int32_t nId) -> std::optional<QString> {
                                    if (strDialog != QLatin1String("IDD_AREA")) return std::nullopt;
                                    if (nId == 416) return QStringLiteral("Area");
                                    if (nId == 418) return QStringLiteral("Schedule");
                                    return std::nullopt;
                                  });
  check.CheckWindow(dialog, QStringLiteral("ids"));
  ASSERT_EQ(1, check.Failures().size()) << check.Failures().join(u'\n').toStdString();
  EXPECT_TRUE(check.Failures()[0].contains(QStringLiteral("IDD_AREA/418 \"Schedule\"")))
      << check.Failures()[0].toStdString();
}

// A button opens a dialog whose button opens a message box: the visitor sees both, each is
// closed, and the question answers its escape button.
TEST(TextCheck, ModalWindowsOpenedByAClickReachTheVisitorAndAreClosed) {
  KestoTest::QtApp();
  QWidget page;
  auto* pLayout = new QVBoxLayout(&page);
  auto* pOpen = new QPushButton(QStringLiteral("Open"), &page);
  pLayout->addWidget(pOpen);
  int nAnswer = -1;
  QObject::connect(pOpen, &QPushButton::clicked, &page, [&page, &nAnswer] {
    QDialog dialog(&page);
    dialog.setWindowTitle(QStringLiteral("Settings"));
    auto* pAsk = new QPushButton(QStringLiteral("Ask"), &dialog);
    QObject::connect(pAsk, &QPushButton::clicked, &dialog, [&dialog, &nAnswer] {
      nAnswer = QMessageBox::question(&dialog, QStringLiteral("Prompt"), QString::fromUtf8("确定吗？"),
                                      QMessageBox::Yes | QMessageBox::No);
    });
    dialog.exec();
  });
  page.show();

  QStringList listVisited;
  WindowKitTest::CTextCheck check(eSessionScript::eEnglish, {});
  std::function<void(QWidget&)> fnVisit = [&](QWidget& window) {
    listVisited << window.windowTitle();
    check.CheckWindow(window, QStringLiteral("click"));
    WindowKitTest::ClickEveryButton(window, fnVisit);
  };
  WindowKitTest::ClickEveryButton(page, fnVisit);

  EXPECT_EQ((QStringList{QStringLiteral("Settings"), QStringLiteral("Prompt")}), listVisited);
  EXPECT_EQ(QMessageBox::No, nAnswer);
  EXPECT_EQ(nullptr, QApplication::activeModalWidget());
  ASSERT_EQ(1, check.Failures().size()) << check.Failures().join(u'\n').toStdString();
  EXPECT_TRUE(check.Failures()[0].contains(QString::fromUtf8("确定吗？")));
}

struct tagStandardButtonCheckCase {
  const char* pszWhat;
  eSessionScript script;
  bool bRussianRows;        // the module's Russian rows handed to the kit
  const char* pszCancelSet;  // a text the program gives the Cancel button itself, or null
  QStringList listFailing;   // the texts the check reports
};

// A message box raised in a Russian session: Qt's English "Cancel" (and "OK") are reported where
// no language rows speak for them, and so is a word other than the row's that a program set
// itself; the file's words pass, and Qt's English ones pass in an English session.
TEST(TextCheck, StandardButtonsWithoutTheSessionsWordAreFound) {
  KestoTest::QtApp();
  const std::map<std::string, std::string> mapRussian = {{"IDS_OK", "OK"}, {"IDS_CANCEL", "Отмена"}};
  const tagStandardButtonCheckCase kCases[] = {
      {"Russian, no rows", eSessionScript::eRussian, false, nullptr, {"\"OK\"", "\"Cancel\""}},
      {"Russian rows", eSessionScript::eRussian, true, nullptr, {}},
      {"Russian rows, Cancel set by hand", eSessionScript::eRussian, true, "Cancel", {"\"Cancel\""}},
      {"English, no rows", eSessionScript::eEnglish, false, nullptr, {}},
  };
  QWidget page;
  page.show();
  for (const tagStandardButtonCheckCase& stCase : kCases) {
    if (stCase.bRussianRows) {
      WindowKit::SetStandardButtonTexts([&mapRussian](const std::string& strKey) {
        const auto it = mapRussian.find(strKey);
        return it != mapRussian.end() ? it->second : std::string();
      });
      // The language change that the rows bring reaches the windows shown before the question.
      QCoreApplication::processEvents();
    }
    WindowKitTest::CTextCheck check(stCase.script, {});
    WindowKitTest::VisitModals(
        [&] {
          QMessageBox box(QMessageBox::Question, QStringLiteral("Prompt"), QStringLiteral("Delete the record?"),
                          QMessageBox::Ok | QMessageBox::Cancel, &page);
          if (stCase.pszCancelSet != nullptr) box.button(QMessageBox::Cancel)->setText(stCase.pszCancelSet);
          box.exec();
        },
        [&](QWidget& window) { check.CheckWindow(window, QStringLiteral("question")); });
    WindowKit::SetStandardButtonTexts({});
    QCoreApplication::processEvents();
    QStringList listFound;
    for (const QString& strFailing : stCase.listFailing)
      if (check.Failures().filter(strFailing).size() == 1) listFound << strFailing;
    EXPECT_EQ(stCase.listFailing, listFound) << stCase.pszWhat << ":\n" << check.Failures().join(u'\n').toStdString();
    EXPECT_EQ(stCase.listFailing.size(), check.Failures().size())
        << stCase.pszWhat << ":\n" << check.Failures().join(u'\n').toStdString();
    EXPECT_EQ(1, check.WindowsChecked().size()) << stCase.pszWhat;
  }
}

}  // namespace
