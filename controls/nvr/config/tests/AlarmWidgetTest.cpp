// The alarm pages and the linkage dialogs offscreen: the pages in the frame, their setting
// buttons' dialogs written back after OK, a refused name rendering, and the save.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

#include "CAlarmWidgets.h"
#include "CConfigFrame.h"
#include "CScheduleWidgets.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;

// Button positions passed to CConfigFrame::Button. The tests click button 4 before asking for
// pages 361 and 362, and button 5 before page 360.
constexpr int32_t kAlarmButton = 4;
constexpr int32_t kExceptionButton = 5;

// Chooses an entry as a user would. setCurrentIndex alone emits currentIndexChanged, while Qt
// keeps activated for a choice made by the user, so that signal has to be emitted by hand for
// slots connected to it to run.
void Pick(QComboBox* pCombo, int nIndex) {
  pCombo->setCurrentIndex(nIndex);
  emit pCombo->activated(nIndex);
}

class AlarmWidgetTest : public ConfigFixture {
 protected:
  // The application object must exist before a widget is built, so it comes first. Language texts
  // are loaded only for a screenshot run; the checks below compare error keys and numbers, not
  // translated words.
  void SetUp() override {
    KestoTest::QtApplication();
    ConfigFixture::SetUp();
    if (std::getenv("NVRCONFIG_SCREENSHOT_DIR") != nullptr) LoadShippedLanguage();
  }
  // Unloads the language whether or not SetUp loaded one, so that no texts carry over into the
  // next test.
  void TearDown() override {
    NvrCommon::LanguageDoc::Unload();
    ConfigFixture::TearDown();
  }
  // Builds a loaded frame over the fake unit. It changes the caller's blocks and then scripts them
  // into the fake, so a test has to set its own values before calling this. The login must be in
  // place before LoadAll, and the calls made by loading are dropped at the end so that a test sees
  // just its own traffic.
  std::unique_ptr<NvrConfig::CConfigFrame> OpenFrame(tagDeviceBlocks& stBlocks) {
    // Four inputs and two outputs decide how many entries and visible boxes the pages offer in the
    // tests.
    stBlocks.stInfo.AlarmInChannels = 4;
    stBlocks.stInfo.AlarmOutChannels = 2;
    stBlocks.stAlarm.AlarmOut[0].Valid = stBlocks.stAlarm.AlarmOut[1].Valid = 1;
    for (AliasName1Struct& stName : stBlocks.stAlarm.AlarmInAlias_1) stName.Valid = 1;
    for (SystemExceptionStruct& stException : stBlocks.stAlarm.SystemException) stException.Valid = 1;
    stBlocks.stCustom.Alarm.WorkMode = 1;
    stBlocks.ScriptInto(fake);
    LeaveLogin(stBlocks);
    auto pFrame = std::make_unique<NvrConfig::CConfigFrame>(fake, kUser, "admin");
    // The handler captures the fixture, so the returned frame must not outlive it.
    pFrame->SetErrorHandler([this](const std::string& strKey) { vecErrors.push_back(strKey); });
    EXPECT_EQ(pFrame->LoadAll(), 0);
    fake.ClearCalls();
    return pFrame;
  }
  std::vector<std::string> vecErrors;
};

