/*
 * Checks how PTZ protocols are listed, switched on and off, and moved as library files between a
 * local folder and the fake unit. The first fixture makes a temporary folder and loads four
 * protocol entries into the store. The model tests then scan that folder, build library names and
 * paths, and send single entries. The dialog fixture builds on it and replaces the prompts, so
 * that messages are recorded and the folder choice returns the temporary folder. The dialog test
 * runs as one sequence in which each step relies on the rows left by the step before.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "CPtzProtocolDialog.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "KestoQtTestApplication.h"
#include "PageSupport.h"
#include "PtzProtocols.h"

namespace NvrConfigTest {
namespace {

namespace fs = std::filesystem;
using NvrConfig::CConfigStore;

class PtzProtocolsTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    // The process id and the test's name keep the folders apart when tests run side by side.
    m_folder = fs::temp_directory_path() /
               ("nvrptz-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_folder);
    tagDeviceBlocks stBlocks(4);
    PTZProCfgStruct& stPtz = stBlocks.stPtz;
    stPtz.PtzCount = 4;
    // One entry for each case: a device protocol in use, one switched off, an added protocol with
    // a plain library name, and an added one whose name would climb out of the folder.
    const struct { const char* pszName; int32_t nUseable, nSystem; } aEntries[4] = {
        {"PELCO-D", 1, 1}, {"PELCO-P", 0, 1}, {"libvendor", 1, 0}, {"../../etc/x", 1, 0}};
    for (int i = 0; i < 4; ++i) {
      stPtz.PTZPro[i].Valid = 1;
      stPtz.PTZPro[i].Useable = aEntries[i].nUseable;
      stPtz.PTZPro[i].System = aEntries[i].nSystem;
      std::strcpy(stPtz.PTZPro[i].PTZName, aEntries[i].pszName);
    }
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on an
    // unloaded store.
    ASSERT_EQ(Load(stBlocks), 0);
  }
  void TearDown() override {
    fs::remove_all(m_folder);
    ConfigFixture::TearDown();
  }
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the next line scans the folder.
  void Write(const char* pszName, const std::string& strBytes) { std::ofstream(m_folder / pszName) << strBytes; }
  fs::path m_folder;
};

TEST_F(PtzProtocolsTest, FolderLibrariesAndNames) {
  Write("libabc.so", "elf");
  Write("abc.so", "elf");
  Write("libabc.txt", "elf");
  Write("libabc", "elf");
  Write("libempty.so", "");
  Write("libPELCO-D.so", "elf");   // no listed protocol begins with libPELCO-D
  Write("libpel.so", "elf");       // the folder's own libPELCO-D, listed before it, begins with it: hidden
  Write("libVEN.so", "elf");       // libvendor begins with it, in another case: hidden
  Write("libvendorx.so", "elf");   // longer than the listed one: listed
  fs::create_directories(m_folder / "libdir.so");
  // Left out are names without the lib prefix or the .so ending, the empty file, and the folder
  // that is named like a library. The ending is cut off and the case is kept.
  EXPECT_EQ(NvrConfig::ScanProtocolFolder(m_folder.string()),
            (std::set<std::string>{"libPELCO-D", "libVEN", "libabc", "libpel", "libvendorx"}));

  NvrConfig::CPtzProtocols model;
  // Useable entries count as installed, which leaves PELCO-P as the one available. The two with
  // System 0 count as added.
  EXPECT_EQ(model.Installed().size(), 3u);
  ASSERT_EQ(model.Available().size(), 1u);
  EXPECT_EQ(model.AddedProtocols(), 2);
  model.SetFolder(m_folder.string());
  std::vector<std::string> vecNames;
  for (const auto& stItem : model.Available()) vecNames.push_back(stItem.strName);
  // libPELCO-D is not hidden: the protocol is named PELCO-D, not libPELCO-D.
  EXPECT_EQ(vecNames, (std::vector<std::string>{"PELCO-P", "libPELCO-D", "libabc", "libvendorx"}));
  EXPECT_EQ(model.Available()[2].dwData, NvrConfig::kLocalLibrary);
  // Another folder takes the first one's libraries away.
  model.SetFolder((m_folder / "libdir.so").string());
  EXPECT_EQ(model.Available().size(), 1u);

  struct tagName {
    const char* pszProtocol;
    const char* pszLibrary;
  };
  // An existing lib prefix is not doubled, so both spellings of vendor name one file. A name that
  // is empty, holds a separator or a control character, or is just dots gives no file name at all.
  for (const tagName& stCase : {tagName{"vendor", "libvendor.so"}, tagName{"libvendor", "libvendor.so"},
                                tagName{"../../etc/x", ""}, tagName{"a/b", ""}, tagName{"..", ""}, tagName{"", ""},
                                tagName{"bad\x01name", ""}})
    EXPECT_EQ(NvrConfig::ProtocolLibraryName(stCase.pszProtocol), stCase.pszLibrary) << stCase.pszProtocol;
  // A download never overwrites a file of the folder.
  model.SetFolder(m_folder.string());
  EXPECT_EQ(model.DownloadPath("abc", nullptr), "");  // libabc.so is there
  std::string strLibrary;
  EXPECT_EQ(model.DownloadPath("vendor", &strLibrary), (m_folder / "libvendor.so").string());
  EXPECT_EQ(strLibrary, "libvendor.so");
  EXPECT_EQ(model.DownloadPath("../../etc/x", nullptr), "");
}

TEST_F(PtzProtocolsTest, SwitchesCarryOneEntry) {
  NvrConfig::CPtzProtocols model;
  fake.QueueResult("KestoCIU_SetConfig", 20);
  EXPECT_FALSE(model.SwitchEntry(fake, kUser, 1, true));
  // The store changes only after the unit has accepted, so a refusal leaves the entry switched
  // off.
  EXPECT_EQ(CConfigStore::Instance().m_stPtzProtocols.stWorking.PTZPro[1].Useable, 0);
  ASSERT_TRUE(model.SwitchEntry(fake, kUser, 1, true));
  const PTZProCfgStruct stSent = SentBlock<PTZProCfgStruct>(114);
  EXPECT_EQ(stSent.PTZPro[1].Useable, 1);
  EXPECT_EQ(stSent.PTZPro[1].Valid, 1u);
  EXPECT_EQ(stSent.PTZPro[0].Valid + stSent.PTZPro[2].Valid + stSent.PTZPro[3].Valid, 0u);
  const PTZProCfgStruct& stWorking = CConfigStore::Instance().m_stPtzProtocols.stWorking;
  EXPECT_EQ(stWorking.PTZPro[1].Useable, 1);
  // The marks of the other entries are cleared in the block that is sent, not in the working copy,
  // which keeps them all valid.
  EXPECT_EQ(stWorking.PTZPro[0].Valid, 1u);
  EXPECT_EQ(model.Installed().back().strName, "PELCO-P");
  EXPECT_FALSE(model.SwitchEntry(fake, kUser, 4, true));  // past the count
}

// Runs the real dialog with its prompts replaced. Message keys and free texts go into one list in
// order, so back() is the latest message.
class PtzDialogTest : public PtzProtocolsTest {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    PtzProtocolsTest::SetUp();
    NvrConfig::tagPagePrompts& stPrompts = NvrConfig::PagePrompts();
    stPrompts.fnTell = [this](QWidget*, const char* pszKey) { vecTold.emplace_back(pszKey); };
    stPrompts.fnTellText = [this](QWidget*, const QString& strText) { vecTold.push_back(strText.toStdString()); };
    stPrompts.fnFolder = [this](QWidget*) { return QString::fromStdString(m_folder.string()); };
  }
  void TearDown() override {
    // The prompts are shared by the process and capture this fixture, so they are put back before
    // it is destroyed.
    NvrConfig::ResetPagePrompts();
    PtzProtocolsTest::TearDown();
  }
  std::vector<std::string> vecTold;
};

TEST_F(PtzDialogTest, UninstallByDownloadAndInstallByUpload) {
  NvrConfig::CPtzProtocolDialog dialog;
  // An added protocol without a folder: told, nothing sent.
  dialog.m_pInstalled->setCurrentRow(1);  // libvendor
  dialog.m_pRemove->click();
  EXPECT_EQ(vecTold, std::vector<std::string>{"IDS_DEVICE_SYS_PAGE_PTZPATH"});
  // No transfer was started, so the button must not be left waiting for the end of one.
  EXPECT_TRUE(dialog.m_pRemove->isEnabled());
  EXPECT_TRUE(fake.CallsOf("KestoCIU_FileDownloadConnect").empty());
  // A device protocol goes without a transfer.
  dialog.m_pInstalled->setCurrentRow(0);
  dialog.m_pRemove->click();
  EXPECT_EQ(vecTold.back(), "IDS_DEVICE_SYS_PAGE_PTZ05");
  // PELCO-D leaves the installed list with this, so libvendor moves up to row 0 for the steps that
  // follow.
  EXPECT_EQ(SentBlock<PTZProCfgStruct>(114).PTZPro[0].Useable, 0);

  Write("libnew.so", "library");
  dialog.findChildren<QPushButton*>().at(0)->click();  // "..."
  ASSERT_EQ(dialog.m_pAvailable->count(), 3);          // PELCO-P, PELCO-D, libnew
  // A download that fails re-enables the button with its message, and switches nothing off.
  dialog.m_pInstalled->setCurrentRow(0);  // libvendor
  fake.ClearCalls();
  dialog.m_pRemove->click();
  // The button stays disabled while the transfer runs, which keeps a second one from being started
  // over it.
  EXPECT_FALSE(dialog.m_pRemove->isEnabled());
  ASSERT_EQ(fake.CallsOf("KestoCIU_FileDownloadConnect").size(), 1u);
  FileDownloadPara stPara{};
  // The fake keeps the call's structure as raw bytes; copying them out avoids reading them through
  // a pointer of another type.
  std::memcpy(&stPara, fake.CallsOf("KestoCIU_FileDownloadConnect")[0].vecRecord.data(), sizeof stPara);
  EXPECT_EQ(stPara.m_dwFileType, 2u);
  EXPECT_STREQ(stPara.m_szRemoteFileName, "libvendor.so");
  // The stream handle is taken from the call that registered the callback, since the fake needs it
  // to deliver the end of this very transfer.
  const int32_t hStream = static_cast<int32_t>(fake.CallsOf("KestoCIU_FileDownloadCB").at(0).vecArguments.at(0));
  fake.DeliverFileDownload(hStream, {}, -1);
  // The end of the transfer reaches the dialog through the event loop, so the test waits in a form
  // that keeps events running.
  QTRY_VERIFY_WITH_TIMEOUT(dialog.m_pRemove->isEnabled(), 60000);
  EXPECT_EQ(vecTold.back(), "IDS_DEVICE_SYS_PAGE_PTZ01");
  // The protocol is switched off after its library has been saved, never before; a failed download
  // must not leave the unit without it.
  EXPECT_TRUE(fake.CallsOf("KestoCIU_SetConfig").empty());
  // The protocol named with "../" never reaches a path.
  dialog.m_pInstalled->setCurrentRow(1);
  ASSERT_EQ(dialog.m_pInstalled->currentItem()->text(), QStringLiteral("../../etc/x"));
  fake.ClearCalls();
  dialog.m_pRemove->click();
  EXPECT_TRUE(fake.CallsOf("KestoCIU_FileDownloadConnect").empty());
  EXPECT_EQ(vecTold.back(), "IDS_DEVICE_SYS_PAGE_PTZ01");

  // Installing the folder's library uploads it; at the end the list is read again.
  dialog.m_pAvailable->setCurrentRow(2);
  ASSERT_EQ(dialog.m_pAvailable->currentItem()->text(), QStringLiteral("libnew"));
  fake.ClearCalls();
  dialog.m_pAdd->click();
  ASSERT_EQ(fake.CallsOf("KestoCIU_FileUploadConnect").size(), 1u);
  const int32_t hUpload = static_cast<int32_t>(fake.CallsOf("KestoCIU_FileUploadCB").at(0).vecArguments.at(0));
  fake.DeliverFileUpload(hUpload, 7, 5);
  QTRY_VERIFY_WITH_TIMEOUT(dialog.m_pAdd->isEnabled(), 60000);
  EXPECT_EQ(vecTold.back(), "IDS_DEVICE_SYS_PAGE_PTZUP01");
  // One read refreshes the protocol list after the upload; the calls were cleared just before the
  // click, so earlier reads do not count.
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 1u);
}

}  // namespace
}  // namespace NvrConfigTest
