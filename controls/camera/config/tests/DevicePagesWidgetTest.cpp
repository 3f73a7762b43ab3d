// The device system, server and PTZ pages offscreen over the scripted camera: what the controls
// show, what their edits store, which dialogs their buttons run and what comes back from them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "CCameraConfigDlg.h"
#include "CDeviceSysPageWidget.h"
#include "CFakeCiu.h"
#include "CPtzPageWidget.h"
#include "CPtzProtocolDialog.h"
#include "CServerPageWidget.h"
#include "CTransferDialogs.h"
#include "CameraFixture.h"
#include "KestoQtTestApplication.h"
#include "PageSupport.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;
namespace NM = NetManagerPage;

// Tests here change the scripted blocks first and then call OpenGroups, which hands them to the
// camera and loads the mirror. After that call a change to blocks no longer reaches the pages; it
// has to go into mirror.Working, followed by a refresh of the page. Prompts and dialogs are
// replaced by functions, so no modal window waits for a user.
class DevicePagesWidgetTest : public CameraFixture {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is constructed.
    KestoTest::QtApplication();
    auto& vecCustom = blocks[eBlock::eCustom];
    // The switches are 32-bit words, so word 8 lies at byte 32. These four enable the email,
    // centre, alarm and NTP groups of the server page; with one of them at 0 that group would be
    // disabled from the start.
    for (std::size_t word : {8, 12, 14, 16}) Set32(vecCustom, 4 * word, 1);
    Set32(blocks[eBlock::eNetManager], NM::kProtocol, 32);
    // The prompts are shared beyond this fixture and the functions put here capture it. TearDown
    // has to reset them, or a later test could call into a fixture that is gone.
    auto& prompts = NvrConfig::PagePrompts();
    prompts.fnAsk = [this](QWidget*, const char* pszKey) {
      vecAsked.push_back(pszKey);
      return bAnswer;
    };
    prompts.fnTell = [this](QWidget*, const char* pszKey) { vecTold.push_back(pszKey); };
    prompts.fnTellText = [this](QWidget*, const QString& strText) { vecTold.push_back(strText.toStdString()); };
  }
  void TearDown() override { NvrConfig::ResetPagePrompts(); }
  static void Type(QLineEdit* pEdit, const QString& strText) {
    // As typing does: the text, then the user's edit signal.
    pEdit->setText(strText);
    // setText alone emits textChanged but not textEdited, so a page listening for user edits would
    // miss the new text.
    emit pEdit->textEdited(strText);
  }
  NCL::CFakeCiu ciu;
  std::vector<std::string> vecAsked, vecTold;
  bool bAnswer = true;
};

TEST_F(DevicePagesWidgetTest, ServerPageClampsPortsAndFollowsTheEmailSwitch) {
  OpenGroups(CameraOfType(113), {1, 5});
  CServerPageWidget page(tabs, ciu);
  Type(page.m_pCentrePort, "70000");
  // The port is clamped, not refused: 70000 becomes 65535, the largest 16-bit value, both in the
  // edit and in the block.
  EXPECT_EQ(page.m_pCentrePort->text(), "65535");
  EXPECT_EQ(Get16(mirror.Working(eBlock::eNetManager), NM::kCentrePort), 65535);
  Type(page.m_pSmtp, "smtp.example");
  EXPECT_EQ(GetText(mirror.Working(eBlock::eNetManager), NM::kEmail + NM::kSmtpServer, 256), "smtp.example");
  EXPECT_TRUE(page.m_pTest->isEnabled());
  EXPECT_TRUE(page.m_pPlatform->isEnabled());  // protocol 32

  page.m_pTest->click();
  ASSERT_EQ(ciu.CallsOf("KestoCIU_DeviceControl").size(), 1u);
  // The test button goes to the device as control command 5, and the view then gets a prompt, not
  // an error.
  EXPECT_EQ(ciu.CallsOf("KestoCIU_DeviceControl")[0].vecArguments[1], 5);
  ASSERT_EQ(view.vecMessages.size(), 1u);
  EXPECT_EQ(view.vecMessages[0], "IDS_SENDEMAIL_TEST|IDS_PROMPT");

  // The switch is turned off behind the page's back, so the controls follow only after Refresh.
  // Word 8 governs the email controls alone; the centre group stays enabled.
  Set32(mirror.Working(eBlock::eCustom), 4 * 8, 0);
  page.Refresh();
  for (QWidget* pControl : std::initializer_list<QWidget*>{page.m_pSmtp, page.m_pAccount, page.m_pPassword, page.m_pTest,
                                                         page.m_pAdvanced})
    EXPECT_FALSE(pControl->isEnabled());
  EXPECT_TRUE(page.m_pCentre->isEnabled());
  // isHidden asks for the control's own hidden state. The page is never shown here, so isVisible
  // would be false for each control and prove nothing.
  EXPECT_TRUE(page.m_pAlarm->isHidden());

  // The change of row emits the combo box's signal as a user's choice would. Protocol 0 has no
  // platform dialog to open, so its button goes off.
  page.m_pProtocol->setCurrentIndex(0);
  EXPECT_EQ(Get32(mirror.Working(eBlock::eNetManager), NM::kProtocol), 0);
  EXPECT_FALSE(page.m_pPlatform->isEnabled());
}

