// The layout of written XML files and whole-file replacement.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tinyxml.h>

#include <filesystem>

#include "CXmlFile.h"
#include "PlatformTestFolder.h"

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
