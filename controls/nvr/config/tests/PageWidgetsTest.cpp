// The camera image, PTZ and user pages and their dialogs, offscreen: the lists and buttons reach
// copy A, the dialogs' edits come back on OK only, and the user page's buttons send at once.
// With NVRCONFIG_SCREENSHOT_DIR set, the windows are saved there as pictures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <cstring>

#include "CCameraImagePageWidget.h"
#include "CChannelBindDialog.h"
#include "CConfigFrame.h"
#include "CDisplayParamDialog.h"
#include "CMaskAreaDialog.h"
#include "CMotionDialogs.h"
#include "CPtzPageWidget.h"
#include "CSysDisplayParamDlg.h"
#include "CUserDialogs.h"
#include "CUserPageWidget.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ConfigText.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "PageSupport.h"

namespace NvrConfigTest {
namespace {

using namespace NvrConfig;

// Builds one mouse event and sends it with sendEvent, which returns after the widget has handled
// it, so a test can check the result on the next line without running the event loop.
void Mouse(QWidget* pWidget, QEvent::Type eType, QPoint point, Qt::MouseButton eButton) {
  // Qt reports the buttons still held after the event: a release therefore carries none, while a
  // press or a move carries the button itself, so a widget that tests buttons() during a move sees
  // a drag.
  const Qt::MouseButtons buttons = eType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(eButton);
  QMouseEvent event(eType, QPointF(point), pWidget->mapToGlobal(QPointF(point)), eButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(pWidget, &event);
}

// One move goes straight from the start to the end, with no points between. A widget must
// therefore work out the covered area from the two corners, not from the path.
void Drag(QWidget* pWidget, QPoint from, QPoint to, Qt::MouseButton eButton = Qt::LeftButton) {
  Mouse(pWidget, QEvent::MouseButtonPress, from, eButton);
  Mouse(pWidget, QEvent::MouseMove, to, eButton);
  Mouse(pWidget, QEvent::MouseButtonRelease, to, eButton);
}

// A line edit inserts the text of the press, not its key code, so digits need strText. Keys such
// as Right and Backspace act by their code and go without it.
void Key(QWidget* pWidget, int nKey, const QString& strText = {}) {
  QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier, strText);
  QApplication::sendEvent(pWidget, &press);
  QKeyEvent release(QEvent::KeyRelease, nKey, Qt::NoModifier, strText);
  QApplication::sendEvent(pWidget, &release);
}

// Does nothing unless the folder variable is set. Otherwise the widget is shown and stays shown,
// which is why checks made after a call must not count on a hidden window. The result of save is
// ignored, so a folder that cannot be written does not fail a test.
void Screenshot(QWidget* pWidget, const char* pszName) {
  const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR");
  if (pszFolder == nullptr) return;
  pWidget->show();
  // Layout and first painting run through posted events, so a few rounds are processed before the
  // grab.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  pWidget->grab().save(QString::fromUtf8(pszFolder) + QLatin1Char('/') + QString::fromUtf8(pszName));
}

// Fixture in which no dialog blocks: the hooks hand each one to m_fnRun, which plays the user and
// returns the dialog's result code. Tests fill m_stBlocks, call Load, build a page or dialog, and
// then compare the store's working copies with what the clicks should have written.
class PageWidgetsTest : public ConfigFixture {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is constructed, so this comes ahead
    // of everything else.
    KestoTest::QtApplication();
    ConfigFixture::SetUp();
    // Mode 3 gives the channels settings of their own. In another mode the pages hide most of
    // their rows, as two tests below show.
    m_stBlocks.stCustom.VdResMode.Mode = 3;
    m_stBlocks.stCustom.Pic.WorkMode = 1;
    m_stBlocks.stInfo.AlarmOutChannels = 4;
    // The motion area dialog is refused for a scope of zero, so all channels start with a usable
    // grid of 22 by 18 cells.
    for (MotionStruct& stMotion : m_stBlocks.stPicture.Motion) {
      stMotion.XScope = 22;
      stMotion.YScope = 18;
    }
    // Every dialog runs through the test's handler; messages are recorded.
    SetConfigDialogHooks({[this](QDialog& dialog) { return m_fnRun ? m_fnRun(dialog) : int(QDialog::Rejected); },
                          [this](const QString& strText) { m_vecErrors.push_back(strText.toStdString()); },
                          [](const QString&) { return true; }});
  }
  void TearDown() override {
    // The hooks capture this fixture, so they are dropped before it goes away; a dialog in a later
    // test would otherwise call into a destroyed object.
    SetConfigDialogHooks({});
    ConfigFixture::TearDown();
  }
  // Returns a reference into the live store, not a snapshot. A caller that needs the state before
  // an edit has to copy it.
  PicCfgStruct& PictureA() { return CConfigStore::Instance().Picture().stWorking; }