TEST_F(DevicePagesWidgetTest, AdvancedCancelAndPlatformOkReachTheWorkingCopy) {
  OpenGroups(CameraOfType(113), {1, 5});
  CServerPageWidget page(tabs, ciu);
  // A copy, not a reference: the later comparison covers the whole block byte for byte.
  const std::vector<uint8_t> vecBefore = mirror.Working(eBlock::eNetManager);
  // Stands in for running the dialog: the function fills in the controls and its return value is
  // the dialog's result. The cast to a reference throws if the button opened a different dialog,
  // so the type is checked as well.
  page.m_fnRunDialog = [](QDialog& dialog) {
    auto& advanced = dynamic_cast<CEmailAdvanceDlg&>(dialog);
    advanced.m_pPort->setText("587");
    return static_cast<int>(QDialog::Rejected);
  };
  page.m_pAdvanced->click();
  // The port typed before the cancel stayed in the dialog's own edit; the block is written only
  // after an accepted result.
  EXPECT_EQ(mirror.Working(eBlock::eNetManager), vecBefore);
  // The same edit again, now confirmed. OnOk sets the result that is returned, and the page takes
  // it as acceptance.
  page.m_fnRunDialog = [](QDialog& dialog) {
    auto& advanced = dynamic_cast<CEmailAdvanceDlg&>(dialog);
    advanced.m_pPort->setText("587");
    advanced.m_pAuth->setCurrentIndex(1);
    advanced.OnOk();
    return dialog.result();
  };
  page.m_pAdvanced->click();
  EXPECT_EQ(Get16(mirror.Working(eBlock::eNetManager), NM::kEmail + NM::kSmtpPort), 587);
  EXPECT_EQ(Get32(mirror.Working(eBlock::eNetManager), NM::kEmail + NM::kAuthType), 1);

  // Which dialog the platform button opens depends on the chosen protocol: 32, set in SetUp, gives
  // the GB28181 dialog, and row 1 further down gives the Vedo dialog.
  page.m_fnRunDialog = [](QDialog& dialog) {
    auto& gb = dynamic_cast<CGb28181Dlg&>(dialog);
    // The first edit holds a secret and must not show its text.
    EXPECT_EQ(gb.m_apEdits[0]->echoMode(), QLineEdit::Password);
    gb.m_apEdits[1]->setText("34020000001320000009");
    gb.OnOk();
    return dialog.result();
  };
  page.m_pPlatform->click();
  EXPECT_EQ(GetText(mirror.Working(eBlock::eGB28181), Gb28181::kDeviceId + 4, 32), "34020000001320000009");

  page.m_pProtocol->setCurrentIndex(1);
  page.m_fnRunDialog = [this](QDialog& dialog) {
    auto& vedo = dynamic_cast<CVedoDlg&>(dialog);
    vedo.m_pPort->setText("70000");
    vedo.OnOk();  // refused: the dialog stays open
    // A QDialog that has not been finished reports 0, which is Rejected, so this shows that OnOk
    // did not accept the port. The second try in the same dialog then succeeds with 7001.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(view.vecMessages.back(), "IDS_VEDO_PORT_RANGE|IDS_ERROR");
    vedo.m_pPort->setText("7001");
    vedo.OnOk();
    return dialog.result();
  };
  page.m_pPlatform->click();
  EXPECT_EQ(Get32(mirror.Working(eBlock::eVedo), Vedo::kHostPort), 7001);
}

