/*
 * Exercises the two file wrappers against real files in a temporary folder that is made for each
 * test and removed afterwards. LogFile is checked for the stdio mode chosen from its flags, for
 * appending and truncating, and for its failure results. OutputFile is taken through a series of
 * opens on one file, comparing the contents after each.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <sstream>
#include <string>

#include "FileWrappers.h"

using namespace Technic;

namespace {

class FileWrappersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the real name over the X characters.
    char acTemplate[] = "/tmp/kesto-files-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(acTemplate));
    m_strFolder = acTemplate;
  }
  void TearDown() override {
    std::error_code error;
    // The error_code form doesn't throw, so a failed removal can't upset the test run.
    std::filesystem::remove_all(m_strFolder, error);
  }
  std::string path(const char* pszName) const { return m_strFolder + "/" + pszName; }
  // The temporary stream is closed at the end of the statement, so the text is on disk when the
  // function returns.
  static void writeText(const std::string& strPath, const std::string& strText) { std::ofstream(strPath) << strText; }
  static std::string readText(const std::string& strPath) {
    // A missing file reads as an empty text, which the first OutputFile step relies on.
    std::ifstream file(strPath);
    std::stringstream stream;
    stream << file.rdbuf();
    return stream.str();
  }
  std::string m_strFolder;
};

}  // namespace

TEST_F(FileWrappersTest, LogFileModesByFlags) {
  // Exactly one of the bits 1, 2 and 4 must be set, or there is no mode. For 4, the bit 0x40
  // changes the mode only together with 0x20.
  const struct {
    uint32_t dwFlags;
    const char* pszMode;
  } kCases[] = {
      {1, "rb"}, {2, "ab"}, {2 | 0x40, "wb"}, {4, "r+b"}, {4 | 0x20, "a+b"}, {4 | 0x20 | 0x40, "w+b"},
      {4 | 0x40, "r+b"}, {0, nullptr}, {1 | 2, nullptr}, {2 | 4, nullptr}, {1 | 2 | 4, nullptr}, {0x20, nullptr},
  };
  for (const auto& c : kCases) {
    const char* pszMode = LogFile::modeOf(c.dwFlags);
    // Null is replaced by a word first, since a std::string can't be built from a null pointer.
    EXPECT_EQ(std::string(c.pszMode ? c.pszMode : "refused"), std::string(pszMode ? pszMode : "refused"))
        << std::hex << c.dwFlags;
  }
}

TEST_F(FileWrappersTest, LogFileAppendsTruncatesAndReportsFailures) {
  LogFile file;
  EXPECT_TRUE(file.close());  // nothing open
  EXPECT_EQ(-1, file.size());
  EXPECT_EQ(-1, file.write("x", 1));
  EXPECT_FALSE(file.open(path("missing"), LogFile::kRead));
  EXPECT_FALSE(file.open(path("x.log"), LogFile::kRead | LogFile::kWrite));
  writeText(path("x.log"), "old\n");
  ASSERT_TRUE(file.open(path("x.log"), LogFile::kWrite));
  EXPECT_EQ(4, file.write("new\n", 4));
  // Null data and a zero length are refused without touching the file, so the size below is 4 old
  // bytes plus 4 new ones.
  EXPECT_EQ(-1, file.write(nullptr, 4));
  EXPECT_EQ(-1, file.write("x", 0));
  EXPECT_EQ(8, file.size());
  EXPECT_TRUE(file.close());
  EXPECT_EQ("old\nnew\n", readText(path("x.log")));
  ASSERT_TRUE(file.open(path("x.log"), LogFile::kWrite | LogFile::kTruncate));
  EXPECT_EQ(0, file.size());
  EXPECT_EQ(2, file.write("z\n", 2));
  EXPECT_TRUE(file.close());
  EXPECT_EQ("z\n", readText(path("x.log")));
}

TEST_F(FileWrappersTest, OutputFileCreatesKeepsOrTruncates) {
  OutputFile file;
  EXPECT_EQ(-1, file.write("x", 1));
  // The steps share one file and depend on their order: "X" written over "abc" leaves "Xbc", and
  // the refused last step leaves the "Q" from the step before.
  const struct {
    const char* pszStep;
    uint32_t dwFlags;
    const char* pszWrite;
    bool bOpens;
    const char* pszAfter;  // the file's text after the write and close
  } kSteps[] = {
      {"no create, missing file", OutputFile::kWrite, "a", false, ""},
      {"create", OutputFile::kWrite | OutputFile::kCreate, "abc", true, "abc"},
      {"create keeps the contents, writes from the start", OutputFile::kWrite | OutputFile::kCreate, "X", true, "Xbc"},
      {"create and truncate", OutputFile::kWrite | OutputFile::kCreate | OutputFile::kTruncate, "Z", true, "Z"},
      {"read and write, shared", OutputFile::kReadWrite | OutputFile::kShareRead | OutputFile::kShareWrite, "Q", true,
       "Q"},
      {"neither write nor read-write", OutputFile::kCreate, "a", false, "Q"},
  };
  for (const auto& s : kSteps) {
    EXPECT_EQ(s.bOpens, file.open(path("out.bin"), s.dwFlags)) << s.pszStep;
    if (s.bOpens) {
      EXPECT_EQ(static_cast<int64_t>(std::strlen(s.pszWrite)), file.write(s.pszWrite, std::strlen(s.pszWrite)))
          << s.pszStep;
    }
    // Called after a refused open as well.
    file.close();
    EXPECT_EQ(s.pszAfter, readText(path("out.bin"))) << s.pszStep;
  }
}
