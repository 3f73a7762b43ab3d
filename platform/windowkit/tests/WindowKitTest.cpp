// The window kit offscreen: control ids and language rows by id and position, Qt's standard
// buttons in the session's language, messages posted from other threads, timers by id, pictures,
// opacity, the image button's states and the caption rule.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <unistd.h>

#include "BitmapFiles.h"
#include "CImageButton.h"
#include "CMessageTarget.h"
#include "CWindowTimers.h"
#include "CaptionBox.h"
#include "KestoQtTestApp.h"
#include "TextCheck.h"
#include "WindowKit.h"

// A text in a failure as text.
inline void PrintTo(const QString& strText, std::ostream* pStream) { *pStream << '"' << strText.toStdString() << '"'; }

namespace {

QApplication& App() { return KestoTest::QtApp(); }

using KestoTest::ProcessEventsUntil;

}  // namespace

TEST(ControlIds, DialogRowsSetTextsOfTheFirstChildWithTheId) {
  App();
  QWidget dialog;
  auto* pButton = new QPushButton("default", &dialog);
  auto* pLabel = new QLabel("default", &dialog);
  auto* pEdit = new QLineEdit(&dialog);
  auto* pSecond = new QLabel("second", &dialog);
  WindowKit::SetControlId(pButton, 1021);
  WindowKit::SetControlId(pLabel, 1012);
  WindowKit::SetControlId(pEdit, 1025);
  WindowKit::SetControlId(pSecond, 1012);
  EXPECT_EQ(1021, WindowKit::ControlId(pButton));
  EXPECT_EQ(0, WindowKit::ControlId(&dialog));
  EXPECT_EQ(pLabel, WindowKit::FindControl(&dialog, 1012));
  EXPECT_EQ(pLabel, WindowKit::FindChildControl(&dialog, 1012));
  EXPECT_EQ(nullptr, WindowKit::FindControl(&dialog, 7));
  // A control inside another is found by the search of the whole window, not among the children
  // that language rows address.
  auto* pGroup = new QWidget(&dialog);
  auto* pInner = new QLabel("inner", pGroup);
  WindowKit::SetControlId(pInner, 1040);
  EXPECT_EQ(pInner, WindowKit::FindControl(&dialog, 1040));
  EXPECT_EQ(nullptr, WindowKit::FindChildControl(&dialog, 1040));
  WindowKit::ApplyDialogTexts(&dialog, "Title", {{1021, "OK"}, {1012, "Text"}, {1025, "user"}, {999, "none"}});
  EXPECT_EQ("Title", dialog.windowTitle().toStdString());
  EXPECT_EQ("OK", pButton->text().toStdString());
  EXPECT_EQ("Text", pLabel->text().toStdString());
  EXPECT_EQ("second", pSecond->text().toStdString());
  EXPECT_EQ("user", pEdit->text().toStdString());
}

TEST(ControlIds, MenuRowsByCommandAndByPosition) {
  App();
  QMenu menu;
  WindowKit::AddMenuCommand(&menu, 32793, "delete");
  QMenu* pSub = menu.addMenu("sub");
  WindowKit::AddMenuCommand(pSub, 32797, "reconnect");
  WindowKit::AddMenuCommand(pSub, 32799, "other");
  WindowKit::ApplyMenuTexts(&menu, {{32793, 0, 0, "Delete device"},
                                    {32797, 0, 0, "Start reconnect"},
                                    {0, 1, 1, "By position"},
                                    {0, 5, 0, "no such sub-menu"},
                                    {0, 1, 9, "no such item"}});
  EXPECT_EQ("Delete device", WindowKit::FindMenuCommand(&menu, 32793)->text().toStdString());
  EXPECT_EQ("Start reconnect", WindowKit::FindMenuCommand(&menu, 32797)->text().toStdString());
  // The item renamed by position loses its command id.
  EXPECT_EQ(nullptr, WindowKit::FindMenuCommand(&menu, 32799));
  EXPECT_EQ("By position", pSub->actions()[1]->text().toStdString());
}