  // The unit's side of the data. The tests fill it before Load; later changes are made in the
  // store's working copies instead.
  tagDeviceBlocks m_stBlocks;
  // Called from inside the click that opens the dialog, and again for a dialog opened by that
  // dialog. While it is empty, every dialog counts as cancelled.
  std::function<int(QDialog&)> m_fnRun;
  // Messages add up over the whole test, so the sizes checked below are running totals.
  std::vector<std::string> m_vecErrors;
};

TEST_F(PageWidgetsTest, ImagePageListsWriteCopyA) {
  m_stBlocks.stPicture.Motion[1] = m_stBlocks.stPicture.Motion[0];
  m_stBlocks.stPicture.Motion[1].Enable = 1;
  m_stBlocks.stPicture.Motion[1].Senstive = 5;
  m_stBlocks.stPicture.OSDCfg[1].ShowOsd = 0x104;
  ASSERT_EQ(0, Load(m_stBlocks));
  CCameraImagePageWidget page;
  page.LoadPage();
  ASSERT_EQ(page.m_pChannel->count(), 4);
  // Four channels and a first entry for all of them; entry n stands for channel n - 1.
  ASSERT_EQ(page.m_pCopyTarget->count(), 5);
  page.m_pChannel->setCurrentIndex(1);
  // The stored level 5 shows as entry 1, yet choosing entry 1 below writes 2. An entry thus covers
  // more than one level, and a level of the unit stays as it is until the user chooses.
  EXPECT_EQ(page.m_pMotion->currentIndex(), 1);
  EXPECT_EQ(page.m_pOsd->currentIndex(), 0);
  EXPECT_TRUE(page.m_pOsdButton->isEnabled());
  EXPECT_FALSE(page.m_pMaskButton->isEnabled());
  // Qt emits activated for a user's choice and not for setCurrentIndex, so the test emits it by
  // hand. This is what separates filling the lists from editing through them.
  emit page.m_pMotion->activated(1);
  EXPECT_EQ(PictureA().Motion[1].Senstive, 2);
  emit page.m_pOsd->activated(2);
  // Entry 2 adds bit 0x2 to the 0x104 that was there, giving 0x106: the other bits of the field
  // must survive the choice.
  EXPECT_EQ(PictureA().OSDCfg[1].ShowOsd, 0x106);
  // This list starts with the entry that switches the mask on, so index 0 writes 1 and also
  // enables the button.
  emit page.m_pMask->activated(0);
  EXPECT_EQ(PictureA().Mosaic[1].EnableMosaic, 1);
  EXPECT_TRUE(page.m_pMaskButton->isEnabled());
  // Target 0 copies the shown channel 1 to all channels, which is why channels 0 and 3 are both
  // looked at afterwards.
  page.m_pCopyTarget->setCurrentIndex(0);
  page.m_pCopyButton->click();
  EXPECT_EQ(PictureA().OSDCfg[3].ShowOsd, 0x106);
  EXPECT_EQ(PictureA().Mosaic[0].EnableMosaic, 1);

  // A codec-resource distribution that is not by channel leaves the display row only.
  CConfigStore::Instance().m_stCustom.stWorking.VdResMode.Mode = 1;
  // isVisible is false for every child of a window that is not shown, so without this the check on
  // the mask button would prove nothing and the one on the display button would fail.
  page.show();
  page.ShowChannel();
  EXPECT_FALSE(page.m_pMaskButton->isVisible());
  EXPECT_TRUE(page.m_pDisplayButton->isVisible());
}

TEST_F(PageWidgetsTest, DisplayParametersStoreEveryChangeAndCheckOnOk) {
  ASSERT_EQ(0, Load(m_stBlocks));
  CCameraImagePageWidget page;
  page.LoadPage();
  m_fnRun = [this](QDialog& dialog) {
    // The reference form of the cast throws when another kind of dialog was opened, so a wrong
    // button cannot pass unnoticed.
    auto& display = dynamic_cast<CDisplayParamDialog&>(dialog);
    // A keyboard step on the brightness slider is stored at once.
    display.m_apSliders[0]->setFocus();
    Key(display.m_apSliders[0], Qt::Key_Right);
    // The time edits are shared by the sections. Changing the section has to leave the earlier
    // one's values stored, since they are checked after all the switching.
    display.m_pSection->setCurrentIndex(1);
    display.m_pStart->setTime(QTime(11, 59));
    display.m_pStop->setTime(QTime(17, 30, 40));
    // A stop time with seconds is moved to the end of its minute, 17:30:40 to 17:30:59. One on the
    // full minute stays, as the 12:00 and 18:00 stored at the end show.
    EXPECT_EQ(display.m_pStop->time(), QTime(17, 30, 59));
    display.m_pSection->setCurrentIndex(2);
    // Section 2 runs from 12:00 to 18:00, while section 1 still runs from 11:59 to 17:30:59, so
    // the two share more than five hours.
    display.m_pStart->setTime(QTime(12, 0));
    display.m_pStop->setTime(QTime(18, 0));
    display.accept();  // overlaps section 1: stays open
    EXPECT_EQ(m_vecErrors.size(), 1u);
    display.m_pSection->setCurrentIndex(1);
    // Section 1 now ends at the very second section 2 begins. Sections that merely touch are
    // accepted.
    display.m_pStop->setTime(QTime(12, 0));
    Screenshot(&display, "display-params.png");
    display.accept();
    // The result is Accepted just when accept passed its check, so the page sees what a user's OK
    // would have given.
    return display.result();
  };
  page.m_pDisplayButton->click();
  const ChromaStruct& stChroma = PictureA().Chroma[0];
  EXPECT_EQ(stChroma.ChromaSec[0].Brightness, 1);
  // Times are stored as seconds since midnight: 11:59 is 39600 + 3540 = 43140.
  EXPECT_EQ(stChroma.ChromaSec[1].StartTime, 11 * 3600 + 59 * 60);
  EXPECT_EQ(stChroma.ChromaSec[1].StopTime, 12 * 3600);
  EXPECT_EQ(stChroma.ChromaSec[2].StopTime, 18 * 3600);
  // Still the one message of the overlap, so the second accept raised none.
  ASSERT_EQ(m_vecErrors.size(), 1u);
}

TEST_F(PageWidgetsTest, MaskAreasComeBackOnOkOnly) {
  ASSERT_EQ(0, Load(m_stBlocks));
  CCameraImagePageWidget page;
  page.LoadPage();
  // Slot 6 lies past the slots that the drags below fill. It is there to show that OK does not
  // wipe areas the dialog was not used to change.
  PictureA().Mosaic[0].MosaicInfo[6] = {1, 1, 5, 5, 9, 9};
  // A copy by value, because PictureA() gives the structure that the dialog is about to change.
  const MosaicStruct stBefore = PictureA().Mosaic[0];
  bool bAccept = false;
  // Both runs draw exactly the same areas and differ in the returned code alone, so any difference
  // in the store comes from OK or Cancel.
  m_fnRun = [&](QDialog& dialog) {
    auto& mask = dynamic_cast<CMaskAreaDialog&>(dialog);
    // A drag of one pixel inside a cell of 44 by 48 grows to that whole cell: column 3 and row 2
    // give 132 to 176 across and 96 to 144 down.
    Drag(mask.Window(), {3 * 44 + 5, 2 * 48 + 5}, {3 * 44 + 6, 2 * 48 + 6});
    // The corners snap outwards: 300 / 44 = 6 gives a left edge of 264, and 500 / 48 = 10 gives a
    // bottom edge of 11 * 48 = 528.
    Drag(mask.Window(), {300, 300}, {500, 500});
    Drag(mask.Window(), {10, 500}, {100, 560});
    // The point lies outside the raw drag that ended at 500 but inside its snapped area, which
    // reaches 528. The same area is then drawn again and is expected in slot 1, with slot 3 left
    // unused.
    Mouse(mask.Window(), QEvent::MouseButtonPress, {520, 520}, Qt::RightButton);
    Mouse(mask.Window(), QEvent::MouseButtonRelease, {520, 520}, Qt::RightButton);
    Drag(mask.Window(), {300, 300}, {500, 500});
    if (bAccept) Screenshot(&mask, "mask-areas.png");
    return bAccept ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  // The mask is off, so its button is disabled, and click() on a disabled button does nothing.
  page.m_pMaskButton->setEnabled(true);
  page.m_pMaskButton->click();  // cancelled: only the switch the button sets
  EXPECT_EQ(PictureA().Mosaic[0].EnableMosaic, 1);
  EXPECT_TRUE(SamePart(PictureA().Mosaic[0].MosaicInfo, stBefore.MosaicInfo));
  bAccept = true;
  page.m_pMaskButton->click();
  const MosaicStruct& stMosaic = PictureA().Mosaic[0];
  EXPECT_EQ(stMosaic.MosaicInfo[0].HideAreaTopLeftX, 132);
  EXPECT_EQ(stMosaic.MosaicInfo[0].HideAreaTopLeftY, 96);
  EXPECT_EQ(stMosaic.MosaicInfo[0].HideAreaBottomRightX, 176);
  EXPECT_EQ(stMosaic.MosaicInfo[0].HideAreaBottomRightY, 144);
  EXPECT_EQ(stMosaic.MosaicInfo[1].HideAreaTopLeftX, 264);
  EXPECT_EQ(stMosaic.MosaicInfo[1].HideAreaBottomRightY, 528);
  // The third drag ends at 560, in row 11, so its bottom edge is 12 * 48 = 576.
  EXPECT_EQ(stMosaic.MosaicInfo[2].HideAreaBottomRightY, 576);
  EXPECT_EQ(stMosaic.MosaicInfo[3].Enable, 0);
  EXPECT_TRUE(SamePart(stMosaic.MosaicInfo[6], stBefore.MosaicInfo[6]));
}

TEST_F(PageWidgetsTest, MotionDialogAreaAndActions) {
  ASSERT_EQ(0, Load(m_stBlocks));
  CCameraImagePageWidget page;
  page.LoadPage();
  // Bits 4 and 7 belong to outputs above the four that the unit reports, so they have no visible
  // box.
  PictureA().Motion[0].HandleException.AlarmOutChannelMask = 0x90;
  // One handler serves two dialogs: the click on the area button inside the motion dialog enters
  // it a second time, before the first call has returned.
  m_fnRun = [this](QDialog& dialog) {
    if (auto* pArea = dynamic_cast<CMotionAreaDialog*>(&dialog)) {
      Drag(pArea->Window(), {0, 0}, {89, 59});                           // cells 0-2, rows 0-1
      Drag(pArea->Window(), {35, 35}, {35, 35}, Qt::RightButton);        // clears cell (1, 1)
      Screenshot(pArea, "motion-grid.png");
      return int(QDialog::Accepted);
    }
    auto& motion = dynamic_cast<CMotionSetDialog&>(dialog);
    motion.m_pActions->m_pOutputSwitch->click();
    // The dialog is never shown by the hook, so isVisible would be false throughout. isVisibleTo
    // asks whether the box would appear once the dialog does.
    EXPECT_TRUE(motion.m_pActions->m_apOutputs[3]->isVisibleTo(&motion));
    EXPECT_FALSE(motion.m_pActions->m_apOutputs[4]->isVisibleTo(&motion));
    EXPECT_FALSE(motion.m_pActions->m_apOutputs[3]->isChecked());
    motion.m_pActions->m_apOutputs[1]->click();
    motion.m_pActions->Box(kActionSound)->click();
    EXPECT_FALSE(motion.m_pActions->Box(kActionEmail)->isEnabled());
    motion.m_pArea->click();
    motion.m_pArming->setCurrentIndex(1);
    // The area was confirmed in the inner dialog, but the picture settings are read only after
    // this OK of the outer one.
    motion.accept();
    return motion.result();
  };
  page.m_pMotionButton->setEnabled(true);
  page.m_pMotionButton->click();
  const MotionStruct& stMotion = PictureA().Motion[0];
  EXPECT_EQ(stMotion.HandleException.HandleType, kActionAlarmOutputs | kActionSound);
  EXPECT_EQ(stMotion.HandleException.AlarmOutChannelMask, 0x92);  // bits of hidden boxes kept
  EXPECT_EQ(stMotion.MotionTime.State, 1);
  const uint8_t kRow0[4] = {1, 1, 1, 0};
  const uint8_t kRow1[4] = {1, 0, 1, 0};
  EXPECT_EQ(std::memcmp(stMotion.MotionScope, kRow0, 4), 0);
  // A row takes 32 bytes however many cells are in use, so with 22 cells row 1 still starts at
  // byte 32 and row 2 at byte 64.
  EXPECT_EQ(std::memcmp(stMotion.MotionScope + 32, kRow1, 4), 0);
  EXPECT_EQ(stMotion.MotionScope[64], 0);

  // A scope that cannot be laid out: the area dialog is refused with a message.
  PictureA().Motion[0].XScope = 0;
  // Counts the dialogs that reach the hook. The area dialog must be stopped before that, leaving
  // the motion dialog as the single run; if it did come through, the cast below would throw.
  int nRuns = 0;
  m_fnRun = [&](QDialog& dialog) {
    ++nRuns;
    dynamic_cast<CMotionSetDialog&>(dialog).m_pArea->click();
    return int(QDialog::Rejected);
  };
  page.m_pMotionButton->click();
  EXPECT_EQ(nRuns, 1);
  EXPECT_EQ(m_vecErrors.size(), 1u);
}

TEST_F(PageWidgetsTest, VideoLossKeepsTheStateUntilChosen) {
  // State 2 has no entry of its own and is shown as entry 1, whose own value is 1. The two runs
  // tell apart merely confirming the dialog and really choosing the entry.
  m_stBlocks.stPicture.VILost[0].VILostTime.State = 2;
  ASSERT_EQ(0, Load(m_stBlocks));
  CCameraImagePageWidget page;
  page.LoadPage();
  bool bChoose = false;
  m_fnRun = [&](QDialog& dialog) {
    auto& loss = dynamic_cast<CVideoLossDialog&>(dialog);
    EXPECT_EQ(loss.m_pArming->currentIndex(), 1);
    if (bChoose) emit loss.m_pArming->activated(1);
    return int(QDialog::Accepted);
  };
  page.m_pLossButton->setEnabled(true);
  // Nothing is chosen in this run, so OK has to keep the 2 although the list shows entry 1. The
  // button itself switches the detection on.
  page.m_pLossButton->click();
  EXPECT_EQ(PictureA().VILost[0].Enable, 1);
  EXPECT_EQ(PictureA().VILost[0].VILostTime.State, 2);
  bChoose = true;
  page.m_pLossButton->click();
  EXPECT_EQ(PictureA().VILost[0].VILostTime.State, 1);
}

TEST_F(PageWidgetsTest, PtzAddressIsCheckedAsTyped) {
  std::strcpy(m_stBlocks.stDecoder.Decoder[0].PTZName, "PELCO-D");
  m_stBlocks.stPtz.PtzCount = 1;
  // The page lists a protocol that lies within PtzCount and is marked useable; both are set so
  // that the channel's name finds its entry.
  m_stBlocks.stPtz.PTZPro[0].Useable = 1;
  std::strcpy(m_stBlocks.stPtz.PTZPro[0].PTZName, "PELCO-D");
  m_stBlocks.stDecoder.Decoder[0].Serial.nDecoderAddress = 25;
  ASSERT_EQ(0, Load(m_stBlocks));
  CPtzPageWidget page;
  page.LoadPage();
  page.show();
  EXPECT_EQ(page.m_pProtocol->currentIndex(), 0);
  EXPECT_EQ(page.m_pAddress->text(), QStringLiteral("25"));
  page.m_pAddress->setFocus();
  // The 6 lands behind the 25 and makes 256, which is over the limit of 255. The edit goes back to
  // its last good text and the store is not touched.
  Key(page.m_pAddress, Qt::Key_6, QStringLiteral("6"));  // 256
  EXPECT_EQ(m_vecErrors.size(), 1u);
  EXPECT_EQ(page.m_pAddress->text(), QStringLiteral("25"));
  EXPECT_EQ(CConfigStore::Instance().m_stDecoder.stWorking.Decoder[0].Serial.nDecoderAddress, 25);
  // What is left is "2", stored with the key press and not when the edit loses the focus.
  Key(page.m_pAddress, Qt::Key_Backspace);
  EXPECT_EQ(CConfigStore::Instance().m_stDecoder.stWorking.Decoder[0].Serial.nDecoderAddress, 2);
  // Channel 1's protocol is not listed: nothing is shown selected.
  page.m_pChannel->setCurrentIndex(1);
  EXPECT_EQ(page.m_pProtocol->currentIndex(), -1);
  // The copy goes out at once; a refusal is told.
  page.m_pChannel->setCurrentIndex(0);
  // One refusal is queued, so the first copy fails and the second goes through. Both calls are
  // recorded, hence the two 116 below.
  fake.QueueResult("KestoCIU_SetConfig", 20);
  page.m_pCopyButton->click();
  EXPECT_EQ(m_vecErrors.size(), 2u);
  page.m_pCopyButton->click();
  EXPECT_EQ(SetCommands(), (std::vector<int64_t>{116, 116}));
}

// A channel whose camera is set up on its source device shows no PTZ settings; the page says so
// rather than showing nothing but the channel list. A channel with settings of its own shows them.
TEST_F(PageWidgetsTest, PtzPageTellsWhyAChannelShowsNoSettings) {
  // Bit n of the mask stands for channel n, and a new page shows channel 0, so 0x1 hits the
  // channel on view.
  const struct {
    const char* pszWhat;
    int32_t nMode;
    uint32_t dwMask;
    bool bSettings;
  } aCases[] = {{"resources not by channel", 0, 0, false},
                {"by channel, the channel's bit set", 3, 0x1, false},
                {"by channel, the channel's own settings", 3, 0, true}};
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszWhat);
    m_stBlocks.stCustom.VdResMode.Mode = stCase.nMode;
    m_stBlocks.stCustom.VdResMode.ChannelMask = stCase.dwMask;
    // Each case loads the store anew and builds its own page, so nothing carries over from the
    // case before.
    ASSERT_EQ(0, Load(m_stBlocks));
    CPtzPageWidget page;
    page.LoadPage();
    page.show();
    EXPECT_EQ(stCase.bSettings, page.m_pProtocol->isVisible());
    EXPECT_EQ(!stCase.bSettings, page.m_pSourceNotice->isVisible());
    // The text is set whether or not the notice shows, so this check holds for all three cases.
    EXPECT_FALSE(page.m_pSourceNotice->text().isEmpty());
  }
}

