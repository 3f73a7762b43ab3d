// The unit's debug output: printf formatting, the 511-byte bound cut at a character boundary, and
// where the messages go without a sink of the host: the log file, never standard error.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "CiuLog.h"
#include "CiuTestSupport.h"

namespace {

TEST(CiuLogTest, FormatsWithThePrintfRules) {
  CiuTest::CLogCapture cLog;
  CiuDebugPrint("hStream %d 已经绑定了一个播放器，无须再打开\n", 42);
  EXPECT_EQ((std::vector<std::string>{"hStream 42 已经绑定了一个播放器，无须再打开\n"}),
            cLog.Messages());
}

struct CutCase {
  const char* pszName;
  std::size_t nLeadingBytes;
  std::string strTail;
  std::size_t nExpectedLength;
};

class LongMessage : public testing::TestWithParam<CutCase> {};

// A message beyond 511 bytes keeps what fits without cutting a character in two.
TEST_P(LongMessage, IsCutAtACharacterBoundary) {
  const CutCase& c = GetParam();
  const std::string strText = std::string(c.nLeadingBytes, 'a') + c.strTail;
  CiuTest::CLogCapture cLog;
  CiuDebugPrint("%s", strText.c_str());
  const std::vector<std::string> vecMessages = cLog.Messages();
  ASSERT_EQ(1u, vecMessages.size());
  EXPECT_EQ(strText.substr(0, c.nExpectedLength), vecMessages[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, LongMessage,
    testing::Values(CutCase{"FitsExactly", 508, "中", 511},
                    CutCase{"ChineseCharacterAcrossTheEnd", 509, "中文", 509},
                    CutCase{"SecondByteOfTheCharacterOut", 510, "中", 510},
                    CutCase{"FourByteCharacterAcrossTheEnd", 509, "\xF0\x9F\x98\x80", 509},
                    CutCase{"PlainText", 600, "", 511}),
    [](const testing::TestParamInfo<CutCase>& info) { return info.param.pszName; });

std::string ReadWhole(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Standard error of the process goes to a file while the object lives.
class CStandardErrorCapture {
 public:
  explicit CStandardErrorCapture(std::string strPath) : m_strPath(std::move(strPath)) {
    std::fflush(stderr);
    m_fdSaved = ::dup(2);
    const int fd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~CStandardErrorCapture() { Restore(); }
  std::string Restore() {
    if (m_fdSaved >= 0) {
      std::fflush(stderr);
      ::dup2(m_fdSaved, 2);
      ::close(m_fdSaved);
      m_fdSaved = -1;
    }
    return ReadWhole(m_strPath);
  }

 private:
  const std::string m_strPath;
  int m_fdSaved = -1;
};

struct OutputCase {
  const char* pszName;
  bool bLogFileNamed;
};

class DefaultOutput : public testing::TestWithParam<OutputCase> {
 protected:
  void SetUp() override {
    char acFolder[] = "/tmp/ciulogXXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(acFolder));
    m_strFolder = acFolder;
  }
  void TearDown() override {
    ::unsetenv(CiuLogging::kLogFileVariable);
    ::unlink((m_strFolder + "/stderr").c_str());
    ::unlink((m_strFolder + "/ciu.log").c_str());
    ::rmdir(m_strFolder.c_str());
  }
  std::string m_strFolder;
};

// A failed stream connect's message, with no sink of the host: the log file holds it when one is
// named, and the terminal of the program that loaded the unit never sees it.
TEST_P(DefaultOutput, GoesToTheLogFileNeverToStandardError) {
  const std::string strLog = m_strFolder + "/ciu.log";
  if (GetParam().bLogFileNamed) {
    ::setenv(CiuLogging::kLogFileVariable, strLog.c_str(), 1);
  } else {
    ::unsetenv(CiuLogging::kLogFileVariable);
  }
  CStandardErrorCapture capture(m_strFolder + "/stderr");
  CiuDebugPrint("实时流连接不成功，返回%d\n", 4);
  CiuDebugPrint("hdd pause");
  EXPECT_EQ("", capture.Restore());
  if (GetParam().bLogFileNamed) {
    EXPECT_EQ("实时流连接不成功，返回4\nhdd pause", ReadWhole(strLog));
    struct stat stFile {};
    ASSERT_EQ(0, ::stat(strLog.c_str(), &stFile));
    EXPECT_EQ(0600u, stFile.st_mode & 0777u);
  } else {
    EXPECT_NE(0, ::access(strLog.c_str(), F_OK));
  }
}

INSTANTIATE_TEST_SUITE_P(Log, DefaultOutput,
                         testing::Values(OutputCase{"LogFileNamed", true}, OutputCase{"NoLogFile", false}),
                         [](const testing::TestParamInfo<OutputCase>& info) { return info.param.pszName; });

}  // namespace