namespace {

// The rows of a Russian language file for the standard buttons, as the controls' file has them.
const std::map<std::string, std::string> kRussianRows = {
    {"IDS_OK", "OK"},    {"IDS_CANCEL", "Отмена"},  {"IDS_YES", "Да"},
    {"IDS_NO", "Нет"}, {"IDS_CLOSE", "Закрыть"}, {"IDS_APPLY", "Применить"},
};

std::string RussianRow(const std::string& strKey) {
  const auto it = kRussianRows.find(strKey);
  return it != kRussianRows.end() ? it->second : std::string();
}

// The texts of the standard buttons of the window's button box (a message box holds one), by
// button, without their '&'.
std::map<int, QString> StandardButtonTexts(const QWidget& window) {
  std::map<int, QString> mapTexts;
  for (const QDialogButtonBox* pBox : window.findChildren<QDialogButtonBox*>())
    for (QAbstractButton* pButton : pBox->buttons())
      mapTexts[pBox->standardButton(pButton)] = pButton->text().remove(u'&');
  return mapTexts;
}

struct tagStandardButtonCase {
  const char* pszWhat;
  QMessageBox::StandardButtons buttons;
  std::map<int, QString> mapExpected;
};

}  // namespace

// In a Russian session, with the module's language rows handed to the kit, the message boxes a
// program raises and the button boxes of its dialogs show the file's words, not Qt's English: a
// button box made before the rows came changes with them, and without rows Qt's texts come back.
TEST(StandardButtons, MessageBoxesAndButtonBoxesShowTheLanguageFilesWords) {
  App();
  QDialog made;
  auto* pMadeBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &made);
  WindowKit::SetStandardButtonTexts(RussianRow);
  const tagStandardButtonCase kCases[] = {
      {"question", QMessageBox::Ok | QMessageBox::Cancel,
       {{QMessageBox::Ok, QStringLiteral("OK")}, {QMessageBox::Cancel, QString::fromUtf8("Отмена")}}},
      {"yes or no", QMessageBox::Yes | QMessageBox::No,
       {{QMessageBox::Yes, QString::fromUtf8("Да")}, {QMessageBox::No, QString::fromUtf8("Нет")}}},
      {"close and apply", QMessageBox::Close | QMessageBox::Apply,
       {{QMessageBox::Close, QString::fromUtf8("Закрыть")}, {QMessageBox::Apply, QString::fromUtf8("Применить")}}},
  };
  QWidget page;
  page.show();
  for (const tagStandardButtonCase& stCase : kCases) {
    std::map<int, QString> mapShown;
    WindowKitTest::VisitModals(
        [&] { QMessageBox::question(&page, QStringLiteral("Prompt"), QString::fromUtf8("Удалить?"), stCase.buttons); },
        [&](QWidget& window) { mapShown = StandardButtonTexts(window); });
    EXPECT_EQ(stCase.mapExpected, mapShown) << stCase.pszWhat;
  }
  QCoreApplication::processEvents();
  EXPECT_EQ((std::map<int, QString>{{QDialogButtonBox::Ok, QStringLiteral("OK")},
                                    {QDialogButtonBox::Cancel, QString::fromUtf8("Отмена")}}),
            StandardButtonTexts(made));
  EXPECT_EQ(QString::fromUtf8("Отмена"), WindowKit::StandardButtonText(QDialogButtonBox::Cancel));
  EXPECT_EQ(QString(), WindowKit::StandardButtonText(QDialogButtonBox::Save));

  WindowKit::SetStandardButtonTexts({});
  QCoreApplication::processEvents();
  EXPECT_EQ(QStringLiteral("Cancel"), pMadeBox->button(QDialogButtonBox::Cancel)->text().remove(u'&'));
  EXPECT_EQ(QString(), WindowKit::StandardButtonText(QDialogButtonBox::Cancel));
}

TEST(Messages, PostedFromAnotherThreadRunOnTheTargetsThread) {
  App();
  WindowKit::CMessageTarget target;
  std::vector<std::pair<uint32_t, intptr_t>> vecSeen;
  std::atomic<bool> bOnOtherThread{false};
  const std::thread::id idMain = std::this_thread::get_id();
  target.SetHandler([&](uint32_t nMessage, intptr_t wParam, intptr_t) -> intptr_t {
    if (std::this_thread::get_id() != idMain) bOnOtherThread = true;
    vecSeen.emplace_back(nMessage, wParam);
    return wParam * 2;
  });
  std::thread poster([&] {
    for (int i = 0; i < 50; ++i) target.Post(1030, i);
    target.PostCommand(32801);
  });
  poster.join();
  ASSERT_TRUE(ProcessEventsUntil([&] { return vecSeen.size() == 51; }));
  EXPECT_FALSE(bOnOtherThread.load());
  for (int i = 0; i < 50; ++i) EXPECT_EQ(std::make_pair(1030u, static_cast<intptr_t>(i)), vecSeen[i]);
  EXPECT_EQ(std::make_pair(WindowKit::kCommandMessage, static_cast<intptr_t>(32801)), vecSeen[50]);
  EXPECT_EQ(14, target.Send(1026, 7));
  // A target destroyed before its posted calls ran drops them.
  int nLate = 0;
  auto* pGone = new WindowKit::CMessageTarget();
  pGone->SetHandler([&nLate](uint32_t, intptr_t, intptr_t) -> intptr_t { return ++nLate; });
  pGone->Post(1029);
  delete pGone;
  QApplication::processEvents();
  EXPECT_EQ(0, nLate);
}