TEST_F(DevicePagesWidgetTest, DeviceSysPageHidesPtzProtocolsAndRestoresOnlyAfterOk) {
  // Each camera type gets a page of its own, built after SetDevice, so nothing carries over from
  // the type before.
  for (const auto& [nType, bShown] : {std::pair{114, false}, std::pair{121, false}, std::pair{113, true}}) {
    tabs.SetDevice(CameraOfType(nType));
    CDeviceSysPageWidget page(tabs, ciu);
    EXPECT_EQ(!page.m_pPtzProtocol->isHidden(), bShown) << nType;
  }
  OpenGroups(CameraOfType(113), {1, 5});
  CDeviceSysPageWidget page(tabs, ciu);
  // The prompt function reads bAnswer when it is called, so the same page can first be refused and
  // then confirmed. A refusal must leave both the device and the mirror's snapshot untouched.
  bAnswer = false;
  page.m_pRestore->click();
  EXPECT_TRUE(ciu.CallsOf("KestoCIU_DeviceControl").empty());
  EXPECT_TRUE(mirror.SnapshotLoaded(eBlock::eNetManager));
  bAnswer = true;
  page.m_pRestore->click();
  ASSERT_EQ(ciu.CallsOf("KestoCIU_DeviceControl").size(), 1u);
  EXPECT_EQ(ciu.CallsOf("KestoCIU_DeviceControl")[0].vecArguments[1], 4);
  // After a restore the settings held in the mirror no longer describe the device, so the snapshot
  // is dropped and not kept for comparison.
  EXPECT_FALSE(mirror.SnapshotLoaded(eBlock::eNetManager));
  EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_DEVICE_SYS_TIP3"}));
}

// Browse refuses files that cannot be read or are empty, and paths that do not fit the request;
// Start stays disabled and no transfer is asked for.
TEST_F(DevicePagesWidgetTest, ImportRefusesUnreadableEmptyAndLongFilesAtBrowse) {
  OpenGroups(CameraOfType(113), {1, 5});
  // The process id keeps test runs that share the temp directory out of each other's files.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("camimport-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string strEmpty = (folder / "empty.xml").string();
  std::ofstream(strEmpty).close();
  const std::string strGood = (folder / "good.xml").string();
  std::ofstream(strGood) << "<cfg/>";
  CDeviceSysPageWidget page(tabs, ciu);
  std::string strChosen;
  // Captures strChosen by reference, so the browse prompt answers whatever path the test put there
  // last.
  NvrConfig::PagePrompts().fnOpenPath = [&](QWidget*, const QString&) { return QString::fromStdString(strChosen); };
  page.m_fnRunDialog = [&](QDialog& dialog) {
    auto& upload = dynamic_cast<NvrConfig::CUploadDialog&>(dialog);
    // The third path is 1 + 300 + 4 = 305 characters long. All three cases give the same message
    // and leave Start disabled.
    for (const std::string& strPath : {(folder / "missing.xml").string(), strEmpty, "/" + std::string(300, 'a') + ".xml"}) {
      strChosen = strPath;
      // Cleared on each pass, so the comparison sees only the message of this path.
      vecTold.clear();
      upload.OnBrowse();
      EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_DEVICE_SYS_PAGE_FILEUNREADABLE"})) << strPath.substr(0, 40);
      EXPECT_FALSE(upload.m_pStart->isEnabled());
    }
    strChosen = strGood;
    upload.OnBrowse();
    EXPECT_TRUE(upload.m_pStart->isEnabled());
    // The connection is made to fail, which must be reported and must leave Stop disabled, since
    // no transfer is running.
    ciu.QueueResult("KestoCIU_FileUploadConnect", 3);
    vecTold.clear();
    upload.OnStart();
    EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_DEVICE_SYS_PAGE_IMPORT01"}));
    EXPECT_FALSE(upload.m_pStop->isEnabled());
  };
  page.m_pImport->click();
  const auto vecConnects = ciu.CallsOf("KestoCIU_FileUploadConnect");
  // Only the start with the good file reached the device; the three refused paths caused no
  // request.
  ASSERT_EQ(vecConnects.size(), 1u);
  EXPECT_EQ(vecConnects[0].vecArguments[0], 7);
  std::filesystem::remove_all(folder);
}