TEST_F(AlarmWidgetTest, AlarmInputPageAndItsDialogs) {
  tagDeviceBlocks stBlocks(4);
  auto pFrame = OpenFrame(stBlocks);
  pFrame->Button(kAlarmButton)->click();
  auto* pPage = dynamic_cast<NvrConfig::CAlarmInPage*>(pFrame->PageWidget(361));
  ASSERT_NE(pPage, nullptr);
  EXPECT_EQ(pPage->m_pInput->count(), 4);
  EXPECT_EQ(pPage->m_pCopyTarget->count(), 5);
  // Selects the third input; positions count from 0, so everything edited below lands in
  // AlarmIn[2].
  Pick(pPage->m_pInput, 2);
  EXPECT_FALSE(pPage->m_pRecordButton->isEnabled());
  Pick(pPage->m_pRecord, 1);
  EXPECT_TRUE(pPage->m_pRecordButton->isEnabled());
  // A reference into the store's working copy. The pages write there directly, so the later checks
  // see an edit without a save.
  AlarmInChannelStruct& stInput = CConfigStore::Instance().m_stAlarm.stWorking.AlarmIn[2];
  EXPECT_EQ(stInput.HandleException.HandleType, NvrConfig::kLinkRecord);

  std::vector<std::string> vecDialogs;
  // Takes the place of a modal run: it gets each dialog the page opens, works its widgets and
  // hands back the result, so nothing waits for a user. Clicking OK is what turns result() into an
  // accepted one.
  pPage->m_fnRunDialog = [&](QDialog& dialog) {
    if (auto* pMasks = dynamic_cast<NvrConfig::CMaskBoxesDialog*>(&dialog)) {
      vecDialogs.emplace_back("masks");
      // The login has four channels, so boxes 0 to 3 are offered. isVisibleTo is needed because
      // the dialog itself is not shown here, and isVisible would be false for every box.
      EXPECT_TRUE(pMasks->Box(3)->isVisibleTo(pMasks));
      EXPECT_FALSE(pMasks->Box(4)->isVisibleTo(pMasks));
      pMasks->Box(1)->click();
      pMasks->Box(3)->click();
      pMasks->OkButton()->click();
    } else if (auto* pSchedule = dynamic_cast<NvrConfig::CArmingScheduleDialog*>(&dialog)) {
      vecDialogs.emplace_back("schedule");
      // Showing the dialog and processing events lets Qt lay it out, so the grid has its real size
      // before a cell's rectangle is asked for.
      pSchedule->show();
      QApplication::processEvents();
      pSchedule->Legend()->Button(1)->click();
      NvrConfig::CScheduleGrid& grid = pSchedule->GridWidget()->Grid();
      const NvrConfig::tagGridRect stCell = grid.CellRect({4, 10});
      // Two pixels in from the corner, so the press falls inside the cell and not on its edge.
      grid.Press(stCell.nLeft + 2, stCell.nTop + 2);
      pSchedule->OkButton()->click();
    } else if (auto* pPtz = dynamic_cast<NvrConfig::CPtzDialog*>(&dialog)) {
      vecDialogs.emplace_back("ptz");
      pPtz->Channel()->setCurrentIndex(1);
      emit pPtz->Channel()->activated(1);
      pPtz->Radio(1)->click();
      pPtz->Number(0)->setText(QStringLiteral("300"));
      // setText does not emit textEdited, so the signal is sent by hand to run the range check,
      // which pulls 300 back to 256.
      emit pPtz->Number(0)->textEdited(QStringLiteral("300"));
      EXPECT_EQ(pPtz->Number(0)->text(), QStringLiteral("256"));
      pPtz->OkButton()->click();
    }
    return dialog.result();
  };
  pPage->m_pRecordButton->click();
  // Boxes 1 and 3 were clicked: 0x02 + 0x08 = 0x0A.
  EXPECT_EQ(stInput.HandleException.RecordChannelMask, 0x0A);
  Pick(pPage->m_pArming, 1);
  ASSERT_TRUE(pPage->m_pSchedule->isEnabled());
  pPage->m_pSchedule->click();
  // One grid cell covers six schedule slots: column 10 starts at slot 10 * 6 = 60 and ends at 65,
  // in row 4.
  for (int32_t s = 60; s < 66; ++s) EXPECT_EQ(stInput.AlarmInChannelTime.Schedule[4][s], 1) << s;
  EXPECT_EQ(stInput.AlarmInChannelTime.State, 1);
  Pick(pPage->m_pPtz, 1);
  pPage->m_pPtzButton->click();
  EXPECT_EQ(stInput.HandleException.PtzAction[1], 1);
  // The stored index is one below the number shown, so the limited 256 becomes 255.
  EXPECT_EQ(stInput.HandleException.PtzIndex[1], 255);
  // Each button opened its own dialog exactly once. A dialog of another type would pass through
  // the handler untouched and leave its name out of this list.
  EXPECT_EQ(vecDialogs, (std::vector<std::string>{"masks", "schedule", "ptz"}));

  // A refused rendering of a typed name.
  std::vector<std::string> vecPageErrors;
  // The page gets its own error list, apart from the frame's vecErrors, which must still be empty
  // after the save.
  pPage->m_fnError = [&](const std::string& strKey) { vecPageErrors.push_back(strKey); };
  pPage->m_fnChooseFont = [](QWidget*, std::u16string&, LatticeFont& stFont) {
    stFont.m_nHeight = 20;
    return true;
  };
  pPage->m_pName->setText(QStringLiteral("Gate"));
  emit pPage->m_pName->textEdited(QStringLiteral("Gate"));
  // Queued just before the click, so that the rendering started by the name button is the call
  // that gets error 5.
  fake.QueueResult("KestoCIU_StringToLattice", 5);
  pPage->m_pNameButton->click();
  EXPECT_EQ(vecPageErrors, std::vector<std::string>{"IDS_SAVE_ERROR_005"});
  // The refusal concerns the rendering; the typed text is already in the working copy and stays
  // there.
  EXPECT_EQ(CConfigStore::Instance().m_stAlarm.stWorking.AlarmInAlias_1[2].Name[0], u'G');

  if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR")) {
    pFrame->show();
    QApplication::processEvents();
    pFrame->grab().save(QString::fromUtf8(pszFolder) + QStringLiteral("/config-alarm-input.png"));
  }

  // Drops the rendering call and everything else so far, so that the list below holds what the
  // save sends.
  fake.ClearCalls();
  pFrame->Button(NvrConfig::CNavigationModel::kSaveButton)->click();
  EXPECT_TRUE(vecErrors.empty());
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{118});
  const AlarmCfgStruct stSent = SentBlock<AlarmCfgStruct>(118);
  // In the sent block Valid marks the parts that were edited. Only input 2 was touched, so only
  // its record carries 1.
  for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(stSent.AlarmIn[n].Valid, n == 2 ? 1u : 0u) << n;
  EXPECT_EQ(stSent.AlarmInAlias_1[2].Valid, 1u);
  // OpenFrame loaded every alias with Valid 1, so a 0 here shows that the save clears the mark on
  // names that were not changed.
  EXPECT_EQ(stSent.AlarmInAlias_1[1].Valid, 0u);
}