TEST_F(PageWidgetsTest, UserPageButtonsDialogsAndSends) {
  // Slots 3 and 5 leave gaps on purpose: the list numbers its rows one after another, so slot 3
  // becomes row 1 with the number 2.
  m_stBlocks.stUsers.User[3].Valid = 1;
  std::strcpy(m_stBlocks.stUsers.User[3].UserName, "guard");
  m_stBlocks.stUsers.User[3].UserEnable = {1, 1};
  m_stBlocks.stUsers.User[5].Valid = 1;
  std::strcpy(m_stBlocks.stUsers.User[5].UserName, "Default");
  ASSERT_EQ(0, Load(m_stBlocks));
  CUserPageWidget page;
  // The buttons depend on who is logged in, so the name is given before the page is loaded.
  page.SetLoginUserName("admin");
  page.LoadPage();
  ASSERT_EQ(page.m_pList->topLevelItemCount(), 3);
  EXPECT_EQ(page.m_pList->topLevelItem(1)->text(0), QStringLiteral("2"));
  EXPECT_EQ(page.m_pList->topLevelItem(1)->text(1), QStringLiteral("guard"));
  EXPECT_TRUE(page.m_pAdd->isEnabled());
  EXPECT_FALSE(page.m_pEdit->isEnabled());
  page.m_pList->setCurrentItem(page.m_pList->topLevelItem(2));  // Default: rights only
  EXPECT_TRUE(page.m_pRights->isEnabled());
  EXPECT_FALSE(page.m_pEdit->isEnabled() || page.m_pDelete->isEnabled());
  page.m_pList->setCurrentItem(page.m_pList->topLevelItem(0));  // admin: edit only
  EXPECT_TRUE(page.m_pEdit->isEnabled());
  EXPECT_FALSE(page.m_pRights->isEnabled() || page.m_pDelete->isEnabled());

  // Double click on guard: sent at once with its enable part.
  page.m_pList->setCurrentItem(page.m_pList->topLevelItem(1));
  emit page.m_pList->itemDoubleClicked(page.m_pList->topLevelItem(1), 0);
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{122});
  EXPECT_EQ(CConfigStore::Instance().Users().stWorking.User[3].UserEnable.Enable, 0);

  // Add: a name in use is refused with the name put in; then a good one goes out.
  int nAttempt = 0;
  // Plays a user who is refused, corrects the name and confirms again in the same dialog. The
  // passwords stay from the first attempt.
  m_fnRun = [&](QDialog& dialog) {
    auto& add = dynamic_cast<CUserAddDialog&>(dialog);
    add.m_pName->setText(QStringLiteral("guard"));
    add.m_pPassword->setText(QStringLiteral("123"));
    add.m_pConfirm->setText(QStringLiteral("123"));
    add.accept();
    // A result of 0 means that the dialog has not been accepted; the refusal must leave it open
    // for the second try.
    EXPECT_EQ(add.result(), 0);
    add.m_pName->setText(QStringLiteral("night"));
    add.m_pEnabled->setCurrentIndex(1);
    if (++nAttempt == 1) Screenshot(&add, "user-dialog.png");
    add.accept();
    return add.result();
  };
  page.m_pAdd->click();
  ASSERT_EQ(m_vecErrors.size(), 1u);
  EXPECT_NE(m_vecErrors[0].find("guard"), std::string::npos);
  // The new user takes a free slot ahead of slot 3, so guard moves from row 1 to row 2, where the
  // next step selects it.
  EXPECT_EQ(page.m_pList->topLevelItemCount(), 4);
  EXPECT_EQ(SentBlock<UserStruct>(122).UserInfo.Valid, 1u);
  EXPECT_STREQ(SentBlock<UserStruct>(122).UserName, "night");

  // Rights of guard with the normal dialog: granted rows become 0xFFFF.
  page.m_pList->setCurrentItem(page.m_pList->topLevelItem(2));
  m_fnRun = [&](QDialog& dialog) {
    auto& rights = dynamic_cast<CUserRightsDialog&>(dialog);
    rights.m_apAll[5]->setChecked(true);
    rights.m_apRemote[4]->click();
    // Nothing clicked box 0. It has to come on with box 4, and RemoteRight[0] is then stored as 1.
    EXPECT_TRUE(rights.m_apRemote[0]->isChecked());
    rights.accept();
    return rights.result();
  };
  page.m_pRights->click();
  const UserStruct& stGuard = CConfigStore::Instance().Users().stWorking.User[3];
  EXPECT_EQ(stGuard.UserRight.ChannelRight[5], 0xFFFF);
  EXPECT_EQ(stGuard.UserRight.RemoteRight[0], 1);

  Screenshot(&page, "user-page.png");
  // Delete guard (the question is answered OK by the test's handler).
  page.m_pDelete->click();
  EXPECT_EQ(page.m_pList->topLevelItemCount(), 3);
  // One send for each action, in order: enable switch, add, rights, delete. The third argument
  // tells the kind of change: 1 alters a user, 2 adds one and 4 deletes one.
  const std::vector<NCL::tagCiuCall> vecCalls = fake.CallsOf("KestoCIU_SetConfig");
  ASSERT_EQ(vecCalls.size(), 4u);
  EXPECT_EQ(vecCalls[0].vecArguments[2], 1);
  EXPECT_EQ(vecCalls[1].vecArguments[2], 2);
  EXPECT_EQ(vecCalls[2].vecArguments[2], 1);
  EXPECT_EQ(vecCalls[3].vecArguments[2], 4);
}