TEST_F(DevicePagesWidgetTest, PtzPageRefusesAddress256AndStoresTheIdleAction) {
  // Must come before OpenGroups, which copies the blocks into the camera: one protocol in the
  // table, address 3 on the first channel and an idle action that is switched on.
  auto& vecTable = blocks[eBlock::ePtzProtocols];
  Set32(vecTable, PtzProtocol::kCount, 1);
  Set32(vecTable, PtzProtocol::kEntries, 1);
  SetText(vecTable, PtzProtocol::kEntries + PtzProtocol::kName, 48, "PELCO-D");
  Set32(blocks[eBlock::eDecoder], Decoder::kChannels + Decoder::kAddress, 3);
  Set32(blocks[eBlock::eDecoder], Decoder::kActions, 1);
  Set32(blocks[eBlock::eDecoder], Decoder::kActions + Decoder::kActionUseable, 1);
  OpenGroups(CameraOfType(kTypePtzCamera), {2});
  CPtzPageWidget page(tabs);
  ASSERT_EQ(page.m_pProtocol->count(), 1);
  EXPECT_EQ(page.m_pAddress->text(), "3");
  EXPECT_TRUE(page.m_pChannel->isHidden());
  // The button for the idle action is enabled because the action is marked useable.
  EXPECT_TRUE(page.m_pSet->isEnabled());
  Type(page.m_pAddress, "256");
  EXPECT_EQ(view.vecMessages.back(), "IDS_CAMERA_PTZ_PAGE_DECODERADDRESS_ERROR_01|IDS_ERROR");
  // 256 is over the limit and is not clamped as the ports are: the edit returns to the stored 3.
  EXPECT_EQ(page.m_pAddress->text(), "3");
  page.m_fnRunDialog = [](QDialog& dialog) {
    auto& action = dynamic_cast<CPtzActionDlg&>(dialog);
    // Row 3 of the period list is stored as 1800. The number is typed counted from 1 and stored
    // counted from 0, so "5" becomes 4.
    action.m_pPeriod->setCurrentIndex(3);
    action.m_apTypes[1]->click();
    action.m_apNumbers[1]->setText("5");
    action.OnOk();
    return dialog.result();
  };
  page.m_pSet->click();
  // A reference, so the check after the idle list changes sees the new state of the block.
  const auto& vecDecoder = mirror.Working(eBlock::eDecoder);
  EXPECT_EQ(Get32(vecDecoder, Decoder::kActions + Decoder::kActionCycle), 1800);
  EXPECT_EQ(Get32(vecDecoder, Decoder::kActions + Decoder::kActionType), 1);
  EXPECT_EQ(Get32(vecDecoder, Decoder::kActions + Decoder::kActionIndex), 4);
  // Row 1 turns the idle action off: the useable word becomes 0 and its button is disabled.
  page.m_pIdle->setCurrentIndex(1);
  EXPECT_FALSE(page.m_pSet->isEnabled());
  EXPECT_EQ(Get32(vecDecoder, Decoder::kActions + Decoder::kActionUseable), 0);
}

