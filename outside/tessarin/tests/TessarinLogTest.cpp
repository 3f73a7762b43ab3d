#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TessarinLog.h"

namespace {

struct ScrubCase {
  const char* pszIn;
  const char* pszOut;
};

const ScrubCase kScrubCases[] = {
    {"open rtsp://admin:secret@10.0.0.5/live failed", "open rtsp://10.0.0.5/live failed"},
    {"rtsp://a:b@h1/x and rtsp://c@h2:554/y", "rtsp://h1/x and rtsp://h2:554/y"},
    {"rtsp://u:p%40w@h:554", "rtsp://h:554"},
    {"rtsp://u:p@w@h/x", "rtsp://h/x"},
    {"rtsp://h/path@with-at", "rtsp://h/path@with-at"},
    {"no address here: a@b", "no address here: a@b"},
    {"ends with rtsp://u:p@", "ends with rtsp://"},
    {"x://@h", "x://h"},
    {"\"rtsp://u:p@h\",", "\"rtsp://h\","},
    {"://", "://"},
    {"", ""},
};

TEST(TessarinLog, RemovesTheUserPartOfEveryAddress) {
  for (const ScrubCase& c : kScrubCases) {
    SCOPED_TRACE(c.pszIn);
    std::string text = c.pszIn;
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    std::size_t length = TessarinLogging::RemoveUrlUserParts(buffer.data(), text.size());
    EXPECT_EQ(std::string(c.pszOut), std::string(buffer.data(), length));
    EXPECT_EQ('\0', buffer[length]);
  }
}

class TessarinLogSink : public ::testing::Test {
 protected:
  void SetUp() override { TessarinLogging::SetOutputSink(&Collect, &m_lines); }
  void TearDown() override { TessarinLogging::SetOutputSink(nullptr, nullptr); }
  static void Collect(const char* pszLine, std::size_t length, void* pUser) {
    EXPECT_EQ('\0', pszLine[length]);
    static_cast<std::vector<std::string>*>(pUser)->emplace_back(pszLine, length);
  }
  std::vector<std::string> m_lines;
};

TEST_F(TessarinLogSink, WritesCleanedLinesOfTheLibraryFormat) {
  TESSARIN_LOG("open %s failed: %s.", "rtsp://cam:Pa55@10.1.1.1/live", "401");
  ASSERT_EQ(1u, m_lines.size());
  EXPECT_EQ(0u, m_lines[0].find("[Tessarin] TessarinLogTest.cpp TestBody "));
  EXPECT_NE(std::string::npos, m_lines[0].find(" open rtsp://10.1.1.1/live failed: 401.\n"));
  EXPECT_EQ(std::string::npos, m_lines[0].find("Pa55"));
}

TEST_F(TessarinLogSink, CutsLongLinesAndNeverFormatsTextTwice) {
  std::string longText(3000, 'x');
  TessarinLog("%s", longText.c_str());
  TessarinLog("%s", "100% %s %n");
  ASSERT_EQ(2u, m_lines.size());
  EXPECT_EQ(TessarinLogging::kLineCapacity - 1, m_lines[0].size());
  EXPECT_EQ("100% %s %n", m_lines[1]);
}

}  // namespace