TEST_F(PageWidgetsTest, FrameShowsTheCameraPage) {
  // The frame loads for itself through LoadAll, so the fake unit is given the answers instead of
  // the store being filled by Load.
  m_stBlocks.ScriptInto(fake);
  LeaveLogin(m_stBlocks);
  CConfigFrame frame(fake, kUser, "admin");
  ASSERT_EQ(frame.LoadAll(), 0);
  frame.SelectNavButton(1);
  // The pointer form gives null for another page, which the assertion reports. The pointer is used
  // again after two other pages were shown, so the frame must keep its pages alive.
  auto* pPage = dynamic_cast<CCameraImagePageWidget*>(frame.CurrentPage());
  ASSERT_NE(pPage, nullptr);
  EXPECT_EQ(pPage->m_pChannel->count(), 4);
  EXPECT_EQ(pPage->m_pName->text(), QStringLiteral("A"));
  frame.SelectNavButton(8);
  auto* pUsers = dynamic_cast<CUserPageWidget*>(frame.CurrentPage());
  ASSERT_NE(pUsers, nullptr);
  EXPECT_TRUE(pUsers->m_pAdd->isEnabled());  // the frame's login is admin
  frame.SelectNavButton(6);
  EXPECT_NE(dynamic_cast<CPtzPageWidget*>(frame.CurrentPage()), nullptr);
  frame.SelectNavButton(1);
  Screenshot(&frame, "config-frame-camera.png");
  // An edit on the page goes out with the frame's save, as its part of block 106 only.
  emit pPage->m_pMotion->activated(2);
  std::vector<std::string> vecSaveErrors;
  frame.SetErrorHandler([&](const std::string& strKey) { vecSaveErrors.push_back(strKey); });
  // Drops the calls made while loading, so that what is counted next comes from the save.
  fake.ClearCalls();
  frame.Save();
  EXPECT_TRUE(vecSaveErrors.empty());
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{106});
  const PicCfgStruct stSent = SentBlock<PicCfgStruct>(106);
  // Valid marks the parts of the block that the unit should take over. Channel 0 was edited and is
  // marked; channel 1 was not.
  EXPECT_EQ(stSent.Motion[0].Valid, 1u);
  EXPECT_EQ(stSent.Motion[0].Senstive, 1);
  EXPECT_EQ(stSent.Motion[1].Valid, 0u);
}

