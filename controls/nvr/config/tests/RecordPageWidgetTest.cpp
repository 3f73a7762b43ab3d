// The record pages' windows in the configuration frame, offscreen: filling them changes nothing,
// the user's choices go to copy A and out with the save, the Input buttons' dialogs.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

#include "CConfigFrame.h"
#include "CRecordPageWidget.h"
#include "CResourceDistributeDialog.h"
#include "CSubStreamAndFunctionPages.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ConfigTexts.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "PageDialogs.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;
using NvrConfig::CRecordPageWidget;

// Drives the record pages inside the real configuration frame against a scripted fake device. A
// test prepares device blocks and OpenFrame scripts them, loads the frame and enters the record
// group; Pick or a button click then plays the user. Results are read from the widgets, from the
// working copy in the singleton CConfigStore, or from the commands the fake recorded. Because the
// store is shared, changes made to it directly must come after the load and before the pick that
// redraws the page. Errors reported by the frame collect in vecErrors.
class RecordPageWidgetTest : public ConfigFixture {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is constructed.
    KestoTest::QtApplication();
    ConfigFixture::SetUp();
  }
  // Overwrites WorkMode and VdResMode.Valid in the caller's blocks, so a test that needs the
  // codec-resource setting in force must build its frame itself, as the resource distribution test
  // does.
  std::unique_ptr<NvrConfig::CConfigFrame> OpenFrame(tagDeviceBlocks& stBlocks) {
    stBlocks.stCustom.Record.WorkMode = 1;  // the manual and event tabs
    stBlocks.stCustom.VdResMode.Valid = 0;
    stBlocks.ScriptInto(fake);
    LeaveLogin(stBlocks);
    auto pFrame = std::make_unique<NvrConfig::CConfigFrame>(fake, kUser, "admin");
    // Set before LoadAll so that errors of the load are caught too. The handler captures the
    // fixture, which outlives the frame held in the test body.
    pFrame->SetErrorHandler([this](const std::string& strKey) { vecErrors.push_back(strKey); });
    EXPECT_EQ(pFrame->LoadAll(), 0);
    // Drops the calls made by the load, so later checks count what the pages and the save send.
    fake.ClearCalls();
    pFrame->Button(2)->click();
    return pFrame;
  }
  // The dynamic_cast gives null for a page of another class, so callers assert the result before
  // using it.
  static CRecordPageWidget* Page(NvrConfig::CConfigFrame& frame, int32_t nDialog) {
    return dynamic_cast<CRecordPageWidget*>(frame.PageWidget(nDialog));
  }
  // What a user's pick does: the combo's choice and its activated signal.
  static void Pick(QComboBox* pCombo, int nIndex) {
    // setCurrentIndex alone does not emit activated, which Qt reserves for user interaction;
    // without the emit the page would not learn of the choice.
    pCombo->setCurrentIndex(nIndex);
    emit pCombo->activated(nIndex);
  }
  std::vector<std::string> vecErrors;
};