// The PTZ protocol dialog on the camera's table: the folder's libraries by the exact "lib" and
// "so" rules, a device protocol installed by block 114 and a library by a kind-2 upload; each
// change the camera took is the mirror's working copy and snapshot.
TEST_F(DevicePagesWidgetTest, PtzProtocolsInstallIntoTheCamerasTable) {
  // Byte offset of the table's entry i.
  const auto entry = [](int32_t i) { return PtzProtocol::kEntries + PtzProtocol::kEntrySize * i; };
  auto& vecTable = blocks[eBlock::ePtzProtocols];
  Set32(vecTable, PtzProtocol::kCount, 2);
  for (int32_t i = 0; i < 2; ++i) {
    Set32(vecTable, entry(i) + PtzProtocol::kValid, 1);
    // Both entries are valid but only the first is useable. So "PELCO-D" is listed as installed,
    // while "libzzz" is offered as available although no file of that name exists in the folder.
    Set32(vecTable, entry(i) + PtzProtocol::kUseable, i == 0 ? 1 : 0);
    Set32(vecTable, entry(i) + 8, 1);
    SetText(vecTable, entry(i) + PtzProtocol::kName, 48, i == 0 ? "PELCO-D" : "libzzz");
  }
  OpenGroups(CameraOfType(113), {1, 5});
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("camptz-" + std::to_string(::getpid()));
  // A folder left over from an earlier run with the same process id would add files to the list.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Only libabc.so fits: abc.so lacks the prefix, libabc.txt has the wrong ending, and libdef.SO
  // fails because case counts. The empty libempty.so made next is not offered either.
  for (const char* pszName : {"libabc.so", "abc.so", "libabc.txt", "libdef.SO"}) std::ofstream(folder / pszName) << "elf";
  std::ofstream(folder / "libempty.so").close();
  NvrConfig::PagePrompts().fnFolder = [&](QWidget*) { return QString::fromStdString(folder.string()); };
  // The table the camera reports after the library went up.
  std::vector<uint8_t> vecAfter = mirror.Working(eBlock::ePtzProtocols);
  // Three entries now: "libzzz" has become useable and "libabc" is new. The dialog gets this table
  // when it asks for block 113 through the fake library, not through the scripted camera.
  Set32(vecAfter, PtzProtocol::kCount, 3);
  Set32(vecAfter, entry(1) + PtzProtocol::kUseable, 1);
  Set32(vecAfter, entry(2) + PtzProtocol::kValid, 1);
  Set32(vecAfter, entry(2) + PtzProtocol::kUseable, 1);
  SetText(vecAfter, entry(2) + PtzProtocol::kName, 48, "libabc");
  ciu.SetConfigBlock(113, kWholeBlock, vecAfter.data(), vecAfter.size());

  CDeviceSysPageWidget page(tabs, ciu);
  page.m_fnRunDialog = [&](QDialog& dialog) {
    auto& ptz = dynamic_cast<NvrConfig::CPtzProtocolDialog&>(dialog);
    // A failed ASSERT inside the lambda leaves only the lambda; the checks after the click still
    // run.
    ASSERT_EQ(ptz.m_pInstalled->count(), 1);
    ptz.OnChooseFolder();
    ASSERT_EQ(ptz.m_pAvailable->count(), 2);
    EXPECT_EQ(ptz.m_pAvailable->item(0)->text(), "libzzz");
    EXPECT_EQ(ptz.m_pAvailable->item(1)->text(), "libabc");
    // Row 0 is "libzzz", which the device already has, so adding it only switches its entry on and
    // needs no upload.
    ptz.m_pAvailable->setCurrentRow(0);
    ptz.OnAddProtocol();
    EXPECT_EQ(Get32(mirror.Working(eBlock::ePtzProtocols), entry(1) + PtzProtocol::kUseable), 1);
    // The working copy and the snapshot moved together. If only the working copy had, a later save
    // would see a difference and send the table again.
    EXPECT_FALSE(mirror.Changed(eBlock::ePtzProtocols));
    // "libzzz" has left the list, so row 0 is now "libabc". This one comes from the folder and has
    // to be uploaded.
    ptz.m_pAvailable->setCurrentRow(0);
    ASSERT_EQ(ptz.m_pAvailable->currentItem()->text(), "libabc");
    ptz.OnAddProtocol();
    const auto vecConnects = ciu.CallsOf("KestoCIU_FileUploadConnect");
    ASSERT_EQ(vecConnects.size(), 1u);
    FileUploadPara stPara{};
    // The fake keeps the request as raw bytes; copying them into the structure avoids reading it
    // through a pointer of the wrong type or alignment.
    std::memcpy(&stPara, vecConnects[0].vecRecord.data(), sizeof stPara);
    EXPECT_EQ(stPara.m_dwFileUse, 2u);
    EXPECT_STREQ(stPara.m_szRemoteFileName, "libabc.so");
    EXPECT_EQ(std::string(stPara.m_szLocalPath), (folder / "libabc.so").string());
    // The upload's handle is taken from the recorded callback registration, so the event is
    // delivered for this very transfer.
    const int32_t hUpload = static_cast<int32_t>(ciu.CallsOf("KestoCIU_FileUploadCB").at(0).vecArguments.at(0));
    ciu.DeliverFileUpload(hUpload, 3, 5);
    // The list grows only while Qt events are processed, so the loop pumps them until the third
    // entry appears. The deadline turns a missing update into a failed check instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ptz.m_pInstalled->count() < 3 && std::chrono::steady_clock::now() < deadline)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ptz.m_pInstalled->count(), 3);
  };
  page.m_pPtzProtocol->click();
  // Compared as a whole: the mirror holds exactly the table the device reported, not one patched
  // together locally.
  EXPECT_EQ(mirror.Working(eBlock::ePtzProtocols), vecAfter);
  EXPECT_FALSE(mirror.Changed(eBlock::ePtzProtocols));
  EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_DEVICE_SYS_PAGE_PTZ06", "IDS_DEVICE_SYS_PAGE_PTZUP01"}));
  std::filesystem::remove_all(folder);
}

