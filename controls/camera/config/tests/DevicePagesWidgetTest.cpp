// The device system, server and PTZ pages offscreen over the scripted camera: what the controls
// show, what their edits store, which dialogs their buttons run and what comes back from them.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <fstream>

#include "CDeviceSysPageWidget.h"
#include "CFakeCiu.h"
#include "CPtzPageWidget.h"
#include "CServerPageWidget.h"
#include "CTransferDialogs.h"
#include "CameraFixture.h"
#include "KestoQtTestApplication.h"
#include "PageSupport.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;
namespace NM = NetManagerPage;

class DevicePagesWidgetTest : public CameraFixture {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    auto& vecCustom = blocks[eBlock::eCustom];
    for (std::size_t word : {8, 12, 14, 16}) Set32(vecCustom, 4 * word, 1);
    Set32(blocks[eBlock::eNetManager], NM::kProtocol, 32);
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
  EXPECT_EQ(page.m_pCentrePort->text(), "65535");
  EXPECT_EQ(Get16(mirror.Working(eBlock::eNetManager), NM::kCentrePort), 65535);
  Type(page.m_pSmtp, "smtp.example");
  EXPECT_EQ(GetText(mirror.Working(eBlock::eNetManager), NM::kEmail + NM::kSmtpServer, 256), "smtp.example");
  EXPECT_TRUE(page.m_pTest->isEnabled());
  EXPECT_TRUE(page.m_pPlatform->isEnabled());  // protocol 32

  page.m_pTest->click();
  ASSERT_EQ(ciu.CallsOf("KestoCIU_DeviceControl").size(), 1u);
  EXPECT_EQ(ciu.CallsOf("KestoCIU_DeviceControl")[0].vecArguments[1], 5);
  ASSERT_EQ(view.vecMessages.size(), 1u);
  EXPECT_EQ(view.vecMessages[0], "IDS_SENDEMAIL_TEST|IDS_PROMPT");

  Set32(mirror.Working(eBlock::eCustom), 4 * 8, 0);
  page.Refresh();
  for (QWidget* pControl : std::initializer_list<QWidget*>{page.m_pSmtp, page.m_pAccount, page.m_pPassword, page.m_pTest,
                                                         page.m_pAdvanced})
    EXPECT_FALSE(pControl->isEnabled());
  EXPECT_TRUE(page.m_pCentre->isEnabled());
  EXPECT_TRUE(page.m_pAlarm->isHidden());

  page.m_pProtocol->setCurrentIndex(0);
  EXPECT_EQ(Get32(mirror.Working(eBlock::eNetManager), NM::kProtocol), 0);
  EXPECT_FALSE(page.m_pPlatform->isEnabled());
}