TEST_F(AlarmWidgetTest, OutputAndExceptionPages) {
  tagDeviceBlocks stBlocks(4);
  // Set before OpenFrame, which scripts the blocks into the fake; a later change would not reach
  // the frame.
  stBlocks.stAlarm.AlarmOut[1].AlarmOutDelay = 600;
  stBlocks.stAlarm.SystemException[3].HandleException.HandleType = NvrConfig::kLinkEmail;
  auto pFrame = OpenFrame(stBlocks);
  pFrame->Button(kAlarmButton)->click();
  auto* pOut = dynamic_cast<NvrConfig::CAlarmOutPage*>(pFrame->PageWidget(362));
  ASSERT_NE(pOut, nullptr);
  EXPECT_EQ(pOut->m_pOutput->count(), 2);
  Pick(pOut->m_pOutput, 1);
  EXPECT_EQ(pOut->m_pDelay->currentIndex(), 1);
  EXPECT_TRUE(pOut->m_pMinutes->isHidden());
  // The last entry opens the minutes field, filled from the stored seconds: 600 / 60 = 10.
  // Choosing it does not change the stored delay.
  Pick(pOut->m_pDelay, 3);
  EXPECT_FALSE(pOut->m_pMinutes->isHidden());
  EXPECT_EQ(pOut->m_pMinutes->text(), QStringLiteral("10"));
  EXPECT_EQ(CConfigStore::Instance().m_stAlarm.stWorking.AlarmOut[1].AlarmOutDelay, 600);
  pOut->m_pMinutes->setText(QStringLiteral("75"));
  emit pOut->m_pMinutes->textEdited(QStringLiteral("75"));
  EXPECT_EQ(pOut->m_pMinutes->text(), QStringLiteral("60"));
  // 75 minutes is limited to 60, stored as 60 * 60 = 3600 seconds.
  EXPECT_EQ(CConfigStore::Instance().m_stAlarm.stWorking.AlarmOut[1].AlarmOutDelay, 3600);

  pFrame->Button(kExceptionButton)->click();
  auto* pException = dynamic_cast<NvrConfig::CExceptionPage*>(pFrame->PageWidget(360));
  ASSERT_NE(pException, nullptr);
  Pick(pException->m_pType, 3);
  // For type 3 the e-mail box is hidden but still reflects the loaded link, so hidden and
  // unchecked are separate states.
  EXPECT_TRUE(pException->m_pEmail->isHidden());
  EXPECT_TRUE(pException->m_pEmail->isChecked());
  Pick(pException->m_pType, 0);
  EXPECT_FALSE(pException->m_pEmail->isHidden());
  EXPECT_TRUE(pException->m_apOutputs[0]->isHidden());
  // The output boxes appear once the outputs link is switched on, and only for the two outputs the
  // login reports.
  pException->m_pOutputs->click();
  EXPECT_FALSE(pException->m_apOutputs[1]->isHidden());
  EXPECT_TRUE(pException->m_apOutputs[2]->isHidden());
  pException->m_pAll->click();
  // All sets one bit per existing output, 0x01 + 0x02, and none for outputs the unit does not
  // have.
  EXPECT_EQ(CConfigStore::Instance().m_stAlarm.stWorking.SystemException[0].HandleException.AlarmOutChannelMask, 0x03);
  EXPECT_TRUE(pException->m_apOutputs[1]->isChecked());

  pFrame->Button(NvrConfig::CNavigationModel::kSaveButton)->click();
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{118});
  const AlarmCfgStruct stSent = SentBlock<AlarmCfgStruct>(118);
  EXPECT_EQ(stSent.AlarmOut[1].AlarmOutDelay, 3600);
  EXPECT_EQ(stSent.AlarmOut[0].Valid, 0u);
  EXPECT_EQ(stSent.SystemException[0].Valid, 1u);
  // Type 3 was loaded as valid and viewed, but not edited, so it goes out unmarked.
  EXPECT_EQ(stSent.SystemException[3].Valid, 0u);
}

