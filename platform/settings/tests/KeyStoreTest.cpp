#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CKeyStore.h"

namespace {

using Settings::CKeyStore;
using Settings::eStoreResult;

// A fresh folder for one test, removed at its end.
class CKeyStoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char acTemplate[] = "/tmp/keystore-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(acTemplate));
    m_strFolder = acTemplate;
    m_strFile = m_strFolder + "/conf/Kesto/KeyStore.xml";
  }
  void TearDown() override { std::filesystem::remove_all(m_strFolder); }

  std::vector<std::string> FolderEntries(const std::string& strFolder) const {
    std::vector<std::string> vecNames;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder))
      vecNames.push_back(entry.path().filename().string());
    std::sort(vecNames.begin(), vecNames.end());
    return vecNames;
  }

  std::string m_strFolder;
  std::string m_strFile;
};

TEST(KeyStore, MissingKeysAndMissingValuesAreToldApart) {
  CKeyStore store;
  std::string strText;
  std::vector<uint8_t> vecBytes;
  EXPECT_EQ(eStoreResult::eKeyMissing, store.GetText("SOFTWARE/Corvix", "Disks", strText));
  EXPECT_EQ(eStoreResult::eKeyMissing, store.SetText("SOFTWARE/Corvix", "Disks", "x"))
      << "a value is never written under a missing key";
  EXPECT_FALSE(store.HasKey("SOFTWARE/Corvix"));

  ASSERT_EQ(eStoreResult::eOk, store.CreateKey("SOFTWARE\\Corvix"));
  EXPECT_TRUE(store.HasKey("SOFTWARE")) << "parents are created";
  EXPECT_EQ(eStoreResult::eValueMissing, store.GetText("SOFTWARE/Corvix", "Disks", strText));
  ASSERT_EQ(eStoreResult::eOk, store.SetText("SOFTWARE/Corvix", "Disks", ""));
  strText = "unchanged?";
  EXPECT_EQ(eStoreResult::eOk, store.GetText("software/corvix", "disks", strText))
      << "keys and names match without regard to case";
  EXPECT_EQ("", strText) << "an empty text is a value";
  EXPECT_EQ(eStoreResult::eWrongType, store.GetBytes("SOFTWARE/Corvix", "Disks", vecBytes));

  ASSERT_EQ(eStoreResult::eOk, store.SetBytes("SOFTWARE/Corvix", "SubStream", {0, 1, 0xFF}));
  EXPECT_EQ(eStoreResult::eOk, store.GetBytes("SOFTWARE/Corvix", "SUBSTREAM", vecBytes));
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 0xFF}), vecBytes);
  EXPECT_EQ(eStoreResult::eWrongType, store.GetText("SOFTWARE/Corvix", "SubStream", strText));

  EXPECT_EQ(eStoreResult::eOk, store.DeleteValue("SOFTWARE/Corvix", "Disks"));
  EXPECT_EQ(eStoreResult::eValueMissing, store.DeleteValue("SOFTWARE/Corvix", "Disks"));
  EXPECT_EQ(eStoreResult::eValueMissing, store.GetText("SOFTWARE/Corvix", "Disks", strText));
}

TEST(KeyStore, KeysListAndDeleteWithTheirSubKeys) {
  CKeyStore store;
  ASSERT_EQ(eStoreResult::eOk, store.CreateKey("Classes/CLSID/{B}"));
  ASSERT_EQ(eStoreResult::eOk, store.CreateKey("Classes/CLSID/{A}/InprocServer32"));
  ASSERT_EQ(eStoreResult::eOk, store.CreateKey("Classes/Other"));
  ASSERT_EQ(eStoreResult::eOk, store.SetText("Classes/CLSID/{A}", "Name", "a"));
  ASSERT_EQ(eStoreResult::eOk, store.SetText("Classes/CLSID/{A}", "", "default"));

  std::vector<std::string> vecNames;
  ASSERT_EQ(eStoreResult::eOk, store.ListSubKeys("Classes/CLSID", vecNames));
  EXPECT_EQ((std::vector<std::string>{"{A}", "{B}"}), vecNames);
  ASSERT_EQ(eStoreResult::eOk, store.ListValues("Classes/CLSID/{A}", vecNames));
  EXPECT_EQ((std::vector<std::string>{"", "Name"}), vecNames);
  EXPECT_EQ(eStoreResult::eKeyMissing, store.ListSubKeys("Classes/None", vecNames));

  ASSERT_EQ(eStoreResult::eOk, store.DeleteKey("classes/clsid"));
  EXPECT_FALSE(store.HasKey("Classes/CLSID/{A}/InprocServer32"));
  EXPECT_FALSE(store.HasKey("Classes/CLSID"));
  EXPECT_TRUE(store.HasKey("Classes/Other")) << "a sibling with a longer name stays";
  EXPECT_EQ(eStoreResult::eKeyMissing, store.DeleteKey("Classes/CLSID"));
}

