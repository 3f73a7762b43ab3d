#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../api/LogCapture.h"
#include "CStringToLattice.h"
#include "LogFontA.h"
#include "TSerial2DArray.h"

namespace {

using CommonKit::TSerial2DArray;
using System::CStringToLattice;

// fontconfig keeps its configuration and font caches for the life of the process; they are
// released once the tests are done so that the leak check sees only what the kit keeps.
class CFontconfigRelease : public ::testing::Environment {
 public:
  void TearDown() override { FcFini(); }
};
[[maybe_unused]] ::testing::Environment* const g_pFontconfigRelease =
    ::testing::AddGlobalTestEnvironment(new CFontconfigRelease);

constexpr const char* kFace = "DejaVu Sans";

LogFontA MakeFont(int32_t iHeight, int32_t iWeight = 0, bool bItalic = false) {
  LogFontA font{};
  font.m_nHeight = iHeight;
  font.m_nWeight = iWeight;
  font.m_byItalic = bItalic ? 1 : 0;
  std::strncpy(font.m_szFaceName, kFace, sizeof font.m_szFaceName);
  return font;
}

// The family that fontconfig picks for the test face; the shapes below are checked in it.
std::string MatchedFamily() {
  FcPattern* pPattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFace));
  FcConfigSubstitute(nullptr, pPattern, FcMatchPattern);
  FcDefaultSubstitute(pPattern);
  FcResult result = FcResultNoMatch;
  FcPattern* pMatch = FcFontMatch(nullptr, pPattern, &result);
  std::string family;
  FcChar8* pszFamily = nullptr;
  if (pMatch != nullptr && FcPatternGetString(pMatch, FC_FAMILY, 0, &pszFamily) == FcResultMatch) {
    family = reinterpret_cast<const char*>(pszFamily);
  }
  if (pMatch != nullptr) FcPatternDestroy(pMatch);
  FcPatternDestroy(pPattern);
  return family;
}

// A rendered lattice as plain rows, for comparing parts of two lattices.
struct Lattice {
  uint32_t dwWidth = 0;
  uint32_t dwHeight = 0;
  std::vector<std::vector<unsigned char>> rows;

  bool IsSet(uint32_t x, uint32_t y) const { return rows[y][x] != 0; }
  std::size_t CountSet(uint32_t dwTop, uint32_t dwBottom) const {
    std::size_t count = 0;
    for (uint32_t y = dwTop; y < dwBottom; ++y) {
      for (unsigned char dot : rows[y]) count += dot != 0 ? 1 : 0;
    }
    return count;
  }
  std::size_t CountSet() const { return CountSet(0, dwHeight); }
};

Lattice Render(const char* pszText, const LogFontA& font) {
  CStringToLattice lattice;
  TSerial2DArray<unsigned char> dots;
  Lattice result;
  EXPECT_EQ(0, lattice.ChangeLattice(pszText, &font, dots)) << pszText;
  result.dwWidth = dots.GetWidth();
  result.dwHeight = dots.GetHeight();
  for (uint32_t y = 0; y < result.dwHeight; ++y) {
    const unsigned char* pRow = dots.GetRow(y)->pData;
    result.rows.emplace_back(pRow, pRow + result.dwWidth);
  }
  return result;
}

// The set dots of each row from the leftmost to the rightmost one; -1 for a clear row.
struct RowRun {
  int left = -1;
  int right = -1;
  bool bContiguous = true;
};

RowRun RunOf(const Lattice& lattice, uint32_t y) {
  RowRun run;
  for (uint32_t x = 0; x < lattice.dwWidth; ++x) {
    if (!lattice.IsSet(x, y)) continue;
    if (run.left < 0) run.left = static_cast<int>(x);
    else if (run.right != static_cast<int>(x) - 1) run.bContiguous = false;
    run.right = static_cast<int>(x);
  }
  return run;
}

// The first and the last row that hold a set dot; -1 and -1 for a lattice without one.
std::pair<int, int> RowsWithDots(const Lattice& lattice) {
  int top = -1;
  int bottom = -1;
  for (uint32_t y = 0; y < lattice.dwHeight; ++y) {
    if (RunOf(lattice, y).left < 0) continue;
    if (top < 0) top = static_cast<int>(y);
    bottom = static_cast<int>(y);
  }
  return {top, bottom};
}

class StringToLatticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(kFace, MatchedFamily()) << "the font package of scripts/packages.sh is missing";
  }
};

TEST_F(StringToLatticeTest, CapitalIIsOneVerticalBar) {
  Lattice lattice = Render("I", MakeFont(-32));
  ASSERT_GT(lattice.dwWidth, 0u);
  ASSERT_GT(lattice.dwHeight, 0u);
  auto [top, bottom] = RowsWithDots(lattice);
  ASSERT_GE(top, 0) << "no dot is set";
  // One unbroken run in every row from the top of the bar to its foot.
  for (int y = top; y <= bottom; ++y) {
    RowRun run = RunOf(lattice, static_cast<uint32_t>(y));
    ASSERT_GE(run.left, 0) << "gap in the bar at row " << y;
    EXPECT_TRUE(run.bContiguous) << "row " << y;
  }
  // Straight up: the rows inside the bar (its anti-aliased ends aside) cover the same columns.
  RowRun middle = RunOf(lattice, static_cast<uint32_t>((top + bottom) / 2));
  for (int y = top + 1; y < bottom; ++y) {
    RowRun run = RunOf(lattice, static_cast<uint32_t>(y));
    EXPECT_EQ(middle.left, run.left) << "row " << y;
    EXPECT_EQ(middle.right, run.right) << "row " << y;
  }
  int barHeight = bottom - top + 1;
  int barWidth = middle.right - middle.left + 1;
  EXPECT_GE(barHeight, 3 * barWidth);
  EXPECT_GE(2 * barHeight, static_cast<int>(lattice.dwHeight));
}

TEST_F(StringToLatticeTest, TwoLinesStackTheirHeights) {
  LogFontA font = MakeFont(-24);
  Lattice single = Render("I", font);
  ASSERT_GT(single.CountSet(), 0u);
  for (const char* pszText : {"I\r\nI", "I\nI"}) {
    Lattice two = Render(pszText, font);
    ASSERT_EQ(2 * single.dwHeight, two.dwHeight) << pszText;
    ASSERT_EQ(single.dwWidth, two.dwWidth) << pszText;
    // Each line is the single line's drawing, the second one a line's height lower.
    for (uint32_t y = 0; y < single.dwHeight; ++y) {
      EXPECT_EQ(single.rows[y], two.rows[y]) << pszText << " row " << y;
      EXPECT_EQ(single.rows[y], two.rows[single.dwHeight + y]) << pszText << " row " << y;
    }
  }
}

TEST_F(StringToLatticeTest, EmptyMiddleLineTakesALineHeight) {
  LogFontA font = MakeFont(-24);
  Lattice single = Render("I", font);
  for (const char* pszText : {"I\n\nI", "I\r\n\r\nI"}) {
    Lattice three = Render(pszText, font);
    uint32_t dwLine = single.dwHeight;
    ASSERT_EQ(3 * dwLine, three.dwHeight) << pszText;
    EXPECT_EQ(single.dwWidth, three.dwWidth) << pszText;
    EXPECT_EQ(0u, three.CountSet(dwLine, 2 * dwLine)) << pszText;
    for (uint32_t y = 0; y < dwLine; ++y) {
      EXPECT_EQ(single.rows[y], three.rows[2 * dwLine + y]) << pszText << " row " << y;
    }
  }
}

TEST_F(StringToLatticeTest, WidthIsTheWidestLine) {
  LogFontA font = MakeFont(-20);
  Lattice narrow = Render("I", font);
  Lattice wide = Render("IIII", font);
  Lattice both = Render("I\nIIII\nI", font);
  EXPECT_GT(wide.dwWidth, narrow.dwWidth);
  EXPECT_EQ(wide.dwWidth, both.dwWidth);
  EXPECT_EQ(3 * narrow.dwHeight, both.dwHeight);
}

TEST_F(StringToLatticeTest, LargerFontGivesLargerLattice) {
  Lattice small = Render("I", MakeFont(-16));
  Lattice large = Render("I", MakeFont(-32));
  EXPECT_GT(large.dwWidth, small.dwWidth);
  EXPECT_GT(large.dwHeight, small.dwHeight);
  EXPECT_GT(large.CountSet(), small.CountSet());
}