TEST_F(AlarmWidgetTest, SnapshotAndScreenDialogs) {
  const AlarmCapturePicStruct stCapture{1, 3, 10};
  NvrConfig::CMaskBoxesDialog snapshot(NvrConfig::CMaskBoxesDialog::eKind::eSnapshotChannels, 0x1, 8, &stCapture);
  std::vector<std::string> vecDialogErrors;
  snapshot.SetErrorHandler([&](const std::string& strKey) { vecDialogErrors.push_back(strKey); });
  EXPECT_TRUE(snapshot.IntervalEdit()->isEnabled());
  snapshot.IntervalEdit()->setText(QStringLiteral("31"));
  emit snapshot.IntervalEdit()->textEdited(QStringLiteral("31"));
  // 31 is turned away while typing and the field returns to the last good value, unlike the PTZ
  // number, which is limited to its maximum.
  EXPECT_EQ(snapshot.IntervalEdit()->text(), QStringLiteral("10"));
  snapshot.IntervalEdit()->setText(QStringLiteral("4"));
  emit snapshot.IntervalEdit()->textEdited(QStringLiteral("4"));
  snapshot.OkButton()->click();
  // One error in total after both entries: 4 is too short an interval, and OK keeps the dialog
  // open.
  EXPECT_EQ(vecDialogErrors.size(), 1u);
  EXPECT_NE(snapshot.result(), QDialog::Accepted);
  snapshot.AllBox()->click();
  snapshot.Box(2)->click();
  // All checks the eight channels, then box 2 is cleared: 0xFF - 0x04 = 0xFB. The All box stays
  // checked although one channel is off.
  EXPECT_TRUE(snapshot.AllBox()->isChecked());
  snapshot.IntervalEdit()->setText(QStringLiteral("5"));
  // No textEdited was emitted for the 5, so the accepted value comes from the field's text when OK
  // is clicked.
  snapshot.OkButton()->click();
  EXPECT_EQ(snapshot.result(), QDialog::Accepted);
  EXPECT_EQ(snapshot.Mask(), 0xFBu);
  EXPECT_EQ(snapshot.Capture()->CapPicIntervalTime, 5);

  NvrConfig::CScreenDialog screen(0x09, 146, 2);
  EXPECT_TRUE(screen.Box(2)->isVisibleTo(&screen));
  EXPECT_FALSE(screen.Box(3)->isVisibleTo(&screen));
  screen.Box(1)->click();
  screen.OkButton()->click();
  // Box 3 is hidden, yet its bit from the initial 0x09 survives: 0x09 + 0x02 = 0x0B.
  EXPECT_EQ(screen.Mask(), 0x0Bu);
}

}  // namespace
}  // namespace NvrConfigTest