TEST(KeyStore, NamesAndTextsThatCannotBeStoredAreRefused) {
  CKeyStore store;
  ASSERT_EQ(eStoreResult::eOk, store.CreateKey("K"));
  std::string strText;
  const std::string astrBadPaths[] = {"", "/", "\\//", std::string("bad\xC3", 4)};
  for (const std::string& strPath : astrBadPaths) {
    SCOPED_TRACE(strPath);
    EXPECT_EQ(eStoreResult::eBadName, store.CreateKey(strPath));
    EXPECT_EQ(eStoreResult::eBadName, store.GetText(strPath, "n", strText));
  }
  const std::string astrBadTexts[] = {std::string("a\0b", 3), "\xFF", "\xC0\xAF" /* overlong */,
                                      "\xED\xA0\x80" /* surrogate */, "\xE4\xB8"};
  for (const std::string& strBad : astrBadTexts) {
    EXPECT_EQ(eStoreResult::eBadName, store.SetText("K", "n", strBad));
    EXPECT_EQ(eStoreResult::eBadName, store.SetText("K", strBad, "v"));
  }
  EXPECT_EQ(eStoreResult::eValueMissing, store.GetText("K", "n", strText));
}

TEST_F(CKeyStoreFileTest, ValuesSurviveInTheFileExactlyAndOtherStoresSeeChanges) {
  const std::string astrTexts[] = {
      "TRUE", "", " leading and trailing  ", "line one\nline two\r\n\ttab",
      "quotes \" ' & < > ]]>", "\x01\x1F control", "中文名称 и кириллица", "D:\\record\\"};
  {
    CKeyStore writer(m_strFile);
    ASSERT_EQ(eStoreResult::eOk, writer.CreateKey("SOFTWARE/Corvix"));
    int i = 0;
    for (const std::string& strText : astrTexts)
      ASSERT_EQ(eStoreResult::eOk, writer.SetText("SOFTWARE/Corvix", "t" + std::to_string(i++), strText));
    std::vector<uint8_t> vecAll(256);
    for (int b = 0; b < 256; ++b) vecAll[b] = static_cast<uint8_t>(b);
    ASSERT_EQ(eStoreResult::eOk, writer.SetBytes("SOFTWARE/Corvix", "bytes", vecAll));
    ASSERT_EQ(eStoreResult::eOk, writer.SetBytes("SOFTWARE/Corvix", "none", {}));
  }
  CKeyStore reader(m_strFile);
  int i = 0;
  for (const std::string& strExpected : astrTexts) {
    std::string strText;
    ASSERT_EQ(eStoreResult::eOk, reader.GetText("SOFTWARE/Corvix", "t" + std::to_string(i++), strText));
    EXPECT_EQ(strExpected, strText);
  }
  std::vector<uint8_t> vecBytes;
  ASSERT_EQ(eStoreResult::eOk, reader.GetBytes("SOFTWARE/Corvix", "bytes", vecBytes));
  ASSERT_EQ(256u, vecBytes.size());
  for (int b = 0; b < 256; ++b) EXPECT_EQ(b, vecBytes[b]);
  ASSERT_EQ(eStoreResult::eOk, reader.GetBytes("SOFTWARE/Corvix", "none", vecBytes));
  EXPECT_TRUE(vecBytes.empty());

  // A change through a second object on the same file is seen by the first at its next read.
  CKeyStore other(m_strFile);
  ASSERT_EQ(eStoreResult::eOk, other.SetText("SOFTWARE/Corvix", "t0", "FALSE"));
  std::string strText;
  ASSERT_EQ(eStoreResult::eOk, reader.GetText("SOFTWARE/Corvix", "t0", strText));
  EXPECT_EQ("FALSE", strText);
  ASSERT_EQ(eStoreResult::eOk, other.DeleteKey("SOFTWARE"));
  EXPECT_FALSE(reader.HasKey("SOFTWARE/Corvix"));
}

TEST_F(CKeyStoreFileTest, TheFileIsRewrittenWholeInAFolderForTheUserOnly) {
  CKeyStore store(m_strFile);
  ASSERT_EQ(eStoreResult::eOk, store.CreateKey("A"));
  struct stat stFirst {};
  ASSERT_EQ(0, stat(m_strFile.c_str(), &stFirst));
  struct stat stFolder {};
  ASSERT_EQ(0, stat(std::filesystem::path(m_strFile).parent_path().c_str(), &stFolder));
  EXPECT_EQ(0u, stFolder.st_mode & 0077) << "the folder is created for the user only";

  ASSERT_EQ(eStoreResult::eOk, store.SetText("A", "v", "1"));
  struct stat stSecond {};
  ASSERT_EQ(0, stat(m_strFile.c_str(), &stSecond));
  EXPECT_NE(stFirst.st_ino, stSecond.st_ino) << "a new file replaced the old one";
  // The store keeps the controls' sealed passwords: the file is the user's alone as well.
  EXPECT_EQ(0600u, stSecond.st_mode & 07777);
  EXPECT_EQ((std::vector<std::string>{"KeyStore.xml", "KeyStore.xml.lock"}),
            FolderEntries(std::filesystem::path(m_strFile).parent_path()))
      << "no temporary file is left";

  // A refused change writes nothing.
  EXPECT_EQ(eStoreResult::eKeyMissing, store.SetText("B", "v", "1"));
  struct stat stThird {};
  ASSERT_EQ(0, stat(m_strFile.c_str(), &stThird));
  EXPECT_EQ(stSecond.st_ino, stThird.st_ino);
}