TEST_F(StringToLatticeTest, PositiveHeightIsTheCellNegativeTheCharacter) {
  EXPECT_EQ(30u, Render("I", MakeFont(30)).dwHeight);
  // The cell holds the ascent and descent beyond the em.
  EXPECT_GT(Render("I", MakeFont(-30)).dwHeight, 30u);
  // A height of 0 still gives a readable lattice.
  EXPECT_GT(Render("I", MakeFont(0)).CountSet(), 0u);
}

TEST_F(StringToLatticeTest, WeightAndItalicChangeTheDrawing) {
  Lattice regular = Render("IIII", MakeFont(-24, 400));
  Lattice bold = Render("IIII", MakeFont(-24, 700));
  EXPECT_GT(bold.CountSet(), regular.CountSet());

  Lattice italic = Render("I", MakeFont(-32, 400, true));
  auto [top, bottom] = RowsWithDots(italic);
  ASSERT_GE(top, 0);
  // The bar leans to the right: its top starts further right than its foot.
  EXPECT_GT(RunOf(italic, static_cast<uint32_t>(top)).left,
            RunOf(italic, static_cast<uint32_t>(bottom)).left);
}

TEST_F(StringToLatticeTest, TextIsReadAsUtf8) {
  LogFontA font = MakeFont(-24);
  // One character e with an acute accent, as wide as e (not two Latin-1 characters).
  Lattice accented = Render("\xC3\xA9", font);
  Lattice plain = Render("e", font);
  EXPECT_EQ(plain.dwWidth, accented.dwWidth);
  // The accent adds dots above the letter.
  EXPECT_GT(accented.CountSet(), plain.CountSet());
  // A cut sequence is drawn as a replacement character, not skipped and not read past.
  EXPECT_GT(Render("\xC3", font).CountSet(), 0u);
}

TEST_F(StringToLatticeTest, ObjectsOnTwoThreadsDrawTheSame) {
  LogFontA font = MakeFont(-20);
  Lattice expected = Render("I\nIé", font);
  ASSERT_GT(expected.CountSet(), 0u);
  auto renderMany = [&](bool* pbSame) {
    *pbSame = true;
    for (int i = 0; i < 10; ++i) {
      Lattice lattice = Render("I\nIé", font);
      *pbSame = *pbSame && lattice.rows == expected.rows;
    }
  };
  bool bFirstSame = false;
  bool bSecondSame = false;
  std::thread first(renderMany, &bFirstSame);
  std::thread second(renderMany, &bSecondSame);
  first.join();
  second.join();
  EXPECT_TRUE(bFirstSame);
  EXPECT_TRUE(bSecondSame);
}

// The exported call's arguments and results.

struct ExportCall {
  const char* pszText = "I";
  LogFontA font = MakeFont(-24);
  std::vector<unsigned char> buffer = std::vector<unsigned char>(4096, 0xFF);
  uint32_t dwLength = 4096;
  uint32_t dwWidth = 0xDEAD;
  uint32_t dwHeight = 0xBEEF;

  int Run() {
    return System::StringToLattice(pszText, &font, buffer.data(), &dwLength, &dwWidth, &dwHeight);
  }
};

TEST_F(StringToLatticeTest, ExportPacksTheRenderedDots) {
  ExportCall call;
  ASSERT_EQ(0, call.Run());
  Lattice dots = Render("I", call.font);
  ASSERT_EQ(dots.dwWidth, call.dwWidth);
  ASSERT_EQ(dots.dwHeight, call.dwHeight);
  EXPECT_EQ(dots.dwWidth * dots.dwHeight, call.dwLength);
  // Unpacked by hand: rows of whole bytes, the leftmost dot of eight in the lowest bit.
  uint32_t dwRowBytes = (call.dwWidth + 7) / 8;
  for (uint32_t y = 0; y < call.dwHeight; ++y) {
    for (uint32_t x = 0; x < dwRowBytes * 8; ++x) {
      bool bBit = (call.buffer[y * dwRowBytes + x / 8] >> (x % 8)) & 1;
      bool bExpected = x < call.dwWidth && dots.IsSet(x, y);
      ASSERT_EQ(bExpected, bBit) << "x " << x << " y " << y;
    }
  }
  EXPECT_EQ(0xFF, call.buffer[dwRowBytes * call.dwHeight]) << "wrote past the packed rows";
}

