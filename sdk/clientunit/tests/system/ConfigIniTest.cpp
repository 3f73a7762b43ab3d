/*
 * Checks how a value is read from configuration text held in memory. Initialize takes the text
 * with its length and must succeed once before ReadString can find anything; ReadString then looks
 * for a key below the line with the word Network. The table covers the line and key rules, and the
 * single tests cover lengths, missing arguments and small outputs. Answer 1 means that the value
 * could not be delivered, 4 that the arguments or the text were unusable.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CConfigIni.h"
#include "../api/LogCapture.h"

namespace {

using System::CConfigIni;

struct ReadCase {
  const char* pszName;
  const char* pszText;
  const char* pszKey;
  int iExpected;
  const char* pszValueOrLine;  // the value on success, else a fragment of the log line
};

// Test names and failure messages show the case by its name.
void PrintTo(const ReadCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class ConfigIniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ConfigIniReadTest, ReadsTheKeyBelowTheNetworkLine) {
  const ReadCase& param = GetParam();
  CConfigIni ini;
  ASSERT_EQ(0, ini.Initialize(param.pszText, static_cast<uint32_t>(std::strlen(param.pszText))));
  // The marker text shows that a failed read leaves the output alone.
  char acValue[CConfigIni::kValueLimit + 1] = "unchanged";
  CLogCapture log;
  EXPECT_EQ(param.iExpected, ini.ReadString(param.pszKey, acValue, sizeof acValue));
  if (param.iExpected == 0) {
    EXPECT_STREQ(param.pszValueOrLine, acValue);
    EXPECT_EQ(0u, log.Size());
  } else {
    EXPECT_STREQ("unchanged", acValue);
    ASSERT_EQ(1u, log.Size());
    // Position 0: the log line must start with this prefix.
    EXPECT_EQ(0u, log.Lines()[0].find("[Sarvo] "));
    EXPECT_NE(std::string::npos, log.Lines()[0].find(param.pszValueOrLine)) << log.Lines()[0];
  }
}

// One line ends with a carriage return and one without, so the table shows that the return does
// not become part of the value.
const char kPage[] = "[Network]\nCommandPort=5000\r\nMobilePort=6000\n";

// The first line below the section that contains the key text decides. In the prefix case that is
// XCommandPort=1, which yields no value, and CommandPort=2 on the next line is not tried.
const ReadCase kReadCases[] = {
    {"FirstKeyWithoutCarriageReturn", kPage, "CommandPort", 0, "5000"},
    {"SecondKey", kPage, "MobilePort", 0, "6000"},
    {"KeyOnlyAboveTheSection", "CommandPort=1\n[Network]\nMobilePort=2\n", "CommandPort", 1,
     " name Non-Exist:CommandPort.\n"},
    {"LastLineWithoutLineEndIsLost", "[Network]\nCommandPort=5000\nMobilePort=6000",
     "MobilePort", 1, " name Non-Exist:MobilePort.\n"},
    {"KeyAfterAPrefixFailsEvenWithALaterMatch", "[Network]\nXCommandPort=1\nCommandPort=2\n",
     "CommandPort", 1, " value Non-Exist:Network CommandPort.\n"},
    {"NoSectionLine", "CommandPort=1\n", "CommandPort", 1, " tag Non-Exist:Network.\n"},
    {"EmptyLineEndsTheText", "[Network]\n\nCommandPort=1\n", "CommandPort", 1,
     " name Non-Exist:CommandPort.\n"},
    {"SectionWordAnywhereInTheLine", "Net\n<Network cfg>\nCommandPort=8\n", "CommandPort", 0,
     "8"},
    {"ValueIsOneWord", "[Network]\nCommandPort= 77 88\n", "CommandPort", 0, "77"},
    {"NoValue", "[Network]\nCommandPort=\n", "CommandPort", 1,
     " value Non-Exist:Network CommandPort.\n"},
    {"NoEqualsSign", "[Network]\nCommandPort 1\n", "CommandPort", 1,
     " value Non-Exist:Network CommandPort.\n"},
    {"KeyIsNotAFormat", "[Network]\n%s%n=1\n", "%s%n", 0, "1"},
};

INSTANTIATE_TEST_SUITE_P(Kit, ConfigIniReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

// The length 28 is made of 10 bytes for the section line and 18 for the CommandPort line with its
// two end characters.
TEST(ConfigIniTest, LengthLimitsTheText) {
  CConfigIni ini;
  // Only the first two lines lie within the length.
  ASSERT_EQ(0, ini.Initialize(kPage, 28));
  char acValue[64];
  EXPECT_EQ(0, ini.ReadString("CommandPort", acValue, sizeof acValue));
  CLogCapture log;
  EXPECT_EQ(1, ini.ReadString("MobilePort", acValue, sizeof acValue));
}

TEST(ConfigIniTest, UnreadableTextAnswersFourAndKeepsTheLinesBefore) {
  CConfigIni ini;
  // The length leaves out the literal's terminating zero.
  ASSERT_EQ(0, ini.Initialize(kPage, sizeof kPage - 1));
  CLogCapture log;
  EXPECT_EQ(4, ini.Initialize(nullptr, 10));
  EXPECT_EQ(4, ini.Initialize(kPage, 0));
  EXPECT_EQ(4, ini.Initialize("", 1));
  // The 11 characters hold no line end, so there is not one complete line to keep.
  EXPECT_EQ(4, ini.Initialize("no line end", 11));
  EXPECT_EQ(4, ini.Initialize("\nCommandPort=1\n", 15));
  EXPECT_EQ(5u, log.Count(" Failed.\n"));
  char acValue[64];
  // MobilePort is on the last line of the first text, so reading it shows that the five refusals
  // replaced nothing.
  EXPECT_EQ(0, ini.ReadString("MobilePort", acValue, sizeof acValue));
  EXPECT_STREQ("6000", acValue);
}

TEST(ConfigIniTest, ReadWithoutArgumentsOrLinesAnswersFour) {
  // Never initialised, so it has no lines to search.
  CConfigIni empty;
  char acValue[64];
  CLogCapture log;
  EXPECT_EQ(4, empty.ReadString("CommandPort", acValue, sizeof acValue));
  CConfigIni ini;
  ASSERT_EQ(0, ini.Initialize(kPage, sizeof kPage - 1));
  EXPECT_EQ(4, ini.ReadString(nullptr, acValue, sizeof acValue));
  EXPECT_EQ(4, ini.ReadString("CommandPort", nullptr, 0));
  EXPECT_EQ(3u, log.Count(" Failed.\n"));
}

TEST(ConfigIniTest, ValueLongerThanTheOutputIsRefused) {
  CConfigIni ini;
  ASSERT_EQ(0, ini.Initialize(kPage, sizeof kPage - 1));
  // The value 5000 needs five bytes with its terminating zero: four are refused without a partial
  // copy, and the five of acRoom are just enough.
  char acValue[4] = "abc";
  CLogCapture log;
  EXPECT_EQ(1, ini.ReadString("CommandPort", acValue, sizeof acValue));
  EXPECT_STREQ("abc", acValue);
  char acRoom[5];
  EXPECT_EQ(0, ini.ReadString("CommandPort", acRoom, sizeof acRoom));
  EXPECT_STREQ("5000", acRoom);
}

}  // namespace
