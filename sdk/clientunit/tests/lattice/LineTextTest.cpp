/*
 * Table-driven checks of GetLineText, which copies out the line at a zero-based index and returns
 * its length, or -1 when there is no such line. Each table row becomes one named test, and null
 * text has a test of its own. An empty line is reported as length 1 holding a single NUL, which
 * keeps it distinct from a missing line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "CCompatibleDC.h"

namespace {

using System::CCompatibleDC;

struct LineCase {
  const char* pszName;
  const char* pszText;
  int32_t iLength;  // -1: the whole text
  int32_t iIndex;
  int32_t iExpected;
  std::string expectedLine;  // compared only when a line is given
};

void PrintTo(const LineCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class LineTextTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTextTest, CutsTheLineAtItsBreak) {
  const LineCase& param = GetParam();
  int32_t iLength =
      param.iLength >= 0 ? param.iLength : static_cast<int32_t>(std::strlen(param.pszText));
  // No case expects this value, so a call that returns the right length without writing the line
  // still fails.
  std::string line = "unchanged";
  EXPECT_EQ(param.iExpected, CCompatibleDC::GetLineText(iLength, param.iIndex, param.pszText, line));
  if (param.iExpected >= 0) {
    EXPECT_EQ(param.expectedLine, line);
  }
}

// Built by count because the literal "\0" would convert to an empty string. It must stay above the
// table, which copies it during initialisation in definition order.
const std::string kNul(1, '\0');

const LineCase kLineCases[] = {
    {"CrLfFirstLine", "ab\r\ncd", -1, 0, 2, "ab"},
    {"CrLfSecondLine", "ab\r\ncd", -1, 1, 2, "cd"},
    {"LfFirstLine", "ab\ncde", -1, 0, 2, "ab"},
    {"LfSecondLine", "ab\ncde", -1, 1, 3, "cde"},
    {"TrailingTextWithoutBreak", "abc", -1, 0, 3, "abc"},
    {"EmptyMiddleLineAfterLf", "ab\n\ncd", -1, 1, 1, kNul},
    {"LineAfterEmptyMiddleLine", "ab\n\ncd", -1, 2, 2, "cd"},
    {"EmptyMiddleLineAfterCrLf", "ab\r\n\r\ncd", -1, 1, 1, kNul},
    {"EmptyFirstLine", "\nab", -1, 0, 1, kNul},
    {"BreakAtTheEndStartsNoLine", "ab\n", -1, 1, -1, ""},
    {"CrLfAtTheEndStartsNoLine", "ab\r\n", -1, 1, -1, ""},
    {"TwoBreaksAtTheEndGiveOneEmptyLine", "ab\n\n", -1, 1, 1, kNul},
    {"IndexPastTheEnd", "ab\r\ncd", -1, 2, -1, ""},
    {"NegativeIndex", "ab", -1, -1, -1, ""},
    {"EmptyText", "", -1, 0, -1, ""},
    // A later "\r\n" ends the line before an earlier lone "\n" does.
    {"CrLfLaterInTheTextWins", "a\nb\r\nc", -1, 0, 3, "a\nb"},
    {"LfOnceNoCrLfIsLeft", "a\r\nb\nc", -1, 1, 1, "b"},
    {"LastLineAfterLfOnceNoCrLfIsLeft", "a\r\nb\nc", -1, 2, 1, "c"},
    {"LoneCarriageReturnStaysInTheLine", "a\rb", -1, 0, 3, "a\rb"},
    {"LengthCutsTheText", "ab\ncdef", 5, 1, 2, "cd"},
};

// GoogleTest needs these names unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lines, LineTextTest, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                           return std::string(info.param.pszName);
                         });

TEST(LineTextNullTest, NullTextHasNoLine) {
  std::string line;
  EXPECT_EQ(-1, CCompatibleDC::GetLineText(3, 0, nullptr, line));
}

}  // namespace