TEST_F(RecordPageWidgetTest, PagesShowCopyAAndSaveOnlyWhatTheUserPicked) {
  tagDeviceBlocks stBlocks(4);
  for (CompressChannelStruct& stChannel : stBlocks.stCompress.CompressChannel) {
    stChannel.CompressCapability.ResolutionCap[0] = 0x4000 | 0x400 | 0x8 | 0x2;
    // Quality 3 is the user-defined entry: it shows the combos, where presets 0 to 2 show
    // read-only fields.
    stChannel.RecordPara[0].PicQuality = 3;
    stChannel.RecordPara[0].BitrateType = 1;
    // 3000 is none of the listed multiples of 1024, so it falls to limit entry 8, the user-defined
    // one, and brings up the Input button.
    stChannel.RecordPara[0].VideoBitrateH = 3000;
    stChannel.RecordPara[0].Resolution = 14;
    stChannel.RecordPara[0].VideoFrameRate = 25;
  }
  auto pFrame = OpenFrame(stBlocks);
  ASSERT_EQ(pFrame->TabBar()->count(), 4);
  CRecordPageWidget* pBase = Page(*pFrame, 412);
  ASSERT_NE(pBase, nullptr);
  ASSERT_NE(Page(*pFrame, 413), nullptr);
  ASSERT_NE(Page(*pFrame, 414), nullptr);
  EXPECT_EQ(pFrame->CurrentPage(), pBase);
  EXPECT_EQ(pBase->m_pChannel->count(), 4);
  EXPECT_FALSE(pBase->m_pResolution->isHidden());
  EXPECT_TRUE(pBase->m_pResolutionEdit->isHidden());
  EXPECT_EQ(pBase->m_pResolution->currentText(), QStringLiteral("HD1080(1920*1080)"));
  EXPECT_EQ(pBase->m_pLimit->currentIndex(), 8);
  EXPECT_FALSE(pBase->m_pBitrateInput->isHidden());
  EXPECT_TRUE(pBase->m_pCopyType->isHidden());
  // Showing all three pages sends nothing.
  pFrame->Button(NvrConfig::CNavigationModel::kSaveButton)->click();
  EXPECT_TRUE(vecErrors.empty());
  // The stored 25 fps has no entry in the frame-rate combo. A page that wrote back what it shows
  // would alter the record and cause a set command here.
  EXPECT_TRUE(fake.CallsOf("KestoCIU_SetConfig").empty());

  if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR")) {
    // With the texts of the process's language, as the control shows them.
    LoadShippedLanguage();
    // Fills the page again so that its texts come from the language just loaded.
    pBase->LoadPage();
    pFrame->show();
    // Lets the pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    pFrame->grab().save(QString::fromUtf8(pszFolder) + QStringLiteral("/config-record-base.png"));
    // The language is process-wide, so it is unloaded before the remaining checks and the later
    // tests.
    NvrCommon::LanguageDoc::Unload();
  }

  // The event page, channel 3: preset 1 of an HD1080 channel.
  CRecordPageWidget* pEvent = Page(*pFrame, 414);
  Pick(pEvent->m_pChannel, 2);
  Pick(pEvent->m_pQuality, 1);
  EXPECT_TRUE(pEvent->m_pLimit->isHidden());
  EXPECT_FALSE(pEvent->m_pLimitEdit->isHidden());
  EXPECT_EQ(pEvent->m_pResolutionEdit->text(), QStringLiteral("HD720(1280*720)"));
  Pick(pEvent->m_pDelay, 0);
  // Enters the group again before saving: the picks have to survive in the working copy, not just
  // in the widgets.
  pFrame->Button(2)->click();
  pFrame->Button(NvrConfig::CNavigationModel::kSaveButton)->click();
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{108});
  const CompressCfgStruct stSent = SentBlock<CompressCfgStruct>(108);
  // In the sent block Valid marks the changed parts: channel index 2 and its event record, index
  // 2, are marked, while its base record and the neighbouring channel stay 0.
  EXPECT_EQ(stSent.CompressChannel[2].Valid, 1u);
  EXPECT_EQ(stSent.CompressChannel[2].RecordPara[2].Valid, 1u);
  EXPECT_EQ(stSent.CompressChannel[2].RecordPara[0].Valid, 0u);
  EXPECT_EQ(stSent.CompressChannel[2].RecordPara[2].Resolution, 10);
  EXPECT_EQ(stSent.CompressChannel[2].RecordPara[2].VideoBitrateH, 2048);
  // Delay entry 0 stands for 10 seconds.
  EXPECT_EQ(stSent.CompressChannel[2].DelayRecordTime, 10);
  EXPECT_EQ(stSent.CompressChannel[1].Valid, 0u);
}

TEST_F(RecordPageWidgetTest, InputButtonsRunTheirDialogs) {
  tagDeviceBlocks stBlocks(4);
  for (CompressChannelStruct& stChannel : stBlocks.stCompress.CompressChannel) {
    stChannel.CompressCapability.ResolutionCap[0] = 0x8;
    // The manual record: 3000 kbit/s, resolution 1, user-defined quality 3 and bit-rate type 1,
    // the combination that shows the Input button.
    stChannel.RecordPara[1] = {1, 255, 3000, 0, 0, 1, 0, 3, 1};
    stChannel.DelayRecordTime = 45;
  }
  auto pFrame = OpenFrame(stBlocks);
  CRecordPageWidget* pManual = Page(*pFrame, 413);
  ASSERT_FALSE(pManual->m_pBitrateInput->isHidden());
  EXPECT_TRUE(pManual->m_pPreRecord->isHidden());
  std::vector<std::string> vecDialogErrors;
  QString strShown;
  // Replaces the modal run of the dialog, so the test can type and press OK without blocking in an
  // event loop.
  pManual->m_fnRunDialog = [&](NvrConfig::CRecordValueDialog& dialog) {
    dialog.SetErrorHandler([&](const std::string& strKey) { vecDialogErrors.push_back(strKey); });
    strShown = dialog.Edit()->text();
    // One above the upper bound of 10240: OK must report the error and leave the dialog
    // unaccepted, so the same dialog can take a second try.
    dialog.Edit()->setText(QStringLiteral("10241"));
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.result() == QDialog::Accepted);
    // The leading number counts and the rest is ignored, so this is accepted as 512.
    dialog.Edit()->setText(QStringLiteral("512abc"));
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  };
  Pick(pManual->m_pChannel, 1);
  pManual->m_pBitrateInput->click();
  EXPECT_EQ(strShown, QStringLiteral("3000"));
  EXPECT_EQ(vecDialogErrors, std::vector<std::string>{"IDS_RECORD_PARAM_ERROR_02"});
  const CompressChannelStruct& stChannel = CConfigStore::Instance().m_stCompress.stWorking.CompressChannel[1];
  EXPECT_EQ(stChannel.RecordPara[1].VideoBitrateH, 512);
  // The dialog writes the record of its own page; the base and event records keep the 2048 they
  // were loaded with.
  EXPECT_EQ(stChannel.RecordPara[0].VideoBitrateH, 2048);
  EXPECT_EQ(stChannel.RecordPara[2].VideoBitrateH, 2048);

  // The delay dialog of the event page writes the channel's one delay, which the base page shows.
  CRecordPageWidget* pEvent = Page(*pFrame, 414);
  // 45 seconds is neither 10 nor 30, so the delay combo stands on its user-defined entry and the
  // Input button shows.
  ASSERT_FALSE(pEvent->m_pDelayInput->isHidden());
  pEvent->m_fnRunDialog = [&](NvrConfig::CRecordValueDialog& dialog) {
    dialog.SetErrorHandler([&](const std::string& strKey) { vecDialogErrors.push_back(strKey); });
    // 9 is just below the minimum of 10 and is refused; 300, typed next, is the maximum and is
    // accepted.
    dialog.Edit()->setText(QStringLiteral("9"));
    dialog.OkButton()->click();
    dialog.Edit()->setText(QStringLiteral("300"));
    dialog.OkButton()->click();
  };
  // No channel was picked on this page, so it is still at the first one, and the delay lands in
  // channel index 0.
  pEvent->m_pDelayInput->click();
  EXPECT_EQ(vecDialogErrors.back(), "IDS_RECORD_PARAM_ERROR_01");
  EXPECT_EQ(CConfigStore::Instance().m_stCompress.stWorking.CompressChannel[0].DelayRecordTime, 300);
}