TEST_F(StringToLatticeTest, ExportWritesTheSizeOnlyWhenBothOutputsAreGiven) {
  ExportCall call;
  EXPECT_EQ(0, System::StringToLattice(call.pszText, &call.font, call.buffer.data(),
                                       &call.dwLength, &call.dwWidth, nullptr));
  EXPECT_EQ(0xDEADu, call.dwWidth);
  EXPECT_GT(call.dwLength, 0u);
}

TEST_F(StringToLatticeTest, ExportRefusesMissingArgumentsWithFour) {
  ExportCall call;
  CLogCapture log;
  EXPECT_EQ(4, System::StringToLattice(nullptr, &call.font, call.buffer.data(), &call.dwLength,
                                       &call.dwWidth, &call.dwHeight));
  EXPECT_EQ(4, System::StringToLattice(call.pszText, nullptr, call.buffer.data(), &call.dwLength,
                                       &call.dwWidth, &call.dwHeight));
  EXPECT_EQ(4, System::StringToLattice(call.pszText, &call.font, nullptr, &call.dwLength,
                                       &call.dwWidth, &call.dwHeight));
  EXPECT_EQ(4, System::StringToLattice(call.pszText, &call.font, call.buffer.data(), nullptr,
                                       &call.dwWidth, &call.dwHeight));
  EXPECT_EQ(4u, log.Count(" KestoClient_StringToLattice "));
  EXPECT_EQ(4u, log.Count(" Failed.\n"));
  EXPECT_EQ(4096u, call.dwLength);
  EXPECT_EQ(0xDEADu, call.dwWidth);
}

TEST_F(StringToLatticeTest, ExportRefusesASmallCapacityAndLeavesTheOutputs) {
  struct CapacityCase {
    uint32_t dwCapacity;
    int iResult;
    const char* pszLine;
  };
  // A capacity of 0 is refused before drawing; one byte cannot hold the rows of "I".
  for (CapacityCase capacity :
       {CapacityCase{0, 1, " System::CStringToLattice::ChangeLattice "},
        CapacityCase{1, 5, "] Parameter Dimension Small:1 size:"}}) {
    ExportCall call;
    call.dwLength = capacity.dwCapacity;
    CLogCapture log;
    EXPECT_EQ(capacity.iResult, call.Run());
    EXPECT_EQ(capacity.dwCapacity, call.dwLength);
    EXPECT_EQ(0xFF, call.buffer[0]);
    EXPECT_EQ(0xDEADu, call.dwWidth);
    EXPECT_EQ(0xBEEFu, call.dwHeight);
    EXPECT_EQ(1u, log.Count(capacity.pszLine)) << capacity.dwCapacity;
    EXPECT_EQ(1u, log.Count(" KestoClient_StringToLattice ")) << capacity.dwCapacity;
  }
}

TEST_F(StringToLatticeTest, ExportGivesAnEmptyLatticeForTextWithoutDots) {
  uint32_t dwLineHeight = Render("I", MakeFont(-24)).dwHeight;
  struct EmptyCase {
    const char* pszText;
    uint32_t dwHeight;
  };
  for (EmptyCase empty : {EmptyCase{"", 0}, EmptyCase{"\n\n", 2 * dwLineHeight}}) {
    ExportCall call;
    call.pszText = empty.pszText;
    EXPECT_EQ(0, call.Run());
    EXPECT_EQ(0u, call.dwLength);
    EXPECT_EQ(0u, call.dwWidth);
    EXPECT_EQ(empty.dwHeight, call.dwHeight);
    EXPECT_EQ(0xFF, call.buffer[0]);
  }
}

TEST_F(StringToLatticeTest, FailedDrawingStepsGiveOne) {
  // A size FreeType cannot set: the font fails after the context and a bitmap were made.
  ExportCall huge;
  huge.font = MakeFont(-70000);
  EXPECT_EQ(1, huge.Run());
  // Measured fine but beyond the largest bitmap: the final bitmap cannot be made.
  ExportCall wide;
  wide.font = MakeFont(-8000);
  wide.pszText = "IIIIIIIII";
  EXPECT_EQ(1, wide.Run());
  EXPECT_EQ(4096u, wide.dwLength);
  EXPECT_EQ(0xDEADu, wide.dwWidth);
}

}  // namespace
