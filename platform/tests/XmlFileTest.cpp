// The layout of written XML files and whole-file replacement.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <filesystem>

#include "CXmlFile.h"
#include "PlatformTestFolder.h"
#include "TinyXmlText.h"

using KestoPlatform::CXmlFile;
using PlatformTest::CTempFolder;
using PlatformTest::ReadFile;

TEST(XmlFileTest, WritesTheDeclarationAndCrLfLines) {
  const CTempFolder folder;
  TiXmlDocument document;
  TiXmlElement* pRoot = CXmlFile::Reset(document, "LogFileInfo");
  auto* pRow = new TiXmlElement("RowData");
  pRow->SetAttribute("user", "");
  pRow->SetAttribute("optionInfo", "a<b & \"c\"");
  pRoot->LinkEndChild(pRow);
  const std::string strPath = folder.Sub("log.xml");
  ASSERT_TRUE(CXmlFile::Save(strPath, document));
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<LogFileInfo>\r\n"
      // TinyXML quotes a value that holds a double quote with single quotes.
      "\t<RowData user=\"\" optionInfo='a&lt;b &amp; &quot;c&quot;' />\r\n"
      "</LogFileInfo>\r\n",
      ReadFile(strPath));

  TiXmlDocument loaded;
  ASSERT_TRUE(CXmlFile::Load(strPath, loaded));
  TiXmlElement* pLoaded = CXmlFile::Root(loaded, "LogFileInfo");
  ASSERT_NE(nullptr, pLoaded);
  EXPECT_EQ(nullptr, CXmlFile::Root(loaded, "Other"));
  EXPECT_STREQ("a<b & \"c\"", pLoaded->FirstChildElement("RowData")->Attribute("optionInfo"));
  // Nothing but the file is left in the folder.
  int nEntries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    ++nEntries;
  EXPECT_EQ(1, nEntries);
}

TEST(XmlFileTest, EmptyFilesMissingAndMalformedOnes) {
  const CTempFolder folder;
  const std::string strPath = folder.Sub("RecordFileInfo.xml");
  ASSERT_TRUE(CXmlFile::CreateEmptyIfMissing(strPath, "RecordFileInfo"));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<RecordFileInfo />\r\n",
            ReadFile(strPath));
  // An existing file is left alone.
  PlatformTest::WriteFile(strPath, "<RecordFileInfo><RowData date=\"20240506\"/></RecordFileInfo>");
  ASSERT_TRUE(CXmlFile::CreateEmptyIfMissing(strPath, "RecordFileInfo"));
  EXPECT_NE(std::string::npos, ReadFile(strPath).find("20240506"));

  TiXmlDocument document;
  EXPECT_FALSE(CXmlFile::Load(folder.Sub("missing.xml"), document));
  PlatformTest::WriteFile(folder.Sub("bad.xml"), "<Device channel=\"1\"");
  EXPECT_FALSE(CXmlFile::Load(folder.Sub("bad.xml"), document));
  // A folder where the file should be is no file (reading it once asked for a huge buffer).
  EXPECT_FALSE(CXmlFile::Load(folder.Path(), document));
  EXPECT_FALSE(CXmlFile::Save(folder.Sub("missing/x.xml"), document));
}