TEST_F(DevicePagesWidgetTest, AdvancedCancelAndPlatformOkReachTheWorkingCopy) {
  OpenGroups(CameraOfType(113), {1, 5});
  CServerPageWidget page(tabs, ciu);
  const std::vector<uint8_t> vecBefore = mirror.Working(eBlock::eNetManager);
  page.m_fnRunDialog = [](QDialog& dialog) {
    auto& advanced = dynamic_cast<CEmailAdvanceDlg&>(dialog);
    advanced.m_pPort->setText("587");
    return static_cast<int>(QDialog::Rejected);
  };
  page.m_pAdvanced->click();
  EXPECT_EQ(mirror.Working(eBlock::eNetManager), vecBefore);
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

  page.m_fnRunDialog = [](QDialog& dialog) {
    auto& gb = dynamic_cast<CGb28181Dlg&>(dialog);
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
  for (const auto& [nType, bShown] : {std::pair{114, false}, std::pair{121, false}, std::pair{113, true}}) {
    tabs.SetDevice(CameraOfType(nType));
    CDeviceSysPageWidget page(tabs, ciu);
    EXPECT_EQ(!page.m_pPtzProtocol->isHidden(), bShown) << nType;
  }
  OpenGroups(CameraOfType(113), {1, 5});
  CDeviceSysPageWidget page(tabs, ciu);
  bAnswer = false;
  page.m_pRestore->click();
  EXPECT_TRUE(ciu.CallsOf("KestoCIU_DeviceControl").empty());
  EXPECT_TRUE(mirror.SnapshotLoaded(eBlock::eNetManager));
  bAnswer = true;
  page.m_pRestore->click();
  ASSERT_EQ(ciu.CallsOf("KestoCIU_DeviceControl").size(), 1u);
  EXPECT_EQ(ciu.CallsOf("KestoCIU_DeviceControl")[0].vecArguments[1], 4);
  EXPECT_FALSE(mirror.SnapshotLoaded(eBlock::eNetManager));
  EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_DEVICE_SYS_TIP3"}));
}

// Browse refuses files that cannot be read or are empty, and paths that do not fit the request;
// Start stays disabled and no transfer is asked for.
TEST_F(DevicePagesWidgetTest, ImportRefusesUnreadableEmptyAndLongFilesAtBrowse) {
  OpenGroups(CameraOfType(113), {1, 5});
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("camimport-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string strEmpty = (folder / "empty.xml").string();
  std::ofstream(strEmpty).close();
  const std::string strGood = (folder / "good.xml").string();
  std::ofstream(strGood) << "<cfg/>";
  CDeviceSysPageWidget page(tabs, ciu);
  std::string strChosen;
  NvrConfig::PagePrompts().fnOpenPath = [&](QWidget*, const QString&) { return QString::fromStdString(strChosen); };
  page.m_fnRunDialog = [&](QDialog& dialog) {
    auto& upload = dynamic_cast<NvrConfig::CUploadDialog&>(dialog);
    for (const std::string& strPath : {(folder / "missing.xml").string(), strEmpty, "/" + std::string(300, 'a') + ".xml"}) {
      strChosen = strPath;
      vecTold.clear();
      upload.OnBrowse();
      EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_DEVICE_SYS_PAGE_FILEUNREADABLE"})) << strPath.substr(0, 40);
      EXPECT_FALSE(upload.m_pStart->isEnabled());
    }
    strChosen = strGood;
    upload.OnBrowse();
    EXPECT_TRUE(upload.m_pStart->isEnabled());
    ciu.QueueResult("KestoCIU_FileUploadConnect", 3);
    vecTold.clear();
    upload.OnStart();
    EXPECT_EQ(vecTold, (std::vector<std::string>{"IDS_DEVICE_SYS_PAGE_IMPORT01"}));
    EXPECT_FALSE(upload.m_pStop->isEnabled());
  };
  page.m_pImport->click();
  const auto vecConnects = ciu.CallsOf("KestoCIU_FileUploadConnect");
  ASSERT_EQ(vecConnects.size(), 1u);
  EXPECT_EQ(vecConnects[0].vecArguments[0], 7);
  std::filesystem::remove_all(folder);
}

TEST_F(DevicePagesWidgetTest, PtzPageRefusesAddress256AndStoresTheIdleAction) {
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
  EXPECT_TRUE(page.m_pSet->isEnabled());
  Type(page.m_pAddress, "256");
  EXPECT_EQ(view.vecMessages.back(), "IDS_CAMERA_PTZ_PAGE_DECODERADDRESS_ERROR_01|IDS_ERROR");
  EXPECT_EQ(page.m_pAddress->text(), "3");
  page.m_fnRunDialog = [](QDialog& dialog) {
    auto& action = dynamic_cast<CPtzActionDlg&>(dialog);
    action.m_pPeriod->setCurrentIndex(3);
    action.m_apTypes[1]->click();
    action.m_apNumbers[1]->setText("5");
    action.OnOk();
    return dialog.result();
  };
  page.m_pSet->click();
  const auto& vecDecoder = mirror.Working(eBlock::eDecoder);
  EXPECT_EQ(Get32(vecDecoder, Decoder::kActions + Decoder::kActionCycle), 1800);
  EXPECT_EQ(Get32(vecDecoder, Decoder::kActions + Decoder::kActionType), 1);
  EXPECT_EQ(Get32(vecDecoder, Decoder::kActions + Decoder::kActionIndex), 4);
  page.m_pIdle->setCurrentIndex(1);
  EXPECT_FALSE(page.m_pSet->isEnabled());
  EXPECT_EQ(Get32(vecDecoder, Decoder::kActions + Decoder::kActionUseable), 0);
}

}  // namespace
}  // namespace CameraConfigTest