TEST_F(CKeyStoreFileTest, AnUnreadableFileReadsEmptyAndIsKeptBesideTheNewOne) {
  std::filesystem::create_directories(std::filesystem::path(m_strFile).parent_path());
  { std::ofstream(m_strFile) << "<KeyStore><Key path=\"A\"><Value name="; }
  CKeyStore store(m_strFile);
  EXPECT_FALSE(store.HasKey("A"));
  ASSERT_EQ(eStoreResult::eOk, store.CreateKey("B"));
  std::ifstream kept(m_strFile + ".unreadable");
  std::stringstream text;
  text << kept.rdbuf();
  EXPECT_EQ("<KeyStore><Key path=\"A\"><Value name=", text.str());
  CKeyStore again(m_strFile);
  EXPECT_TRUE(again.HasKey("B"));
}

TEST_F(CKeyStoreFileTest, ChangesFromSeveralProcessesAreAllKept) {
  {
    CKeyStore store(m_strFile);
    ASSERT_EQ(eStoreResult::eOk, store.CreateKey("Shared"));
  }
  constexpr int kProcesses = 4;
  constexpr int kValuesEach = 25;
  std::vector<pid_t> vecChildren;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      CKeyStore store(m_strFile);
      int iFailures = 0;
      for (int v = 0; v < kValuesEach; ++v) {
        std::string strName = "p" + std::to_string(p) + "v" + std::to_string(v);
        if (store.SetText("Shared", strName, strName) != eStoreResult::eOk) ++iFailures;
      }
      _exit(iFailures == 0 ? 0 : 1);
    }
    vecChildren.push_back(pid);
  }
  for (pid_t pid : vecChildren) {
    int iStatus = 0;
    ASSERT_EQ(pid, waitpid(pid, &iStatus, 0));
    EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0);
  }
  CKeyStore store(m_strFile);
  std::vector<std::string> vecNames;
  ASSERT_EQ(eStoreResult::eOk, store.ListValues("Shared", vecNames));
  EXPECT_EQ(static_cast<std::size_t>(kProcesses * kValuesEach), vecNames.size())
      << "no process's change was lost to another's whole-file write";
}

// A value in the file under a name that the store refuses to take is not listed: listed, it could
// be neither read, changed nor deleted. Nor is a text the store refuses to take: malformed UTF-8
// ("\xdb&amp;", whose lead byte swallows the entity's "&") read back changed after the store
// rewrote the file. The file's other values stay readable.
TEST_F(CKeyStoreFileTest, ValuesTheStoreCannotTakeAreNotListedFromTheFile) {
  std::filesystem::create_directories(std::filesystem::path(m_strFile).parent_path());
  {
    std::ofstream(m_strFile) << "<KeyStore><Key path=\"A\">"
                                "<Value name=\"Bad\xff\xfeName\" type=\"text\" data=\"1\"/>"
                                "<Value name=\"Bad\xc3\x28\" type=\"bytes\" data=\"0a\"/>"
                                "<Value name=\"BadText\" type=\"text\" data=\"\xdb&amp;\"/>"
                                "<Value name=\"Good\" type=\"text\" data=\"2\"/></Key></KeyStore>";
  }
  CKeyStore store(m_strFile);
  std::vector<std::string> vecNames;
  ASSERT_EQ(eStoreResult::eOk, store.ListValues("A", vecNames));
  EXPECT_EQ(std::vector<std::string>{"Good"}, vecNames);
  for (const std::string& strName : vecNames) {
    std::string strText;
    EXPECT_EQ(eStoreResult::eOk, store.GetText("A", strName, strText)) << strName;
    EXPECT_EQ(eStoreResult::eOk, store.DeleteValue("A", strName)) << strName;
  }
}

TEST(KeyStore, TheUserStoreLiesUnderTheConfigurationFolder) {
  const char* pszOld = std::getenv("XDG_CONFIG_HOME");
  std::optional<std::string> optOld;
  if (pszOld) optOld = pszOld;
  setenv("XDG_CONFIG_HOME", "/tmp/somewhere", 1);
  EXPECT_EQ("/tmp/somewhere/Kesto/KeyStore.xml", CKeyStore::UserStorePath());
  if (optOld)
    setenv("XDG_CONFIG_HOME", optOld->c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