TEST(Messages, RunOnUiThreadWaitsForTheWork) {
  App();
  ASSERT_TRUE(WindowKit::HasUiThread());
  const std::thread::id idMain = std::this_thread::get_id();
  std::atomic<bool> bRan{false};
  std::atomic<bool> bOnUiThread{false};
  std::atomic<bool> bDone{false};
  std::thread worker([&] {
    EXPECT_TRUE(WindowKit::RunOnUiThread([&] {
      bOnUiThread = std::this_thread::get_id() == idMain;
      bRan = true;
    }));
    // The call returned only after the work ran.
    EXPECT_TRUE(bRan.load());
    bDone = true;
  });
  ASSERT_TRUE(ProcessEventsUntil([&] { return bDone.load(); }));
  worker.join();
  EXPECT_TRUE(bOnUiThread.load());
}

TEST(Timers, ByIdRestartAndKill) {
  App();
  QObject owner;
  std::vector<uint32_t> vecFired;
  WindowKit::CWindowTimers timers(&owner, [&vecFired](uint32_t nId) { vecFired.push_back(nId); });
  timers.SetTimer(35325, 10);
  timers.SetTimer(123321, 10);
  EXPECT_TRUE(timers.IsActive(35325));
  EXPECT_EQ(10, timers.Period(123321));
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return std::count(vecFired.begin(), vecFired.end(), 35325u) >= 2 &&
           std::count(vecFired.begin(), vecFired.end(), 123321u) >= 2;
  }));
  timers.KillTimer(35325);
  EXPECT_FALSE(timers.IsActive(35325));
  timers.SetTimer(123321, 5000);
  EXPECT_EQ(5000, timers.Period(123321));
  EXPECT_FALSE(timers.IsActive(7));
}

TEST(ImageButton, StatesFollowTheMouseAndMissingPicturesKeepTheState) {
  App();
  char szTemplate[] = "/tmp/kesto-windowkit-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(szTemplate));
  const std::string strFolder = szTemplate;
  for (int i = 1; i <= 3; ++i) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(i * 60, 0, 0));
    ASSERT_TRUE(image.save(QString::fromStdString(strFolder + "/b" + std::to_string(i) + ".bmp"), "BMP"));
  }
  EXPECT_EQ(8, WindowKit::LoadBitmap(strFolder + "/b1.bmp").width());
  EXPECT_TRUE(WindowKit::LoadBitmap(strFolder + "/missing.bmp").isNull());
  WindowKit::CImageButton button(nullptr, 1003);
  button.resize(48, 48);
  button.SetBitmaps(strFolder + "/b1.bmp", strFolder + "/b2.bmp", strFolder + "/b3.bmp");
  button.show();
  int nClicks = 0;
  QObject::connect(&button, &QAbstractButton::clicked, [&nClicks] { ++nClicks; });
  EXPECT_EQ(1, button.CurrentImage());
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&button, &enter);
  EXPECT_EQ(3, button.CurrentImage());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&button, &press);
  EXPECT_EQ(2, button.CurrentImage());
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&button, &release);
  EXPECT_EQ(3, button.CurrentImage());
  EXPECT_EQ(1, nClicks);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  EXPECT_EQ(1, button.CurrentImage());
  // Without a pressed picture the state stays; the button still clicks.
  button.SetBitmaps(strFolder + "/b1.bmp");
  QApplication::sendEvent(&button, &press);
  EXPECT_EQ(1, button.CurrentImage());
  QApplication::sendEvent(&button, &release);
  EXPECT_EQ(2, nClicks);
  button.SetButtonText("<<");
  EXPECT_TRUE(button.HasCaption());
  button.repaint();
  std::system(("rm -rf " + strFolder).c_str());
}