TEST_F(PageWidgetsTest, ChannelBindingDialogBindsAndPreviews) {
  // Slot 1 stays empty so that rows and slots differ: the second row of the tree is slot 2.
  for (int d : {0, 2}) {
    SourceDevInfoStruct& stSlot = m_stBlocks.stSources.SourceDevInfo[d];
    stSlot.Valid = stSlot.Enable = 1;
    std::snprintf(stSlot.UserLoginInfo.ServerIP, sizeof stSlot.UserLoginInfo.ServerIP, "10.0.0.%d", d + 1);
    stSlot.UserLoginInfo.CommandPort = 5000;
    stSlot.VideoInNumber = 2;
  }
  ASSERT_EQ(0, Load(m_stBlocks));
  // The first login is refused and later ones succeed, which makes the preview go through its
  // retry.
  fake.QueueResult("KestoCIU_UserLogin", 22);
  CChannelBindDialog dialog(fake);
  ASSERT_EQ(dialog.m_pTree->topLevelItemCount(), 2);
  // Two devices with two channels each, and the entry for no binding at the top: 2 * 2 + 1 = 5.
  ASSERT_EQ(dialog.m_pSource->count(), 5);
  ASSERT_EQ(dialog.m_pDecoder->count(), 4);
  // A double click on the second channel of 10.0.0.3 binds decoder channel 1 and previews it.
  dialog.m_pDecoder->setCurrentIndex(1);
  emit dialog.m_pDecoder->activated(1);
  QTreeWidgetItem* pChannel = dialog.m_pTree->topLevelItem(1)->child(1);
  dialog.TreeDoubleClicked(pChannel);
  // A reference into the store, so the check after unbinding sees the new state without fetching
  // the record again.
  const DecoderChannelInfo& stRecord = CConfigStore::Instance().m_stDecoderChannels.astWorking[1];
  EXPECT_EQ(stRecord.m_stPrivateServer.m_dwEnable, 1u);
  EXPECT_STREQ(stRecord.m_stPrivateServer.m_stUserLogin.ServerIP, "10.0.0.3");
  EXPECT_EQ(stRecord.m_stPrivateServer.m_stRealStream.m_dwChannel, 1u);
  EXPECT_EQ(dialog.m_pSource->currentData().toInt(), SourceKey(2, 1));
  // The refused password shows its text; the retry then plays.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The preview goes on after the double click has returned and needs the event loop to advance.
  // The deadline turns a preview that never plays into a failed assertion and not into a hanging
  // test.
  while (fake.CallsOf("KestoCIU_StreamPlay").empty() && std::chrono::steady_clock::now() < deadline) {
    QApplication::processEvents();
    if (dialog.m_pState->text().isEmpty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(fake.CallsOf("KestoCIU_StreamPlay").size(), 1u);
  // The refused login and its retry; the refusal must not have started a stream of its own.
  ASSERT_EQ(fake.CallsOf("KestoCIU_UserLogin").size(), 2u);
  const auto clearedBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!dialog.m_pState->text().isEmpty() && std::chrono::steady_clock::now() < clearedBy) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(dialog.m_pState->text().isEmpty());

  // "Not bound" clears the binding; deleting a source drops the bindings to it.
  dialog.m_pSource->setCurrentIndex(0);
  emit dialog.m_pSource->activated(0);
  EXPECT_EQ(stRecord.m_stPrivateServer.m_dwEnable, 0u);
  // Binds decoder channel 3 to the first device, which is deleted below, so that there is a
  // binding to lose.
  CChannelBindModel::StoreBinding(3, SourceKey(0, 0));
  dialog.m_pTree->setCurrentItem(dialog.m_pTree->topLevelItem(1)->child(0));
  dialog.DeleteSource();  // a channel item: nothing
  EXPECT_EQ(dialog.m_pTree->topLevelItemCount(), 2);
  dialog.m_pTree->setCurrentItem(dialog.m_pTree->topLevelItem(0));
  dialog.DeleteSource();
  EXPECT_EQ(dialog.m_pTree->topLevelItemCount(), 1);
  EXPECT_EQ(CConfigStore::Instance().m_stDecoderChannels.astWorking[3].m_stPrivateServer.m_dwEnable, 0u);
  // A full source list cannot take another device.
  for (SourceDevInfoStruct& stSlot : CConfigStore::Instance().m_stSourceDevices.stWorking.SourceDevInfo) stSlot.Enable = 1;
  dialog.AddSource();
  ASSERT_EQ(m_vecErrors.size(), 1u);
  Screenshot(&dialog, "channel-bind.png");
  dialog.reject();
}

// The display page that no tab lists: its lists start at their first entries from the language
// file, and the check box governs the minutes edit.
TEST_F(ConfigFixture, DisplayPageDisablesTheScreenSaverMinutesWhileChecked) {
  KestoTest::QtApplication();
  // The lists take their texts from the language file while the page is built, so it is loaded
  // first.
  ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(NVRCONFIG_LANGUAGE_FILE));
  CSysDisplayParamDlg page;
  ASSERT_EQ(page.m_pBackground->count(), 3);
  EXPECT_EQ(page.m_pBackground->currentIndex(), 0);
  EXPECT_EQ(page.m_pBackground->itemText(2), QString::fromStdString(RawText("IDS_SYS_DISPLAY_PAGE_TOUMING_03")));
  ASSERT_EQ(page.m_pResolution->count(), 3);
  EXPECT_EQ(page.m_pResolution->currentIndex(), 0);
  EXPECT_EQ(page.m_pResolution->itemText(1), QString::fromStdString(RawText("IDS_SYS_DISPLAY_PAGE_FENBIANLV_02")));
  // The comparison above would also hold for two empty strings; this one proves that the text was
  // found.
  EXPECT_FALSE(page.m_pResolution->itemText(1).isEmpty());
  EXPECT_EQ(page.m_pMinutes->text(), QStringLiteral("10"));
  EXPECT_FALSE(page.m_pMinutes->isEnabled());
  EXPECT_TRUE(page.m_pDisable->isChecked());
  // Unchecked: the minutes edit is enabled with its current text; checked again: back to 10.
  page.m_pDisable->click();
  EXPECT_TRUE(page.m_pMinutes->isEnabled());
  EXPECT_EQ(page.m_pMinutes->text(), QStringLiteral("10"));
  page.m_pMinutes->setText(QStringLiteral("25"));
  page.m_pDisable->click();
  EXPECT_FALSE(page.m_pMinutes->isEnabled());
  EXPECT_EQ(page.m_pMinutes->text(), QStringLiteral("10"));
  // The 25 typed before is not remembered: unchecking again brings up the default.
  page.m_pDisable->click();
  EXPECT_EQ(page.m_pMinutes->text(), QStringLiteral("10"));
  // The language document is shared by the process, so it is unloaded to leave later tests as they
  // would be without this one.
  NvrCommon::LanguageDoc::Unload();
}

}  // namespace
}  // namespace NvrConfigTest
