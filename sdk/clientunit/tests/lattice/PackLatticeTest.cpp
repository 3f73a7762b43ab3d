#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "CStringToLattice.h"
#include "TSerial2DArray.h"

namespace {

using CommonKit::TSerial2DArray;
using System::CStringToLattice;

// Fills a dot matrix from rows of '1' (set) and '.' (clear), all of one width.
void FillDots(TSerial2DArray<unsigned char>& dots, const std::vector<std::string>& rows) {
  ASSERT_FALSE(rows.empty());
  uint32_t dwWidth = static_cast<uint32_t>(rows[0].size());
  ASSERT_EQ(0, dots.Initialize(static_cast<uint32_t>(rows.size()), dwWidth));
  for (uint32_t y = 0; y < rows.size(); ++y) {
    ASSERT_EQ(dwWidth, rows[y].size());
    for (uint32_t x = 0; x < dwWidth; ++x) *dots.GetCell(y, x) = rows[y][x] == '1' ? 1 : 0;
  }
}

struct PackCase {
  const char* pszName;
  std::vector<std::string> rows;
  std::vector<unsigned char> expected;  // worked out by hand from the rows
};

void PrintTo(const PackCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class PackLatticeTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackLatticeTest, PacksRowsFromTheTopLeftmostDotInTheLowestBit) {
  const PackCase& param = GetParam();
  TSerial2DArray<unsigned char> dots;
  FillDots(dots, param.rows);
  // The buffer is exactly the packed size plus a guard byte; every bit starts set so that padding
  // bits left alone would show.
  std::vector<unsigned char> buffer(param.expected.size() + 1, 0xFF);
  uint32_t dwLength = static_cast<uint32_t>(param.expected.size());
  ASSERT_EQ(0, CStringToLattice::PackLattice(dots, buffer.data(), &dwLength));
  EXPECT_EQ(param.expected, std::vector<unsigned char>(buffer.begin(), buffer.end() - 1));
  EXPECT_EQ(0xFF, buffer.back()) << "wrote past the packed size";
  // The length becomes the number of dots, not of bytes.
  EXPECT_EQ(param.rows.size() * param.rows[0].size(), dwLength);
}

const PackCase kPackCases[] = {
    // Dots 0, 2 and 8: 0b00000101 and 0b00000001, the seven padding bits clear.
    {"NineByOneNeedsTwoBytes", {"1.1.....1"}, {0x05, 0x01}},
    // Row 0: dot 0 -> 0x01; row 1: dots 1 and 2 -> 0x06; one byte a row.
    {"ThreeByTwoOneByteARow", {"1..", ".11"}, {0x01, 0x06}},
    // Dot 7 is the top bit of the first byte, dot 8 the lowest of the second.
    {"SixteenDotsAcrossTheByteBoundary", {".......11......."}, {0x80, 0x01}},
    // Every dot set: only the three dots' bits, the padding of each row clear.
    {"FullRowsKeepPaddingClear", {"111", "111"}, {0x07, 0x07}},
    {"ClearDotsGiveZeroBytes", {".........", "........."}, {0x00, 0x00, 0x00, 0x00}},
};

INSTANTIATE_TEST_SUITE_P(Dots, PackLatticeTest, ::testing::ValuesIn(kPackCases),
                         [](const ::testing::TestParamInfo<PackCase>& info) {
                           return std::string(info.param.pszName);
                         });

TEST(PackLatticeLimitTest, BufferSmallerThanThePackedDotsGivesFiveAndWritesNothing) {
  TSerial2DArray<unsigned char> dots;
  FillDots(dots, {"1.1.....1"});
  unsigned char abyBuffer[2] = {0xAA, 0xAA};
  uint32_t dwLength = 1;
  CLogCapture log;
  EXPECT_EQ(5, CStringToLattice::PackLattice(dots, abyBuffer, &dwLength));
  EXPECT_EQ(1u, dwLength);
  EXPECT_EQ(0xAA, abyBuffer[0]);
  EXPECT_EQ(0xAA, abyBuffer[1]);
  ASSERT_EQ(1u, log.Size());
  EXPECT_EQ(0u, log.Lines()[0].find("[System::CStringToLattice::PackLattice : "))
      << log.Lines()[0];
  EXPECT_NE(std::string::npos,
            log.Lines()[0].find("] Parameter Dimension Small:1 size:2 x:9 y:1.\n"))
      << log.Lines()[0];
}

TEST(PackLatticeLimitTest, NullBufferOrLengthFails) {
  TSerial2DArray<unsigned char> dots;
  FillDots(dots, {"1"});
  unsigned char byBuffer = 0;
  uint32_t dwLength = 1;
  CLogCapture log;
  EXPECT_EQ(1, CStringToLattice::PackLattice(dots, nullptr, &dwLength));
  EXPECT_EQ(1, CStringToLattice::PackLattice(dots, &byBuffer, nullptr));
  EXPECT_EQ(2u, log.Count(" Failed.\n"));
}

}  // namespace
