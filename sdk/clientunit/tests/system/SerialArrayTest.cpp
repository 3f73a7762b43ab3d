#include <gtest/gtest.h>

#include "../api/LogCapture.h"
#include "TSerial2DArray.h"
#include "TSerialArray.h"

namespace {

using CommonKit::TSerial2DArray;
using CommonKit::TSerialArray;

TEST(SerialArrayTest, InitializeGivesZeroedBytesAndReplacesWhatItHeld) {
  TSerialArray<unsigned char> array;
  ASSERT_EQ(0, array.Initialize(5));
  ASSERT_EQ(5u, array.GetCount());
  for (uint32_t i = 0; i < 5; ++i) array.GetData()[i] = 0xFF;
  ASSERT_EQ(0, array.Initialize(7));  // the first block is freed (the leak check sees it)
  ASSERT_EQ(7u, array.GetCount());
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(0, array.GetData()[i]) << i;
}

TEST(SerialArrayTest, TwoDimensionalArrayKeepsRowsOneAfterTheOther) {
  TSerial2DArray<unsigned char> array(3, 2);  // width 3, height 2
  ASSERT_FALSE(array.IsEmpty());
  EXPECT_EQ(3u, array.GetWidth());
  EXPECT_EQ(2u, array.GetHeight());
  ASSERT_EQ(6u, array.GetCells().GetCount());
  const unsigned char* pCells = array.GetCells().GetData();
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(0, pCells[i]);
  ASSERT_NE(nullptr, array.GetRow(1));
  EXPECT_EQ(pCells + 3, array.GetRow(1)->pData);  // row 1 starts at the fourth byte
  EXPECT_EQ(3u, array.GetRow(1)->dwLength);
  EXPECT_EQ(pCells + 3 * 1 + 2, array.GetCell(1, 2));
  EXPECT_EQ(nullptr, array.GetRow(2));
  EXPECT_EQ(nullptr, array.GetCell(0, 3));
}

TEST(SerialArrayTest, CountBeyondThirtyTwoBitsIsRefusedNamingTheDimensions) {
  TSerial2DArray<unsigned char> array(3, 2);
  CLogCapture log;
  EXPECT_EQ(1, array.Initialize(65537, 65536));  // height, width
  EXPECT_TRUE(array.IsEmpty());
  EXPECT_EQ(0u, array.GetWidth());
  ASSERT_EQ(1u, log.Size());
  EXPECT_NE(std::string::npos, log.Lines()[0].find(" x:65536 y:65537\n"));
  EXPECT_EQ(0u, log.Lines()[0].find("[CommonKit::TSerial2DArray<unsigned char>::Initialize : "));
}

}  // namespace
