// The layout of written XML files and whole-file replacement.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml.h>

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
