#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "QxLogger.h"

using namespace Technic;

namespace {

std::string ReadText(const std::string& strPath) {
  std::ifstream file(strPath);
  std::stringstream stream;
  stream << file.rdbuf();
  return stream.str();
}

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char acTemplate[] = "/tmp/kesto-logger-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(acTemplate));
    m_strFolder = acTemplate;
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(m_strFolder, error);
  }
  // As the control writes: a new logger for every line.
  void writeLine(const std::string& strText, uint64_t qwMax = 100, uint32_t dwFiles = 2) {
    QxLogger logger;
    logger.configure(m_strFolder + "/x.log", qwMax, dwFiles);
    logger.write("Tag", strText);
  }
  std::string m_strFolder;
};

}  // namespace

TEST_F(LoggerTest, LineFormat) {
  writeLine("hello");
  const std::string strText = ReadText(m_strFolder + "/x.log");
  ASSERT_EQ(19u + 13, strText.size());  // "YYYY-MM-DD HH:MM:SS" ",[Tag] hello\n"
  EXPECT_EQ(",[Tag] hello\n", strText.substr(19));
  EXPECT_EQ('-', strText[4]);
  EXPECT_EQ(':', strText[13]);
}

TEST_F(LoggerTest, RotationHappensBeforeTheLineThatFindsTheFileFull) {
  const std::string strLine(40, 'a');  // 19 + 7 + 40 + 1 = 67 bytes a line
  writeLine(strLine);
  writeLine(strLine);  // 67 < 100: appended; the file is now 134 bytes, one line past the maximum
  EXPECT_EQ(134u, std::filesystem::file_size(m_strFolder + "/x.log"));
  writeLine("b");  // full: renamed to x.log.1 first
  EXPECT_EQ(134u, std::filesystem::file_size(m_strFolder + "/x.log.1"));
  EXPECT_NE(std::string::npos, ReadText(m_strFolder + "/x.log").find("] b\n"));
  writeLine(strLine);
  writeLine(strLine);  // 28 + 67 + 67 bytes
  writeLine("c");  // full again: x.log.1 is replaced (each logger starts at rotation 0)
  EXPECT_NE(std::string::npos, ReadText(m_strFolder + "/x.log.1").find("] b\n"));
  EXPECT_FALSE(std::filesystem::exists(m_strFolder + "/x.log.2"));
  EXPECT_NE(std::string::npos, ReadText(m_strFolder + "/x.log").find("] c\n"));
}

TEST_F(LoggerTest, UnconfiguredLoggerPrintsAndUnopenableFileLosesTheLine) {
  testing::internal::CaptureStdout();
  QxLogger logger;
  logger.write("Tag", "lost");
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Logger is not inition,"));
  QxLogger badPath;
  badPath.configure(m_strFolder + "/no/such/folder/x.log", 100, 1);
  badPath.write("Tag", "lost");
  EXPECT_FALSE(std::filesystem::exists(m_strFolder + "/no"));
}