// The dialog's refresh messages after a function switch changed reach the server page, which
// enables its groups anew.
TEST_F(DevicePagesWidgetTest, FunctionSwitchMessagesReloadTheServerPage) {
  // The dialog builds its own mirror and tabs, so the blocks go straight into the camera and
  // OpenGroups, which fills the fixture's mirror, is not used.
  blocks.ScriptInto(camera);
  CCameraConfigDlg dialog(camera, CameraOfType(113));
  // Swallows the dialog's messages, so no message box can stop the test.
  dialog.SetMessageHandler([](const std::string&, const std::string&) {});
  dialog.SelectNavButton(4);
  auto* pServer = dynamic_cast<CServerPageWidget*>(dialog.PageWidget(PageId::kServer));
  ASSERT_NE(pServer, nullptr);
  // The page reads the dialog's own mirror; the function page would have changed these words.
  auto& vecCustom = const_cast<CCameraTabModel&>(dialog.Tabs()).Mirror().Working(eBlock::eCustom);
  struct tagCase {
    uint32_t dwMessage;
    std::size_t word;
    QWidget* pControl;
  };
  // Each refresh message is paired with the switch word it stands for and one control of the group
  // that depends on it.
  for (const tagCase& stCase : {tagCase{20005, 12, pServer->m_pCentre}, tagCase{20007, 14, pServer->m_pAlarm},
                                tagCase{20008, 16, pServer->m_pNtp}, tagCase{20009, 8, pServer->m_pSmtp}}) {
    // Names the message in a failure, since the checks in the loop are the same for all four.
    SCOPED_TRACE(stCase.dwMessage);
    ASSERT_TRUE(stCase.pControl->isEnabled());
    Set32(vecCustom, 4 * stCase.word, 0);
    dialog.PostRefresh(stCase.dwMessage);
    EXPECT_FALSE(stCase.pControl->isEnabled());
    // Tried in both directions. Setting the word back also leaves the page fully enabled for the
    // next case.
    Set32(vecCustom, 4 * stCase.word, 1);
    dialog.PostRefresh(stCase.dwMessage);
    EXPECT_TRUE(stCase.pControl->isEnabled());
  }
}

// An added protocol whose name could leave the protocol folder is never downloaded.
TEST_F(DevicePagesWidgetTest, PtzProtocolNamesThatLeaveTheFolderAreNotSaved) {
  auto& vecTable = blocks[eBlock::ePtzProtocols];
  Set32(vecTable, PtzProtocol::kCount, 2);
  // One name climbs out of the folder with "..", the other is an absolute path, which would
  // replace the folder when the two are joined.
  const char* apszNames[2] = {"../evil", "/etc/evil"};
  for (int32_t i = 0; i < 2; ++i) {
    const std::size_t entry = PtzProtocol::kEntries + PtzProtocol::kEntrySize * i;
    Set32(vecTable, entry + PtzProtocol::kValid, 1);
    Set32(vecTable, entry + PtzProtocol::kUseable, 1);
    SetText(vecTable, entry + PtzProtocol::kName, 48, apszNames[i]);
  }
  OpenGroups(CameraOfType(113), {1, 5});
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("camptzevil-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  NvrConfig::PagePrompts().fnFolder = [&](QWidget*) { return QString::fromStdString(folder.string()); };
  CDeviceSysPageWidget page(tabs, ciu);
  page.m_fnRunDialog = [&](QDialog& dialog) {
    auto& ptz = dynamic_cast<NvrConfig::CPtzProtocolDialog&>(dialog);
    ptz.OnChooseFolder();
    // A refused removal leaves its entry in the list, so row 1 is still the second name on the
    // next pass.
    for (int nRow = 0; nRow < 2; ++nRow) {
      ptz.m_pInstalled->setCurrentRow(nRow);
      ptz.OnRemoveProtocol();
    }
  };
  page.m_pPtzProtocol->click();
  EXPECT_TRUE(ciu.CallsOf("KestoCIU_FileDownloadConnect").empty());
  // The refusal stops the whole removal: nothing is downloaded and the changed table is not sent
  // either, so the camera keeps both entries.
  EXPECT_TRUE(ciu.CallsOf("KestoCIU_SetConfig").empty());
  EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_DEVICE_SYS_PAGE_PTZ01", "IDS_DEVICE_SYS_PAGE_PTZ01"}));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace CameraConfigTest