// The record player's options: a fourth picture, a latched button that keeps its picture under
// the mouse, the hand cursor, and further narrow captions on a Chinese system.
TEST(ImageButton, LatchedButtonKeepsItsPictureAndOptionsChangeNothingByDefault) {
  App();
  char szTemplate[] = "/tmp/kesto-windowkit-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(szTemplate));
  const std::string strFolder = szTemplate;
  std::string astrPaths[4];
  for (int i = 0; i < 4; ++i) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(0, (i + 1) * 50, 0));
    astrPaths[i] = strFolder + "/p" + std::to_string(i + 1) + ".bmp";
    ASSERT_TRUE(image.save(QString::fromStdString(astrPaths[i]), "BMP"));
  }
  WindowKit::CImageButton button(nullptr, 1005);
  button.resize(24, 24);
  button.SetBitmaps(astrPaths[0], astrPaths[1], astrPaths[2], astrPaths[3]);
  button.show();
  int nClicks = 0;
  QObject::connect(&button, &QAbstractButton::clicked, [&nClicks] { ++nClicks; });
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QEvent leave(QEvent::Leave);

  // Latched on the fourth picture: moving over, pressing, releasing and leaving keep it.
  button.ShowImage(4);
  button.SetEffects(false);
  for (QEvent* pEvent : std::initializer_list<QEvent*>{&enter, &move, &press, &release, &leave}) {
    QApplication::sendEvent(&button, pEvent);
    EXPECT_EQ(4, button.CurrentImage()) << pEvent->type();
  }
  EXPECT_EQ(1, nClicks);  // the press and release still make a click
  // Unlatched: the mouse switches the pictures again; no hand cursor unless asked for.
  button.SetEffects(true);
  QApplication::sendEvent(&button, &enter);
  EXPECT_EQ(3, button.CurrentImage());
  EXPECT_FALSE(button.testAttribute(Qt::WA_SetCursor));
  QApplication::sendEvent(&button, &leave);
  EXPECT_EQ(1, button.CurrentImage());
  button.SetHandCursor(true);
  QApplication::sendEvent(&button, &enter);
  EXPECT_EQ(Qt::PointingHandCursor, button.cursor().shape());
  QApplication::sendEvent(&button, &leave);
  EXPECT_EQ(Qt::ArrowCursor, button.cursor().shape());
  button.ShowImage(5);  // no such picture: unchanged
  EXPECT_EQ(1, button.CurrentImage());

  // Caption widths: "2X" counts 12 pixels a character on a Chinese system until it is listed.
  const struct {
    const char* pszCaption;
    bool bChinese;
    bool bListed;
    int32_t nWidth;
  } kCases[] = {
      {"2X", false, false, 6}, {"2X", true, false, 12}, {"2X", true, true, 6},
      {"<<", true, false, 6},  {"\xE5\x85\xA8\xE9\x83\xA8", true, true, 12}, {"P", true, true, 6},
  };
  for (const auto& stCase : kCases) {
    SCOPED_TRACE(stCase.pszCaption);
    button.SetButtonText(QString::fromUtf8(stCase.pszCaption));
    button.SetChineseLanguage(stCase.bChinese);
    button.SetNarrowCaptions(stCase.bListed ? std::vector<std::string>{"2X", "P"} : std::vector<std::string>{});
    EXPECT_EQ(stCase.nWidth, button.CaptionCharacterWidth());
  }
  std::system(("rm -rf " + strFolder).c_str());
}

TEST(CaptionRule, BoxesOfTheCharacterWidthRule) {
  // A title of 10 characters in a 400 x 40 band: English 6 pixels a character, Chinese 12.
  EXPECT_EQ((WindowKit::TextBox{170, 14, 290, 38}), WindowKit::CaptionBox(400, 40, 10, 6, 12, 1.0));
  EXPECT_EQ((WindowKit::TextBox{140, 14, 260, 38}), WindowKit::CaptionBox(400, 40, 10, 12, 12, 1.0));
  // At 1.5 the character widths and the band's offsets scale.
  EXPECT_EQ((WindowKit::TextBox{155, 11, 335, 47}), WindowKit::CaptionBox(400, 40, 10, 6, 12, 1.5));
  EXPECT_EQ(4, WindowKit::CharacterCount("\xE5\xBD\x95\xE5\x83\x8F\xE5\x85\xA8\xE9\x83\xA8"));
  EXPECT_EQ(3, WindowKit::CharacterCount("a\xC3\xA9z"));
}

TEST(Opacity, AppliedAndReadBack) {
  App();
  QWidget window;
  WindowKit::SetOpacity(&window, 185);
  EXPECT_EQ(185, WindowKit::Opacity(&window));
  WindowKit::SetOpacity(&window, 300);
  EXPECT_EQ(255, WindowKit::Opacity(&window));
  EXPECT_DOUBLE_EQ(1.0, WindowKit::DpiScale(nullptr));
  EXPECT_GT(WindowKit::DpiScale(QGuiApplication::primaryScreen()), 0.0);
}

// fontconfig keeps a cache block for the process that it never frees (Qt loads fonts through it
// on the first text drawn); that is not this code's leak.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