// Texts that end inside a multi-byte character or an entity, each followed in memory by bytes
// that would close the document: the parser must stop at the text's end and never read them (a
// parser that steps over the zero reads on and finds the document whole).
TEST(XmlFileTest, TheParserNeverReadsPastTheText) {
  struct tagCase {
    const char* pszName;
    std::string strText;
  };
  const tagCase acCases[] = {
      {"three-byte lead byte last", "<a>b\xE0"},
      {"two lead bytes last", "<a>b\xE0\xE0"},
      {"four-byte lead byte last", "<a>b\xF0"},
      {"lead byte inside an attribute", "<a v=\"\xE0"},
      {"entity cut short", "<a>&#x"},
  };
  for (const tagCase& stCase : acCases) {
    std::string strMemory = stCase.strText;
    strMemory.push_back('\0');
    strMemory += "xx\"/></a></a>";
    TiXmlDocument document;
    EXPECT_FALSE(TinyXmlText::Parse(document, std::string_view(strMemory.data(), stCase.strText.size()),
                                    TIXML_ENCODING_UTF8))
        << stCase.pszName;
  }
  // Bytes after a zero inside the text are not read either, as a file's are not.
  TiXmlDocument document;
  const std::string strZero("<a/>\0<b/>", 9);
  ASSERT_TRUE(TinyXmlText::Parse(document, strZero, TIXML_ENCODING_UTF8));
  EXPECT_EQ(nullptr, document.RootElement()->NextSiblingElement());
}

TEST(XmlFileTest, LoadsLineEndsAsLfAndRefusesFilesCutInsideACharacter) {
  const CTempFolder folder;
  TiXmlDocument document;
  PlatformTest::WriteFile(folder.Sub("ends.xml"), "<?xml version=\"1.0\"?>\r\n<a v=\"1\r\n2\r3\"/>\r\n");
  ASSERT_TRUE(CXmlFile::Load(folder.Sub("ends.xml"), document));
  EXPECT_STREQ("1\n2\n3", CXmlFile::Root(document, "a")->Attribute("v"));
  // A settings file whose last bytes begin a character that never ends.
  PlatformTest::WriteFile(folder.Sub("cut.xml"),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config><Path a=\"/r\">"
                          "<Login user=\"admin\"/>\xB1/Config>\xE0\xE0\xE0\xE0");
  EXPECT_FALSE(CXmlFile::Load(folder.Sub("cut.xml"), document));
}