TEST_F(RecordPageWidgetTest, UnboundChannelShowsOnlyItsText) {
  tagDeviceBlocks stBlocks(4);
  auto pFrame = OpenFrame(stBlocks);
  // This connect state marks the channel as unbound. It is set after the load, which fills the
  // store, and takes effect at the next pick of the channel.
  CConfigStore::Instance().m_stDecoderChannels.astWorking[1].m_dwConnectState = 0xFFFFFFFF;
  CRecordPageWidget* pBase = Page(*pFrame, 412);
  Pick(pBase->m_pChannel, 1);
  EXPECT_FALSE(pBase->m_pUnbound->isHidden());
  EXPECT_TRUE(pBase->m_pQuality->isHidden());
  EXPECT_TRUE(pBase->m_pLimitEdit->isHidden());
  EXPECT_TRUE(pBase->m_pDelay->isHidden());
  // Back on a bound channel the hidden rows must return.
  Pick(pBase->m_pChannel, 0);
  EXPECT_TRUE(pBase->m_pUnbound->isHidden());
  EXPECT_FALSE(pBase->m_pQuality->isHidden());
  EXPECT_FALSE(pBase->m_pDelay->isHidden());
}

// A channel whose compression block names no resolution capability (as the test device's does)
// has no preset of its own: the read-only resolution and bit-rate limit show what the device
// answered for the record, on each page and at each preset quality, never an empty field.
TEST_F(RecordPageWidgetTest, PresetDisplaysOfAChannelWithoutCapabilityShowTheDevicesRecord) {
  // Channel index 0 keeps the default record and channel index 1 gets its own below, so the two
  // expected texts differ and a display of the wrong channel would be noticed.
  tagDeviceBlocks stBlocks(4);
  for (int32_t nPage = 0; nPage < 3; ++nPage) {
    CompressInfoStruct& stRecord = stBlocks.stCompress.CompressChannel[1].RecordPara[nPage];
    stRecord.Resolution = 14;
    stRecord.VideoBitrateH = 3000;
  }
  auto pFrame = OpenFrame(stBlocks);
  const QString strKbits = NvrConfig::KeyText("IDS_KBITS");
  const struct {
    int32_t nChannel;
    QString strResolution;
    QString strLimit;
  } aChannels[] = {
      {0, QStringLiteral("CIF(352*288)"), QStringLiteral("2048 ") + strKbits},
      {1, QStringLiteral("HD1080(1920*1080)"), QStringLiteral("3000 ") + strKbits},
  };
  // Each page has its own record in the channel, so the 1024 stored by the last preset on one page
  // does not disturb the next page.
  for (const int32_t nDialog : {412, 413, 414}) {
    CRecordPageWidget* pPage = Page(*pFrame, nDialog);
    ASSERT_NE(pPage, nullptr) << nDialog;
    for (const auto& c : aChannels) {
      Pick(pPage->m_pChannel, c.nChannel);
      // The first preset last: choosing it stores its bit rate.
      for (const int nQuality : {2, 1, 0}) {
        SCOPED_TRACE(testing::Message() << "page " << nDialog << ", channel " << c.nChannel << ", quality " << nQuality);
        Pick(pPage->m_pQuality, nQuality);
        ASSERT_FALSE(pPage->m_pResolutionEdit->isHidden());
        ASSERT_FALSE(pPage->m_pLimitEdit->isHidden());
        EXPECT_EQ(pPage->m_pResolutionEdit->text().toStdString(), c.strResolution.toStdString());
        // The first preset stores 1024 kbit/s when it is chosen; the display follows the store.
        EXPECT_EQ(pPage->m_pLimitEdit->text().toStdString(),
                  (nQuality == 0 ? QStringLiteral("1024 ") + strKbits : c.strLimit).toStdString());
      }
    }
  }
}

