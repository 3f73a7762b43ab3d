/*
 * Checks how a drawing context, its bitmap and the memory context beneath them depend on each
 * other. The context must be initialised first; text drawn without a bitmap only measures, which
 * gives the width and height that bound the bitmap attached next. Initialize, SetTextFont and
 * RedrawBackground return 0 on success, while TextOutA returns 1.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../api/LogCapture.h"
#include "CCompatibleBitmap.h"
#include "CCompatibleDC.h"
#include "CMemoryContext.h"

namespace {

using System::CCompatibleBitmap;
using System::CCompatibleDC;
using System::CMemoryContext;

TEST(CompatibleDCTest, SecondInitializeKeepsTheContext) {
  CCompatibleDC dc;
  ASSERT_EQ(0, dc.Initialize());
  CMemoryContext* pContext = dc.GetContext();
  ASSERT_NE(nullptr, pContext);
  // Capturing starts after the first Initialize, so the count covers the repeated call alone.
  CLogCapture log;
  EXPECT_EQ(0, dc.Initialize());
  EXPECT_EQ(pContext, dc.GetContext());
  EXPECT_EQ(1u, log.Count("CCompatibleDC::Initialize The DC Already Init\n"));
}

TEST(CompatibleDCTest, DrawingWithoutContextOrFontFails) {
  CCompatibleDC dc;
  CLogCapture log;
  EXPECT_EQ(0, dc.TextOutA("I", 1));  // 0 is this operation's failure
  EXPECT_EQ(1, dc.SetTextFont(nullptr));
  EXPECT_EQ(2u, log.Count(" Failed.\n"));
  // With a context present, the next failure comes from the null font alone.
  ASSERT_EQ(0, dc.Initialize());
  EXPECT_EQ(1, dc.SetTextFont(nullptr));
}

TEST(CompatibleDCTest, BitmapIsClearedWhiteAndSelectedOutWhenItGoes) {
  CCompatibleDC dc;
  ASSERT_EQ(0, dc.Initialize());
  ASSERT_EQ(1, dc.TextOutA("II", 2));
  // With a width of 0 the pixel loops below would pass without checking a dot.
  ASSERT_GT(dc.GetWidth(), 0);
  CMemoryContext* pContext = dc.GetContext();
  {
    // This scope destroys the bitmap while dc is still alive, so the checks after it see the
    // context without its bitmap.
    CCompatibleBitmap bitmap;
    ASSERT_EQ(0, bitmap.Initialize(dc));
    // A new bitmap is black until its background is drawn.
    EXPECT_EQ(CMemoryContext::kColourBlack, pContext->GetPixel(0, 0));
    ASSERT_EQ(0, bitmap.RedrawBackground(dc));
    for (int32_t y = 0; y < dc.GetHeight(); ++y) {
      for (int32_t x = 0; x < dc.GetWidth(); ++x) {
        ASSERT_EQ(CMemoryContext::kColourWhite, pContext->GetPixel(x, y)) << x << "," << y;
      }
    }
    // Valid columns run from 0 to width - 1, so x == width is the first one outside.
    EXPECT_EQ(CMemoryContext::kColourInvalid, pContext->GetPixel(dc.GetWidth(), 0));
    EXPECT_EQ(CMemoryContext::kColourInvalid, pContext->GetPixel(0, -1));

    CLogCapture log;
    ASSERT_EQ(0, bitmap.Initialize(dc));
    EXPECT_EQ(1u, log.Count("CCompatibleBitmap::Initialize The Bitmap Already Init\n"));
  }
  // The context no longer reaches the freed dots.
  EXPECT_EQ(nullptr, pContext->GetSurface().pPixels);
  EXPECT_EQ(CMemoryContext::kColourInvalid, pContext->GetPixel(0, 0));
  // Drawing without a bitmap only measures.
  EXPECT_EQ(1, dc.TextOutA("II", 2));
}

TEST(CompatibleDCTest, BitmapNeedsAnInitialisedContext) {
  CCompatibleDC dc;
  CCompatibleBitmap bitmap;
  CLogCapture log;
  EXPECT_EQ(1, bitmap.Initialize(dc));
  EXPECT_EQ(1, bitmap.RedrawBackground(dc));
  EXPECT_EQ(2u, log.Count(" Failed.\n"));
}

}  // namespace