namespace {

mode_t ModeOf(const std::string& strPath) {
  struct stat st {};
  if (stat(strPath.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TiXmlDocument OneRootDocument(const char* pszRoot) {
  TiXmlDocument document;
  CXmlFile::Reset(document, pszRoot);
  return document;
}

}  // namespace

// A save killed between making its temporary file and the rename leaves "<path>.XXXXXX" behind
// (here made by hand): the next save of that path removes exactly those, and nothing else of the
// folder: other lengths and characters, other files' temporaries, links (and what they point
// at), folders, and a temporary file another writer still holds.
TEST(XmlFileTest, ASaveRemovesTheTemporaryFilesKilledSavesLeft) {
  const CTempFolder folder;
  const std::string strPath = folder.Sub("DeviceInfo.xml");
  const std::string strTarget = folder.Sub("target.txt");
  ASSERT_TRUE(PlatformTest::WriteFile(strTarget, "kept"));
  enum eKind { eFile, eLink, eFolder, eHeld };
  const struct {
    const char* pszName;
    eKind eWhat;
    bool bRemoved;
  } aCases[] = {
      {"DeviceInfo.xml.a1B2c3", eFile, true},
      {"DeviceInfo.xml.ZZZZZZ", eFile, true},
      {"DeviceInfo.xml.000000", eFile, true},
      {"DeviceInfo.xml.a1B2c", eFile, false},
      {"DeviceInfo.xml.a1B2c3d", eFile, false},
      {"DeviceInfo.xml.a1-2c3", eFile, false},
      {"DeviceInfo.xml.damaged1700000000", eFile, false},
      {"DeviceInfo.xmlXa1B2c3", eFile, false},
      {"Config.xml.a1B2c3", eFile, false},
      {"XDeviceInfo.xml.a1B2c3", eFile, false},
      {"DeviceInfo.xml.LiNk01", eLink, false},
      {"DeviceInfo.xml.FoLdEr", eFolder, false},
      {"DeviceInfo.xml.HeLd01", eHeld, false},
  };
  std::vector<int> vecHeld;
  for (const auto& stCase : aCases) {
    const std::string strName = folder.Sub(stCase.pszName);
    switch (stCase.eWhat) {
      case eFile:
        ASSERT_TRUE(PlatformTest::WriteFile(strName, "<DeviceInfo password=\"sealed\"/>"));
        break;
      case eLink:
        ASSERT_EQ(0, symlink(strTarget.c_str(), strName.c_str()));
        break;
      case eFolder:
        ASSERT_EQ(0, mkdir(strName.c_str(), 0700));
        break;
      case eHeld: {
        ASSERT_TRUE(PlatformTest::WriteFile(strName, "being written"));
        const int hHeld = open(strName.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(hHeld, 0);
        ASSERT_EQ(0, flock(hHeld, LOCK_EX));
        vecHeld.push_back(hHeld);
        break;
      }
    }
  }
  ASSERT_TRUE(CXmlFile::Save(strPath, OneRootDocument("DeviceInfo"), CXmlFile::eAccess::eOwnerOnly));
  for (int hHeld : vecHeld) close(hHeld);
  for (const auto& stCase : aCases) {
    struct stat st {};
    EXPECT_EQ(!stCase.bRemoved, lstat(folder.Sub(stCase.pszName).c_str(), &st) == 0) << stCase.pszName;
  }
  EXPECT_EQ("kept", ReadFile(strTarget));
  EXPECT_NE(std::string::npos, ReadFile(strPath).find("<DeviceInfo />"));
}

// Files that hold secrets are the owner's alone; the others stay readable by all. A file an
// older save left readable by all becomes the owner's at its next owner-only save, and the mode
// does not depend on the process's umask.
TEST(XmlFileTest, OwnerOnlySavesAreMode0600AndSharedOnes0644) {
  const CTempFolder folder;
  const mode_t nOldMask = umask(0);
  const struct {
    const char* pszName;
    CXmlFile::eAccess eMode;
    mode_t nExpected;
  } aCases[] = {
      {"Config.xml", CXmlFile::eAccess::eOwnerOnly, 0600},
      {"RecordTimeInfo.xml", CXmlFile::eAccess::eShared, 0644},
  };
  for (const auto& stCase : aCases) {
    const std::string strPath = folder.Sub(stCase.pszName);
    ASSERT_TRUE(CXmlFile::Save(strPath, OneRootDocument("Config"), stCase.eMode));
    EXPECT_EQ(stCase.nExpected, ModeOf(strPath)) << stCase.pszName;
    ASSERT_TRUE(CXmlFile::SaveText(strPath, CXmlFile::Text(OneRootDocument("Config")), stCase.eMode));
    EXPECT_EQ(stCase.nExpected, ModeOf(strPath)) << stCase.pszName;
  }
  umask(nOldMask);
  const std::string strOld = folder.Sub("DeviceInfo.xml");
  ASSERT_TRUE(CXmlFile::Save(strOld, OneRootDocument("DeviceInfo")));
  ASSERT_EQ(0644u, ModeOf(strOld));
  ASSERT_TRUE(CXmlFile::Save(strOld, OneRootDocument("DeviceInfo"), CXmlFile::eAccess::eOwnerOnly));
  EXPECT_EQ(0600u, ModeOf(strOld));
}

// A damaged file moved aside says where it went; a missing one cannot be moved.
TEST(XmlFileTest, SetAsideNamesTheCopy) {
  const CTempFolder folder;
  const std::string strPath = folder.Sub("DeviceInfo.xml");
  ASSERT_TRUE(PlatformTest::WriteFile(strPath, "<DeviceInfo"));
  std::string strAside;
  ASSERT_TRUE(CXmlFile::SetAside(strPath, &strAside));
  EXPECT_EQ(0u, strAside.rfind(strPath + ".damaged", 0)) << strAside;
  EXPECT_EQ("<DeviceInfo", ReadFile(strAside));
  EXPECT_FALSE(PlatformTest::Exists(strPath));
  std::string strNone = "unchanged";
  EXPECT_FALSE(CXmlFile::SetAside(strPath, &strNone));
  EXPECT_EQ("unchanged", strNone);
}