// The resource distribution is reached from the custom function page of the dialog, and the
// channels it gives full resources get the high resolutions on the record pages at once.
TEST_F(RecordPageWidgetTest, ResourceDistributionOpensFromItsPageAndTheRecordPagesFollowIt) {
  tagDeviceBlocks stBlocks(8);
  for (CompressChannelStruct& stChannel : stBlocks.stCompress.CompressChannel) {
    stChannel.CompressCapability.ResolutionCap[0] = 0x4 | 0x2;
    stChannel.RecordPara[0].PicQuality = 1;
  }
  // The steps of OpenFrame are repeated here because it would clear VdResMode.Valid.
  stBlocks.stCustom.Record.WorkMode = 1;
  stBlocks.stCustom.VdResMode = {1, 1, 0x1};  // channel 1 alone has full resources
  stBlocks.ScriptInto(fake);
  LeaveLogin(stBlocks);
  NvrConfig::CConfigFrame frame(fake, kUser, "admin");
  frame.SetErrorHandler([this](const std::string& strKey) { vecErrors.push_back(strKey); });
  ASSERT_EQ(frame.LoadAll(), 0);
  frame.Button(2)->click();
  CRecordPageWidget* pBase = Page(frame, 412);
  ASSERT_NE(pBase, nullptr);
  // Picks the channel anew at each call, so the text reflects the mask of that moment.
  const auto resolutionOf = [pBase](int nChannel) {
    Pick(pBase->m_pChannel, nChannel);
    return pBase->m_pResolutionEdit->text().toStdString();
  };
  EXPECT_EQ(resolutionOf(0), "2CIF(704*576)");
  EXPECT_EQ(resolutionOf(1), "CIF(352*288)");

  // Button counts from 0 while the group constant counts from 1.
  frame.Button(NvrConfig::kCustomFunctionGroup - 1)->click();
  auto* pCustom = dynamic_cast<NvrConfig::CCustomFunctionPage*>(frame.PageWidget(370));
  ASSERT_NE(pCustom, nullptr);
  ASSERT_TRUE(pCustom->m_pResourceButton->isVisibleTo(pCustom)) << "the device has the setting";
  std::vector<std::string> vecOpened;
  // The hook answers in place of the modal run. A dialog of another kind is rejected and recorded
  // as "other", so the test fails instead of hanging.
  NvrConfig::SetPageDialogHook([&vecOpened](QDialog& dialog) {
    auto* pResources = dynamic_cast<NvrConfig::CResourceDistributeDialog*>(&dialog);
    vecOpened.emplace_back(pResources != nullptr ? "resources" : "other");
    if (pResources == nullptr) return static_cast<int>(QDialog::Rejected);
    // Ticks the second channel: bit 1 joins the loaded mask 0x1 and gives 0x3.
    pResources->m_apChannels[1]->setChecked(true);
    pResources->accept();
    return dialog.result();
  });
  fake.ClearCalls();
  pCustom->m_pResourceButton->click();
  // The hook outlives this test and refers to the local vecOpened, so it must be removed.
  NvrConfig::SetPageDialogHook({});
  EXPECT_EQ(vecOpened, std::vector<std::string>{"resources"});
  // Accepting the dialog sends the block at once; the frame's save button is not pressed.
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{134});
  EXPECT_EQ(SentBlock<DeviceCustomStruct>(134).VdResMode.ChannelMask, 0x3u);
  EXPECT_EQ(CConfigStore::Instance().m_dwHighResolutionChannelMask, 0x3u);
  frame.Button(2)->click();
  EXPECT_EQ(resolutionOf(1), "2CIF(704*576)");
  // Channel index 2 has a clear bit in 0x3 and stays at CIF.
  EXPECT_EQ(resolutionOf(2), "CIF(352*288)");
  EXPECT_TRUE(vecErrors.empty());
}

}  // namespace
}  // namespace NvrConfigTest
