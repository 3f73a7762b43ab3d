/*
 * Drives the windows of the record, sub-stream and HD network pages as a user would, and checks
 * the controls shown, the messages and the compression or ROI block behind them. The first tests
 * put a single page over the fixture's mirror; the later ones build the whole configuration
 * dialog, which reads the scripted camera into a mirror of its own. Blocks edited after SetUp
 * therefore have to be scripted into the camera again before such a dialog is made. The frame
 * model and the language texts are shared beyond one dialog, so the tests that use them reset them
 * before and after.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <QTimer>

#include <algorithm>
#include <optional>

#include "CAreaDialogs.h"
#include "CCameraConfigDlg.h"
#include "CameraConfigTexts.h"
#include "CameraFixture.h"
#include "CRecordPagesWidgets.h"
#include "CStreamPagesWidgets.h"
#include "ControlUtilities.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// The record pages' windows over a camera whose group 4 is loaded.
class RecordWidgets : public CameraFixture {
 protected:
  // The Qt application has to exist before a widget is made. The compression block is filled
  // before the groups open, so the mirror starts from these values and they do not count as
  // changes.
  void SetUp() override {
    KestoTest::QtApplication();
    ResourceDistributeChannelMask() = -1;
    auto& vecCompress = blocks[eBlock::eCompress];
    // Bits 0, 1, 3, 6 and 15 are set. The base page test meets resolution 1 as the stored value
    // and 15 as the one a preset stores.
    Set32(vecCompress, CompressEntry(0) + CompressChannel::kResolutionCap, 0x804B);
    Set32(vecCompress, CompressEntry(0) + CompressChannel::kDelay, 30);
    // The tests below find the base page on record 0, the manual page on record 1 and the event
    // page on record 2. Equal start values make a write to the wrong record visible.
    for (int32_t t = 0; t < 3; ++t) {
      Set32(vecCompress, StreamRecordAt(0, t) + StreamRecord::kPicQuality, 3);
      Set32(vecCompress, StreamRecordAt(0, t) + StreamRecord::kBitrateType, 1);
      // 3000 is none of the rates in the list, so the pages open on the user-defined entry with
      // its input button shown.
      Set32(vecCompress, StreamRecordAt(0, t) + StreamRecord::kBitrateH, 3000);
      Set32(vecCompress, StreamRecordAt(0, t) + StreamRecord::kResolution, 1);
      Set32(vecCompress, StreamRecordAt(0, t) + StreamRecord::kGovValid, 1);
      Set32(vecCompress, StreamRecordAt(0, t) + StreamRecord::kGov, 25);
    }
    OpenGroups(CameraOfType(112), {1, 4});
  }
  // Reads the working copy of channel 0, that is, the edit in progress and not what the camera
  // last received.
  int32_t Field(int32_t t, std::size_t field) { return Get32(mirror.Working(eBlock::eCompress), StreamRecordAt(0, t) + field); }
  // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so it is emitted
  // by hand. Without it the page would show the new entry but the record would not change.
  static void Choose(QComboBox* pCombo, int nIndex) {
    pCombo->setCurrentIndex(nIndex);
    emit pCombo->activated(nIndex);
  }
  // Filled by the message handlers that the tests install; a test that installs none leaves it
  // empty.
  std::vector<std::string> vecMessages;
};

TEST_F(RecordWidgets, TheBasePageShowsTheRecordAndWritesOnlyOnChoices) {
  CRecordPageWidget page(eRecordPage::eBase, tabs);
  // Filling the controls must not write back, or opening the page would already make the next save
  // send the block.
  EXPECT_FALSE(mirror.Changed(eBlock::eCompress));
  EXPECT_FALSE(page.m_pResolution->isHidden());
  EXPECT_TRUE(page.m_pResolutionShown->isHidden());
  EXPECT_EQ(page.m_pResolution->currentText(), QStringLiteral("D1(704*576)"));
  // Index 8 is the ninth entry, the user-defined one, taken because 3000 matches none of the eight
  // rates before it.
  EXPECT_EQ(page.m_pLimit->currentIndex(), 8);
  EXPECT_FALSE(page.m_pBitrateInput->isHidden());
  EXPECT_EQ(page.m_pGov->text(), QStringLiteral("25"));

  // Preset "high": the displays show the row, the record stores the same row.
  Choose(page.m_pPreset, 0);
  EXPECT_TRUE(page.m_pResolution->isHidden());
  EXPECT_EQ(page.m_pResolutionShown->text(), QStringLiteral("SD1(960*576)"));
  EXPECT_EQ(Field(0, StreamRecord::kResolution), 15);
  EXPECT_EQ(Field(0, StreamRecord::kPicQuality), 0);
  EXPECT_TRUE(page.m_pBitrateInput->isHidden());
  // Back to custom, a limit chosen.
  Choose(page.m_pPreset, 3);
  // The preset has left the record on another bit-rate type, so the same list now offers picture
  // qualities. Type 1 has to be chosen first for an index in it to mean a rate again.
  EXPECT_EQ(page.m_pLimitLabel->text(), QStringLiteral("Picture quality:"));
  Choose(page.m_pBitrateType, 1);
  Choose(page.m_pLimit, 1);
  EXPECT_EQ(Field(0, StreamRecord::kBitrateH), 2048);
  // The edit stays in the base record; the manual record keeps its start value.
  EXPECT_EQ(Field(1, StreamRecord::kBitrateH), 3000);
  // The user-defined entry stays chosen with its button although 2048 has an entry.
  Choose(page.m_pLimit, 8);
  EXPECT_EQ(page.m_pLimit->currentIndex(), 8);
  EXPECT_FALSE(page.m_pBitrateInput->isHidden());
  // Choosing the user-defined entry stores nothing by itself. The rate changes when the dialog
  // behind the button is confirmed.
  EXPECT_EQ(Field(0, StreamRecord::kBitrateH), 2048);
}

// Each bit-rate entry stores the rate that its text shows, on every record page.
TEST_F(RecordWidgets, EveryBitrateEntryStoresTheRateItShows) {
  for (eRecordPage ePage : {eRecordPage::eBase, eRecordPage::eEvent, eRecordPage::eManual}) {
    CRecordPageWidget page(ePage, tabs);
    // The record index comes from a temporary model of the same page type, so the test follows the
    // model's mapping and does not repeat it.
    const int32_t t = CRecordPageModel(ePage, tabs).RecordIndex();
    ASSERT_EQ(page.m_pLimit->count(), 9);
    // The last entry, index 8, is left out because its text holds no rate.
    for (int n = 0; n < 8; ++n) {
      Choose(page.m_pLimit, n);
      const QString strShown = page.m_pLimit->itemText(n);
      EXPECT_TRUE(strShown.endsWith(QStringLiteral(" kbit/s"))) << strShown.toStdString();
      // The number before the first space is the rate: "2048 kbit/s" has to store 2048.
      EXPECT_EQ(Field(t, StreamRecord::kBitrateH), strShown.split(' ').front().toInt())
          << static_cast<int>(ePage) << " entry " << n << ": " << strShown.toStdString();
    }
    EXPECT_EQ(page.m_pLimit->itemText(8), QStringLiteral("User-defined"));
  }
}

// The digits at the start are swapped and the rest is kept as it is, with or without a space after
// the number. A text without leading digits gets the number and a space in front, so an empty text
// with 1024 becomes "1024 " with the space at its end.
TEST(LimitTextOfKbits, ReplacesTheLeadingNumber) {
  const struct {
    const char* pszText;
    int32_t nKbits;
    const char* pszShown;
  } aCases[] = {{"1024 kbit/s", 256, "256 kbit/s"},
                {"2048千比特/秒", 512, "512千比特/秒"},
                {"kbit/s", 768, "768 kbit/s"},
                {"", 1024, "1024 "}};
  for (const auto& stCase : aCases) EXPECT_EQ(LimitTextOfKbits(stCase.pszText, stCase.nKbits), stCase.pszShown);
}

TEST_F(RecordWidgets, TheIFrameIntervalWarnsAsTyped) {
  CRecordPageWidget page(eRecordPage::eBase, tabs);
  // The handler keeps the text and drops the second argument, so the expected lists below hold
  // text names alone.
  page.SetMessageHandler([this](const std::string& strText, const std::string&) { vecMessages.push_back(strText); });
  // The first insert replaces the selection. Without it the digits would join the 25 already in
  // the field.
  page.m_pGov->selectAll();
  // Inserting key by key makes the page judge each intermediate text, which a single setText of
  // "201" would not do.
  for (const char* pszKey : {"2", "0", "1"}) page.m_pGov->insert(QString::fromUtf8(pszKey));  // as typed
  EXPECT_EQ(Field(0, StreamRecord::kGov), 20);  // "2", "20" pass; "201" is refused
  ASSERT_EQ(vecMessages, (std::vector<std::string>{"IDD_RECORD_BASE_PAGE_GOV_ERROR"}));
  // The refused text stays in the field for the user to correct, while the record keeps the last
  // accepted value, 20.
  EXPECT_EQ(page.m_pGov->text(), QStringLiteral("201"));
}

TEST_F(RecordWidgets, TheBitrateDialogStoresOnlyValuesInRange) {
  CRecordPageWidget page(eRecordPage::eEvent, tabs);
  page.SetMessageHandler([this](const std::string& strText, const std::string&) { vecMessages.push_back(strText); });
  // 10241 is one above the upper limit and has to be refused with the dialog still open, so that
  // 9000 can follow in the same run.
  std::vector<const char*> vecTyped = {"10241", "9000"};
  // The runner stands in for the modal loop: it gets the dialog the page has built, works its
  // controls directly and returns the result the page goes by. The cast relies on this button
  // opening a CRecordUserValueDlg.
  page.SetDialogRunner([&](QDialog& dialog) {
    auto& valueDlg = static_cast<CRecordUserValueDlg&>(dialog);
    EXPECT_EQ(valueDlg.m_pValue->text(), QStringLiteral("3000"));
    for (const char* pszTyped : vecTyped) {
      valueDlg.m_pValue->setText(QString::fromUtf8(pszTyped));
      valueDlg.m_pOk->click();
    }
    return dialog.result();
  });
  page.m_pBitrateInput->click();
  EXPECT_EQ(vecMessages, (std::vector<std::string>{"IDS_RECORD_PARAM_ERROR_03"}));
  // The event page writes record 2; the base record beside it keeps 3000.
  EXPECT_EQ(Field(2, StreamRecord::kBitrateH), 9000);
  EXPECT_EQ(Field(0, StreamRecord::kBitrateH), 3000);
}

TEST_F(RecordWidgets, TheDelayDialogAndTheCopyRow) {
  CRecordPageWidget page(eRecordPage::eEvent, tabs);
  page.SetMessageHandler([this](const std::string& strText, const std::string&) { vecMessages.push_back(strText); });
  // Entry 2 of the delay list is the user-defined one and brings up the input button.
  Choose(page.m_pDelay, 2);
  ASSERT_FALSE(page.m_pDelayInput->isHidden());
  page.SetDialogRunner([](QDialog& dialog) {
    auto& valueDlg = static_cast<CRecordUserValueDlg&>(dialog);
    // 9 is refused with one message and 120 is then taken in the same dialog.
    valueDlg.m_pValue->setText(QStringLiteral("9"));
    valueDlg.m_pOk->click();
    valueDlg.m_pValue->setText(QStringLiteral("120"));
    valueDlg.m_pOk->click();
    return dialog.result();
  });
  page.m_pDelayInput->click();
  EXPECT_EQ(vecMessages, (std::vector<std::string>{"IDS_RECORD_PARAM_ERROR_01"}));
  // The delay belongs to the channel's entry and not to a stream record, so Field cannot read it.
  EXPECT_EQ(Get32(mirror.Working(eBlock::eCompress), CompressEntry(0) + CompressChannel::kDelay), 120);
  // Copy the event record over the manual record only.
  Set32(mirror.Working(eBlock::eCompress), StreamRecordAt(0, 2) + StreamRecord::kGov, 99);
  // On the event page, entry 1 of the copy list means the manual record. Its interval must become
  // 99 while the base record keeps 25.
  Choose(page.m_pCopyType, 1);
  page.m_pCopyTypeButton->click();
  EXPECT_EQ(Field(1, StreamRecord::kGov), 99);
  EXPECT_EQ(Field(0, StreamRecord::kGov), 25);
}

TEST_F(RecordWidgets, TheDialogBuildsTheRecordPages) {
  CCameraFrameModel::ResetForTests();
  Set32(blocks[eBlock::eCustom], Custom::kRecordMode, 1);
  // The dialog reads the camera and not the fixture's mirror, so the changed custom block has to
  // be scripted before the dialog is built.
  blocks.ScriptInto(camera);
  CCameraConfigDlg dialog(camera, CameraOfType(112));
  dialog.SetMessageHandler([this](const std::string& strText, const std::string&) { vecMessages.push_back(strText); });
  // Selecting this button comes before the PageWidget calls, which look up the pages of its group.
  dialog.SelectNavButton(3);
  for (int32_t nPageId : {PageId::kRecordBase, PageId::kManualRecord, PageId::kRecordEvent})
    EXPECT_NE(qobject_cast<CRecordPageWidget*>(dialog.PageWidget(nPageId)), nullptr) << nPageId;
  auto* pBase = qobject_cast<CRecordPageWidget*>(dialog.PageWidget(PageId::kRecordBase));
  ASSERT_NE(pBase, nullptr);
  // Record mode on: copy to record type instead of pre-record and delay.
  EXPECT_FALSE(pBase->m_pCopyType->isHidden());
  EXPECT_TRUE(pBase->m_pPreRecord->isHidden());
  // Drops the calls made while the dialog opened, so that the list below holds the save's sends
  // alone.
  camera.ClearCalls();
  // Nothing changed by showing: the save sends no record block.
  dialog.Save();
  // 108 is the command that carries the compression block.
  for (uint32_t dwCommand : camera.SetCommands()) EXPECT_NE(dwCommand, 108u);
  // A real choice is the counterpart to the save before it: now the block has to go out.
  Choose(pBase->m_pStreamType, 1);
  camera.ClearCalls();
  dialog.Save();
  const auto vecCommands = camera.SetCommands();
  EXPECT_NE(std::find(vecCommands.begin(), vecCommands.end(), 108u), vecCommands.end());
  CCameraFrameModel::ResetForTests();
}

// The base page of the configuration dialog opens the ROI area dialog with its set button: the
// areas drawn there reach the channel's ROI record on OK, and Cancel leaves it as it was.
TEST_F(RecordWidgets, TheBasePagesRoiButtonOpensTheAreaDialog) {
  CCameraFrameModel::ResetForTests();
  Set32(blocks[eBlock::eRoi], 0, 1);
  blocks.ScriptInto(camera);
  CCameraConfigDlg dialog(camera, CameraOfType(112));
  dialog.SetMessageHandler([this](const std::string& strText, const std::string&) { vecMessages.push_back(strText); });
  dialog.SelectNavButton(3);
  auto* pBase = qobject_cast<CRecordPageWidget*>(dialog.PageWidget(PageId::kRecordBase));
  ASSERT_NE(pBase, nullptr);
  ASSERT_FALSE(pBase->m_pRoi->isHidden());
  // Mode 3 enables the set button; the mode is found again in the ROI block at the end of the
  // test.
  Choose(pBase->m_pRoi, 3);
  ASSERT_TRUE(pBase->m_pRoiSet->isEnabled());
  // Returns a copy of the first channel's area bytes, so an earlier result can be compared with
  // the block after it has changed.
  const auto fnArea = [&] {
    const auto& vecRoi = dialog.Mirror().Working(eBlock::eRoi);
    return std::vector<uint8_t>(vecRoi.begin() + Roi::kChannels + Roi::kArea,
                                vecRoi.begin() + Roi::kChannels + Roi::kArea + Roi::kAreaSize);
  };
  const std::vector<uint8_t> vecBefore = fnArea();

  // The modal dialog is driven from the event loop it runs.
  const auto fnDrive = [](bool bAccept, std::optional<std::vector<uint8_t>>& optRecord, QString& strTitle) {
    QTimer::singleShot(0, [bAccept, &optRecord, &strTitle] {
      auto* pArea = qobject_cast<CAreaListDlg*>(QApplication::activeModalWidget());
      // With another active window, or none, optRecord stays empty, and the caller's has_value
      // check then reports it.
      if (pArea == nullptr) return;
      strTitle = pArea->windowTitle();
      pArea->Model().LeftDown(10, 10);  // cells (0,0) to (2,1)
      pArea->Model().MouseMove(120, 60);
      pArea->Model().LeftUp(120, 60);
      // Taken before the dialog closes, so the drawn record is known for Cancel as well as for OK.
      optRecord = pArea->Record();
      if (bAccept) {
        pArea->accept();
      } else {
        pArea->reject();
      }
    });
  };
  std::optional<std::vector<uint8_t>> optRecord;
  QString strTitle;
  fnDrive(false, optRecord, strTitle);
  pBase->m_pRoiSet->click();
  ASSERT_TRUE(optRecord.has_value()) << "the ROI dialog was not opened";
  EXPECT_EQ(strTitle, ConfigText("IDD_RECORD_ROI_AREA_DLG"));
  EXPECT_NE(*optRecord, vecBefore);  // the drawn area is in the dialog's record
  EXPECT_EQ(fnArea(), vecBefore);    // Cancel keeps the page's record

  // Emptied so that the next has_value check proves a second opening and not the first one.
  optRecord.reset();
  fnDrive(true, optRecord, strTitle);
  pBase->m_pRoiSet->click();
  ASSERT_TRUE(optRecord.has_value());
  EXPECT_EQ(fnArea(), *optRecord);
  // Storing the area must leave the mode chosen before it in place.
  EXPECT_EQ(Get32(dialog.Mirror().Working(eBlock::eRoi), Roi::kChannels + Roi::kMode), 3);
  EXPECT_TRUE(dialog.Mirror().Changed(eBlock::eRoi));
  CCameraFrameModel::ResetForTests();
}

// The user-defined bit-rate dialogs of the dialog's base and HD network pages say the range they
// take in the session's language: the words of the language file and the numbers apart.
TEST_F(RecordWidgets, TheBitrateDialogsSayTheirRangeInTheSessionsLanguage) {
  const struct {
    const char* pszFolder;
    const char* pszBase;
    const char* pszHdNet;
  } aSessions[] = {
      {"Config_EN", "Range: 128~10240 kbit/s", "Range: 128~5120 kbit/s"},
      {"Config_RU", "Диапазон: 128~10240 кбит/с", "Диапазон: 128~5120 кбит/с"},
  };
  // The line under the value of the dialog a page opens: the label that is not the value's own.
  const auto fnRangeOf = [](QDialog& dialog, QString& strLine) {
    for (QLabel* pLabel : dialog.findChildren<QLabel*>())
      if (pLabel->text().contains(u'~')) strLine = pLabel->text();
    return QDialog::Rejected;
  };
  for (const auto& stSession : aSessions) {
    SCOPED_TRACE(stSession.pszFolder);
    // Texts left over from an earlier session would hide a failed load, so they are dropped first.
    NvrCommon::LanguageDoc::Unload();
    // The object that loads the file is a temporary, so the texts have to outlive it in shared
    // state; that is why Unload is needed at the end.
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(std::string(CAMERACONFIG_LANGUAGE_DIR) + "/" + stSession.pszFolder +
                                                  "/ChinesePRC.xml"));
    // The file and the language setting are both in place before the dialog builds its pages.
    NvrCommon::SetResourceLanguage(NvrCommon::ResourceLanguageOfFolder(stSession.pszFolder));
    CCameraFrameModel::ResetForTests();
    blocks.ScriptInto(camera);
    {
      // The inner block destroys the dialog before the shared frame model is reset.
      CCameraConfigDlg dialog(camera, CameraOfType(113));
      dialog.SelectNavButton(3);
      auto* pBase = qobject_cast<CRecordPageWidget*>(dialog.PageWidget(PageId::kRecordBase));
      auto* pHdNet = qobject_cast<CHdNetPageWidget*>(dialog.PageWidget(PageId::kHdNet));
      ASSERT_NE(pBase, nullptr);
      ASSERT_NE(pHdNet, nullptr);
      QString strBase, strHdNet;
      pBase->SetDialogRunner([&](QDialog& shown) { return fnRangeOf(shown, strBase); });
      pHdNet->SetDialogRunner([&](QDialog& shown) { return fnRangeOf(shown, strHdNet); });
      pBase->m_pBitrateInput->click();
      pHdNet->m_pInput->click();
      EXPECT_EQ(strBase.toStdString(), stSession.pszBase);
      EXPECT_EQ(strHdNet.toStdString(), stSession.pszHdNet);
    }
    CCameraFrameModel::ResetForTests();
  }
  // Both the language setting and the loaded texts are shared, so they are put back for the tests
  // that follow.
  NvrCommon::SetResourceLanguage(0);
  NvrCommon::LanguageDoc::Unload();
}

// The dialog's sub-stream tab of a camera whose sub-stream is off shows its switch (the rates
// hidden); turning it on shows the rates, and the save sends the sub-stream on.
TEST_F(RecordWidgets, TheSubStreamTabShowsItsSwitchAndTheRatesItTurnsOn) {
  CCameraFrameModel::ResetForTests();
  // The same offset serves to prepare the camera's block and to read the block that was sent,
  // since both have one layout.
  const std::size_t enable = CompressEntry(0) + CompressChannel::kSubStream + SubStream::kEnable;
  Set32(blocks[eBlock::eCompress], enable, 0);
  blocks.ScriptInto(camera);
  CCameraConfigDlg dialog(camera, CameraOfType(113));
  // isVisible is true only when the parents are shown too, so the dialog has to be shown and the
  // tab made current.
  dialog.show();
  dialog.SelectNavButton(3);
  QWidget* pSubPage = dialog.PageWidget(PageId::kSubStream);
  ASSERT_NE(pSubPage, nullptr);
  // Steps through the tabs until the page is current, so the test does not depend on the tab
  // order. If no tab matches, the loop ends at the last one and the assertion after it fails.
  for (int nTab = 0; nTab < dialog.TabBar()->count() && dialog.CurrentPage() != pSubPage; ++nTab)
    dialog.TabBar()->setCurrentIndex(nTab);
  ASSERT_EQ(dialog.CurrentPage(), pSubPage);
  auto* pPage = qobject_cast<CSubStreamPageWidget*>(pSubPage);
  ASSERT_NE(pPage, nullptr);
  // Lists the class names of the visible widgets at any depth below the page, which makes a
  // failure readable.
  const auto fnShown = [pPage] {
    QStringList listShown;
    for (QWidget* pWidget : pPage->findChildren<QWidget*>())
      if (pWidget->isVisible()) listShown << pWidget->metaObject()->className();
    return listShown;
  };
  EXPECT_FALSE(fnShown().isEmpty()) << "the sub-stream tab shows nothing";
  ASSERT_TRUE(pPage->m_pSwitch->isVisible());
  ASSERT_TRUE(pPage->m_pSwitch->isEnabled());
  // Index 0 is the switch's off entry, as the camera's enable word is 0.
  EXPECT_EQ(pPage->m_pSwitch->currentIndex(), 0);
  EXPECT_FALSE(pPage->m_pBitrate->isVisible());
  Choose(pPage->m_pSwitch, 1);
  EXPECT_TRUE(pPage->m_pBitrate->isVisible());
  EXPECT_TRUE(pPage->m_pFrameRate->isVisible());
  camera.ClearCalls();
  dialog.Save();
  const auto& vecSets = camera.Sets();
  // Takes the first send with command 108. It searches by command because the save may send other
  // blocks as well.
  const auto it = std::find_if(vecSets.begin(), vecSets.end(), [](const tagSetCall& stSet) { return stSet.dwCommand == 108u; });
  ASSERT_NE(it, vecSets.end()) << "the save sent no compression block";
  EXPECT_EQ(Get32(it->vecData, enable), 1);
  CCameraFrameModel::ResetForTests();
}

// The HD network tab of a camera that reports no HD network resolutions hides the resolution row
// whole, its caption with its list; one that reports them shows both.
TEST_F(RecordWidgets, TheHdNetworkTabShowsTheResolutionCaptionOnlyWithItsList) {
  for (const bool bResolutions : {false, true}) {
    SCOPED_TRACE(bResolutions);
    CCameraFrameModel::ResetForTests();
    // 0 offers no resolution and 0x3 sets the two lowest bits. The word is written in both rounds,
    // so neither depends on the value SetUp left.
    Set32(blocks[eBlock::eCompress], CompressEntry(0) + CompressChannel::kHdNetResolutionCap, bResolutions ? 0x3 : 0);
    blocks.ScriptInto(camera);
    CCameraConfigDlg dialog(camera, CameraOfType(113));
    dialog.show();
    dialog.SelectNavButton(3);
    QWidget* pHdPage = dialog.PageWidget(PageId::kHdNet);
    ASSERT_NE(pHdPage, nullptr);
    for (int nTab = 0; nTab < dialog.TabBar()->count() && dialog.CurrentPage() != pHdPage; ++nTab)
      dialog.TabBar()->setCurrentIndex(nTab);
    ASSERT_EQ(dialog.CurrentPage(), pHdPage);
    auto* pPage = qobject_cast<CHdNetPageWidget*>(pHdPage);
    ASSERT_NE(pPage, nullptr);
    auto* pForm = qobject_cast<QFormLayout*>(pPage->layout());
    ASSERT_NE(pForm, nullptr);
    // The caption is reached through the form layout, which pairs it with its field.
    QWidget* pCaption = pForm->labelForField(pPage->m_pResolution);
    ASSERT_NE(pCaption, nullptr);
    EXPECT_EQ(pPage->m_pResolution->isVisible(), bResolutions);
    // The caption has to follow the list; hiding the list alone would leave a label with nothing
    // beside it.
    EXPECT_EQ(pCaption->isVisible(), bResolutions);
  }
  CCameraFrameModel::ResetForTests();
}

}  // namespace
}  // namespace CameraConfigTest
