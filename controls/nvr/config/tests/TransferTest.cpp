/*
 * Checks the export of a configuration file from the device and the upload of configuration and
 * firmware files to it. CExportRun and CUploadRun are driven directly first, with block lengths
 * and status numbers given by hand, so each state change can be checked without waiting. The
 * dialog tests then click real widgets while the fake library delivers through its recorded
 * streams, and those results arrive by way of the Qt event loop. A run has to be started before
 * its messages count, and what comes after its end or a stop is ignored. Prompts and language
 * texts are shared by the whole process, so the dialog fixture sets them up and puts them back
 * around each test.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "CTransferDialogs.h"
#include "ConfigTestSupport.h"
#include "ControlUtilities.h"
#include "ConfigTransfer.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "PageSupport.h"

namespace NvrConfigTest {
namespace {

namespace fs = std::filesystem;
using NvrConfig::CExportRun;
using NvrConfig::CUploadRun;

// Gives each test a temporary folder of its own, named after the process id and the test, so tests
// that run at the same time do not see each other's files.
class TransferTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    m_folder = fs::temp_directory_path() /
               ("nvrtransfer-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_folder);
  }
  void TearDown() override {
    // Removes the folder with whatever a test left in it, so a test need not clean up after
    // itself.
    fs::remove_all(m_folder);
    ConfigFixture::TearDown();
  }
  // Creates a file in the test's folder and returns its path. The stream is a temporary that
  // closes at the end of its statement, so the file is complete on disk when the path is returned.
  // Binary mode keeps the byte count as given.
  std::string Write(const char* pszName, const std::string& strBytes) {
    const fs::path path = m_folder / pszName;
    std::ofstream(path, std::ios::binary) << strBytes;
    return path.string();
  }
  fs::path m_folder;
};

TEST_F(TransferTest, ExportNamesAndUploadFiles) {
  // Single digits on purpose: month, day, hour, minute and second must be padded to two places to
  // give 20260307090502.
  const NvrConfig::tagLocalTime stNow{2026, 3, 7, 9, 5, 2};
  const std::string strFirst = NvrConfig::ExportFilePath(m_folder.string(), stNow);
  EXPECT_EQ(strFirst, (m_folder / "20260307090502.xml").string());
  // A folder that ends in its separator gets no second one.
  EXPECT_EQ(NvrConfig::ExportFilePath(m_folder.string() + "/", stNow), strFirst);
  // A second export in the same second gets the first free "(n)".
  Write("20260307090502.xml", "x");
  EXPECT_EQ(NvrConfig::ExportFilePath(m_folder.string(), stNow), (m_folder / "20260307090502(2).xml").string());
  Write("20260307090502(2).xml", "x");
  EXPECT_EQ(NvrConfig::ExportFilePath(m_folder.string(), stNow), (m_folder / "20260307090502(3).xml").string());
  // A path that does not fit the request is refused, never cut.
  EXPECT_EQ(NvrConfig::ExportFilePath(std::string(250, 'a'), stNow), "");

  // CheckUploadFile reports the size through its second argument. "<xml/>" has 6 bytes; an empty
  // file, a missing one, a folder and a path that is too long are each refused.
  uint64_t qwLength = 0;
  EXPECT_TRUE(NvrConfig::CheckUploadFile(Write("ok.xml", "<xml/>"), qwLength));
  EXPECT_EQ(qwLength, 6u);
  EXPECT_FALSE(NvrConfig::CheckUploadFile(Write("empty.xml", ""), qwLength));
  EXPECT_FALSE(NvrConfig::CheckUploadFile((m_folder / "missing.xml").string(), qwLength));
  EXPECT_FALSE(NvrConfig::CheckUploadFile(m_folder.string(), qwLength));  // a folder
  EXPECT_FALSE(NvrConfig::CheckUploadFile("/" + std::string(260, 'b'), qwLength));
}

TEST_F(TransferTest, ExportStates) {
  CExportRun run(fake, kUser);
  // Every call of the start is checked.
  for (const char* pszFunction : {"KestoCIU_FileDownloadConnect", "KestoCIU_FileDownloadCB", "KestoCIU_FileDownloadControl"}) {
    fake.ClearCalls();
    // Makes one step of the start fail per round, while the steps ahead of it succeed.
    fake.QueueResult(pszFunction, 20);
    EXPECT_FALSE(run.Start((m_folder / "a.xml").string(), nullptr)) << pszFunction;
    EXPECT_EQ(run.State(), CExportRun::eState::eIdle);
    // A failed connect leaves nothing to close. If a later step fails, the connection is already
    // open and must be closed exactly once, or the device would keep it.
    const bool bConnected = std::string(pszFunction) != "KestoCIU_FileDownloadConnect";
    EXPECT_EQ(fake.CallsOf("KestoCIU_FileDownloadDisconnect").size(), bConnected ? 1u : 0u) << pszFunction;
  }
  ASSERT_TRUE(run.Start((m_folder / "a.xml").string(), nullptr));
  // The request was recorded as raw bytes and is copied into a struct to read its fields. The
  // remote name is the bare file name, without the local folder.
  FileDownloadPara stPara{};
  std::memcpy(&stPara, fake.CallsOf("KestoCIU_FileDownloadConnect").back().vecRecord.data(), sizeof stPara);
  EXPECT_EQ(stPara.m_dwFileType, 3u);
  EXPECT_STREQ(stPara.m_szRemoteFileName, "a.xml");
  // Blocks add up and the text shows whole kilobytes: 1000 / 1024 is 0, and 3000 / 1024 after the
  // second block is 2.
  EXPECT_EQ(run.OnBlock(1000), CExportRun::eState::eRunning);
  EXPECT_EQ(run.KilobyteText(), "0KB");
  EXPECT_EQ(run.OnBlock(2000), CExportRun::eState::eRunning);
  EXPECT_EQ(run.KilobyteText(), "2KB");
  // -1 is a failure, not a block, and the partial file goes.
  Write("a.xml", "partial");
  EXPECT_EQ(run.OnBlock(-1), CExportRun::eState::eFailed);
  EXPECT_FALSE(fs::exists(m_folder / "a.xml"));
  // The count of 3000 stays after the failure; the 0 in a later start comes from resetting it.
  EXPECT_EQ(run.Received(), 3000u);
  // A message left over from it changes nothing.
  EXPECT_EQ(run.OnBlock(0), CExportRun::eState::eFailed);
  // The same object can start again after a failure or a finish.
  ASSERT_TRUE(run.Start((m_folder / "b.xml").string(), nullptr));
  Write("b.xml", "whole");
  // A length of 0 marks the regular end, and unlike after a failure the file stays.
  EXPECT_EQ(run.OnBlock(0), CExportRun::eState::eFinished);
  EXPECT_TRUE(fs::exists(m_folder / "b.xml"));
  ASSERT_TRUE(run.Start((m_folder / "c.xml").string(), nullptr));
  // A stop returns the run to idle, and the block of 500 that comes late is not counted.
  run.Stop();
  EXPECT_EQ(run.OnBlock(500), CExportRun::eState::eIdle);
  EXPECT_EQ(run.Received(), 0u);
}

TEST_F(TransferTest, UploadStates) {
  const std::string strPath = Write("cfg.xml", std::string(1000, 'c'));
  CUploadRun run(fake, kUser, NvrConfig::kTransferConfiguration);
  // A refused control call must leave the run not running, so that the same object can be started
  // again right after it.
  fake.QueueResult("KestoCIU_FileUploadControl", 20);
  EXPECT_FALSE(run.Start(strPath, 1000, nullptr));
  EXPECT_FALSE(run.Running());
  ASSERT_TRUE(run.Start(strPath, 1000, nullptr));
  EXPECT_EQ(fake.CallsOf("KestoCIU_FileUploadConnect").back().strText, strPath);
  using R = CUploadRun::eReport;
  // A percent once; 100 % during the transfer is not shown; the finish shows it.
  EXPECT_EQ(run.OnStatus(0, 0), R::ePercent);
  // 4 of 1000 bytes are still 0 percent. Nothing new would be shown, so the report says so and the
  // dialog is spared an update.
  EXPECT_EQ(run.OnStatus(0, 4), R::eNothing);
  EXPECT_EQ(run.OnStatus(0, 500), R::ePercent);
  EXPECT_EQ(run.Percent(), 50);
  // All bytes are sent, but the device has not confirmed the file yet. The full bar waits for
  // status 5.
  EXPECT_EQ(run.OnStatus(0, 1000), R::eNothing);
  EXPECT_EQ(run.OnStatus(5, 1000), R::eFinished);
  EXPECT_EQ(run.Percent(), 100);
  EXPECT_FALSE(run.Running());
  // A late message after the end or a stop is ignored.
  EXPECT_EQ(run.OnStatus(0, 10), R::eNothing);

  struct tagCase {
    int64_t nStatus;
    const char* pszReason;
  };
  // Statuses 1 and 4 have a text with the reason, while 6, 7 and -1 end the upload without one. A
  // caller must therefore expect ReasonKey to be null after a failure.
  for (const tagCase& stCase : {tagCase{1, "IDS_DEVICE_SYS_PAGE_FILEERR01"}, tagCase{4, "IDS_DEVICE_SYS_PAGE_FILEERR04"},
                                tagCase{6, nullptr}, tagCase{7, nullptr}, tagCase{-1, nullptr}}) {
    // A failure ends the run, so each status needs a fresh start; without it the next message
    // would be ignored.
    ASSERT_TRUE(run.Start(strPath, 1000, nullptr));
    EXPECT_EQ(run.OnStatus(stCase.nStatus, 10), R::eFailed) << stCase.nStatus;
    if (stCase.pszReason == nullptr) {
      EXPECT_EQ(run.ReasonKey(), nullptr);
    } else {
      EXPECT_STREQ(run.ReasonKey(), stCase.pszReason);
    }
    EXPECT_FALSE(run.Running());
  }
  ASSERT_TRUE(run.Start(strPath, 1000, nullptr));
  run.Stop();
  EXPECT_EQ(run.OnStatus(0, 500), R::eNothing);
}

// Replaces the prompts by functions that record or answer at once. A real message box or file
// chooser would wait for a user and block the test.
class TransferDialogTest : public TransferTest {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    TransferTest::SetUp();
    LeaveLogin(tagDeviceBlocks(4));
    // The dialogs show texts from the language file, and tests compare against them, so it has to
    // be loaded before a dialog is built.
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(NVRCONFIG_LANGUAGE_FILE));
    NvrConfig::tagPagePrompts& stPrompts = NvrConfig::PagePrompts();
    stPrompts.fnTell = [this](QWidget*, const char* pszKey) { vecTold.emplace_back(pszKey); };
    stPrompts.fnTellText = [this](QWidget*, const QString& strText) { vecTold.push_back(strText.toStdString()); };
    stPrompts.fnFolder = [this](QWidget*) { return QString::fromStdString(m_folder.string()); };
    stPrompts.fnOpenPath = [this](QWidget*, const QString&) { return strOpen; };
    // The prompts read bRight and strOpen when they are called, so a test can change the answer
    // while its dialog is open.
    stPrompts.fnHasRight = [this](int32_t) { return bRight; };
  }
  void TearDown() override {
    // The prompts belong to the process and hold a pointer to this fixture. They have to go before
    // it is destroyed, or a later test could call into a dead object.
    NvrConfig::ResetPagePrompts();
    NvrCommon::LanguageDoc::Unload();
    TransferTest::TearDown();
  }
  std::vector<std::string> vecTold;
  QString strOpen;
  bool bRight = true;
};

TEST_F(TransferDialogTest, ExportDialogFollowsTheLibrarysBlocks) {
  NvrConfig::CExportDialog dialog;
  // A fixed clock makes the exported file name predictable.
  dialog.m_fnNow = [] { return NvrConfig::tagLocalTime{2026, 12, 16, 1, 2, 3}; };
  // Start stays disabled until a folder has been chosen.
  EXPECT_FALSE(dialog.m_pStart->isEnabled());
  dialog.m_pBrowse->click();
  ASSERT_TRUE(dialog.m_pStart->isEnabled());
  dialog.m_pStart->click();
  EXPECT_EQ(dialog.ExportedPath().toStdString(), (m_folder / "20261216010203.xml").string());
  EXPECT_TRUE(dialog.m_pStop->isEnabled());
  // The stream handle is taken from the recorded callback registration, so the delivery below
  // reaches the stream this dialog opened.
  const int32_t hStream = static_cast<int32_t>(fake.CallsOf("KestoCIU_FileDownloadCB").at(0).vecArguments.at(0));
  fake.DeliverFileDownload(hStream, std::vector<uint8_t>(3000, 1), 3000);
  // The macro runs the event loop until the text matches or 60 seconds pass. A plain comparison
  // could run before the dialog has handled the block.
  QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pReceived->text(), QStringLiteral("2KB"), 60000);
  // -1 ends the export as failed: the user is told once, Start comes back and Stop is disabled
  // again.
  fake.DeliverFileDownload(hStream, {}, -1);
  QTRY_VERIFY_WITH_TIMEOUT(dialog.m_pStart->isEnabled(), 60000);
  EXPECT_EQ(vecTold, std::vector<std::string>{"IDS_DEVICE_SYS_PAGE_OUTPORT09"});
  EXPECT_FALSE(dialog.m_pStop->isEnabled());
}

TEST_F(TransferDialogTest, UpgradeNeedsTheRightAndImportRefusesAnEmptyFile) {
  strOpen = QString::fromStdString(Write("fw.gz", std::string(200, 'z')));
  {
    NvrConfig::CUploadDialog dialog(NvrConfig::CUploadDialog::eKind::eUpgrade);
    dialog.m_pBrowse->click();
    ASSERT_TRUE(dialog.m_pStart->isEnabled());
    // The right is taken away after the file was chosen, so the check has to happen at the click
    // on Start. No connection may be opened without it.
    bRight = false;
    dialog.m_pStart->click();
    EXPECT_EQ(vecTold, std::vector<std::string>{"IDS_NORIGHT"});
    EXPECT_TRUE(fake.CallsOf("KestoCIU_FileUploadConnect").empty());
    bRight = true;
    dialog.m_pStart->click();
    ASSERT_EQ(fake.CallsOf("KestoCIU_FileUploadConnect").size(), 1u);
    FileUploadPara stPara{};
    std::memcpy(&stPara, fake.CallsOf("KestoCIU_FileUploadConnect")[0].vecRecord.data(), sizeof stPara);
    // An upgrade is sent with file use 1.
    EXPECT_EQ(stPara.m_dwFileUse, 1u);
    const int32_t hStream = static_cast<int32_t>(fake.CallsOf("KestoCIU_FileUploadCB").at(0).vecArguments.at(0));
    fake.DeliverFileUpload(hStream, 100, 0);
    // The chosen file has 200 bytes, so 100 sent bytes put the bar at 50.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.m_pProgress->value(), 50, 60000);
    fake.DeliverFileUpload(hStream, 100, 3);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.m_pStart->isEnabled(), 60000);
    // After a failure the bar goes back to 0, ready for the next attempt.
    EXPECT_EQ(dialog.m_pProgress->value(), 0);
    ASSERT_EQ(vecTold.size(), 2u);
    // The message is two texts joined, the general failure and the reason that belongs to status
    // 3.
    EXPECT_EQ(vecTold[1], (NvrConfig::PageText("IDS_FAILEDUPGRADE") + NvrConfig::PageText("IDS_DEVICE_SYS_PAGE_FILEERR03")).toStdString());
    // The device refuses the connection: the status line has the module's text, the box its key.
    vecTold.clear();
    fake.QueueResult("KestoCIU_FileUploadConnect", 20);
    dialog.m_pStart->click();
    EXPECT_EQ(vecTold, std::vector<std::string>{"IDS_FAILEDSTARTUPGRADE"});
    EXPECT_EQ(dialog.m_pStatus->text().toStdString(), NvrCommon::LoadResString(4158));
    EXPECT_FALSE(dialog.m_pStatus->text().isEmpty());
  }
  vecTold.clear();
  // An empty file is refused as soon as it is chosen: the user is told and Start stays disabled.
  strOpen = QString::fromStdString(Write("empty.xml", ""));
  NvrConfig::CUploadDialog import(NvrConfig::CUploadDialog::eKind::eImport);
  import.m_pBrowse->click();
  EXPECT_FALSE(import.m_pStart->isEnabled());
  EXPECT_EQ(vecTold, std::vector<std::string>{"IDS_DEVICE_SYS_PAGE_FILEUNREADABLE"});
}

// The import's and the upgrade's file choosers name their file kind in the session's language,
// with the kind's pattern kept: no name reads in English in a Russian or Chinese session.
TEST_F(TransferDialogTest, UploadFileKindsAreNamedInTheSessionsLanguage) {
  const struct {
    const char* pszFolder;
    bool bEnglish;
  } aSessions[] = {{"Config_RU", false}, {"Config", false}, {"Config_EN", true}};
  const struct {
    NvrConfig::CUploadDialog::eKind eWhich;
    const char* pszPattern;
  } aKinds[] = {{NvrConfig::CUploadDialog::eKind::eImport, " (*.xml)"},
                {NvrConfig::CUploadDialog::eKind::eUpgrade, " (*.gz)"}};
  // A word of Latin letters with three small ones in a row, as the language checks read English.
  const QRegularExpression reEnglishWord(QStringLiteral("[A-Za-z]*[a-z]{3}[A-Za-z]*"));
  QString strFilter;
  // Catches the filter text given to the chooser; the empty path returned is what a cancelled
  // chooser gives, so no upload follows.
  NvrConfig::PagePrompts().fnOpenPath = [&strFilter](QWidget*, const QString& strGiven) {
    strFilter = strGiven;
    return QString();
  };
  for (const auto& session : aSessions) {
    std::string strFile = NVRCONFIG_LANGUAGE_FILE;
    // Swaps the last "/Config/" of the path, 8 characters with both slashes, for the folder of the
    // session. The language file keeps its name in each folder.
    strFile.replace(strFile.rfind("/Config/"), 8, std::string("/") + session.pszFolder + "/");
    // Drops the texts of the previous session before the next file is loaded, so none of them can
    // answer for the new language.
    NvrCommon::LanguageDoc::Unload();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strFile));
    for (const auto& kind : aKinds) {
      SCOPED_TRACE(testing::Message() << session.pszFolder << ", " << kind.pszPattern);
      NvrConfig::CUploadDialog dialog(kind.eWhich);
      // Emptied for each kind, so a chooser that is never opened fails the check below and does
      // not pass on the last filter.
      strFilter.clear();
      dialog.m_pBrowse->click();
      ASSERT_TRUE(strFilter.endsWith(QString::fromUtf8(kind.pszPattern))) << strFilter.toStdString();
      // Cuts the pattern off the end. It is plain ASCII, so its byte length from strlen equals its
      // number of QString characters.
      const QString strName = strFilter.left(strFilter.size() - static_cast<int>(std::strlen(kind.pszPattern)));
      EXPECT_FALSE(strName.trimmed().isEmpty());
      // The English session is exempt, since its names are meant to match the pattern.
      if (!session.bEnglish) EXPECT_FALSE(reEnglishWord.match(strName).hasMatch()) << strFilter.toStdString();
    }
  }
}

}  // namespace
}  // namespace NvrConfigTest
