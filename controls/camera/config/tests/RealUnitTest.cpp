// The link through the real client interface unit (libKestoCIU.so of the program folder): the
// second-envelope exports found beside the first, and titles rendered by the unit's lattice
// (FreeType, one bit per pixel). The cases run once the unit is part of the build.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "CKestoCiuLibrary.h"
#include "ConfigLink.h"
#include "OsdFontModel.h"
#include "TitleLattice.h"

#if defined(CAMERACONFIG_HAVE_KESTOCIU)
#define CAMERA_REAL_TEST(name) TEST(CameraRealUnitTest, name)
#else
#define CAMERA_REAL_TEST(name) TEST(CameraRealUnitTest, DISABLED_##name)
#endif

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// fontconfig keeps its configuration and font caches for the life of the process; the unit's
// lattice loads them, and they are released once the tests are done so that the leak check sees
// only what the code keeps.
class CFontconfigRelease : public ::testing::Environment {
 public:
  void TearDown() override { FcFini(); }
};
[[maybe_unused]] ::testing::Environment* const g_pFontconfigRelease =
    ::testing::AddGlobalTestEnvironment(new CFontconfigRelease);

CAMERA_REAL_TEST(SecondEnvelopeCallsReachTheUnit) {
  auto pBuffer = std::make_unique<tagCfgInfoBufferV2>();
  pBuffer->stHead.m_dwMainCommand = 105;
  pBuffer->stHead.m_dwAssistCommand = 2;
  pBuffer->stHead.m_dwConfigLen = 61764;
  // No login: the unit itself answers (not started, or no such handle), never "function missing".
  const int32_t nResult = CCiuConfigLink::Real().GetConfigV2(-1, pBuffer.get());
  EXPECT_NE(nResult, NCL::kCiuFunctionMissing);
  EXPECT_NE(nResult, 0);
  EXPECT_NE(CCiuConfigLink::Real().SetConfigV2(-1, pBuffer.get()), NCL::kCiuFunctionMissing);
}

CAMERA_REAL_TEST(TitlesAreRenderedByTheUnitsLattice) {
  const LatticeFont stFont = FontOf("DejaVu Sans", 16);
  std::vector<uint8_t> vecLattice;
  uint32_t dwWidth = 0, dwHeight = 0;
  ASSERT_EQ(RenderText(CCiuConfigLink::Real(), "AB", stFont, vecLattice, dwWidth, dwHeight), 0);
  EXPECT_EQ(dwHeight, 16u);
  ASSERT_GT(dwWidth, 8u);
  ASSERT_LE((dwWidth + 7) / 8 * dwHeight, 720u);
  // Every row of the letters has ink somewhere, and nothing lies beyond the rows.
  const std::size_t rowBytes = (dwWidth + 7) / 8;
  const std::size_t used = rowBytes * dwHeight;
  EXPECT_TRUE(std::all_of(vecLattice.begin() + static_cast<std::ptrdiff_t>(used), vecLattice.end(), [](uint8_t b) { return b == 0; }));
  const int nInk = std::accumulate(vecLattice.begin(), vecLattice.end(), 0,
                                   [](int n, uint8_t b) { return n + __builtin_popcount(b); });
  EXPECT_GT(nInk, 40);
  uint32_t dwHash = 2166136261u;  // FNV-1a over the used bytes
  for (std::size_t i = 0; i < used; ++i) dwHash = (dwHash ^ vecLattice[i]) * 16777619u;
  // "AB" in DejaVu Sans at 16 pixels, one bit per pixel without smoothing.
  EXPECT_EQ(dwWidth, 20u);
  EXPECT_EQ(nInk, 110);
  EXPECT_EQ(dwHash, 118773196u);
  // The same text and font give the same lattice; a title entry takes it with its size and font.
  std::vector<uint8_t> vecEntry(Title::kSize, 0);
  SetWideText(vecEntry, Title::kText, Title::kTextChars, Title::kMaxChars, u"AB");
  ASSERT_EQ(RenderEntry(CCiuConfigLink::Real(), stFont, vecEntry, 0, kTitleLayout), 0);
  EXPECT_TRUE(std::equal(vecLattice.begin(), vecLattice.end(), vecEntry.begin() + Title::kLattice));
  EXPECT_EQ(static_cast<uint32_t>(Get32(vecEntry, Title::kWidth)), dwWidth);
  EXPECT_EQ(Get32(vecEntry, Title::kFontHeight), 16);
  EXPECT_EQ(GetText(vecEntry, Title::kFace, 32), "DejaVu Sans");
  // A text that does not fit the 720 bytes is refused by the unit, and the entry stays.
  const std::vector<uint8_t> vecBefore = vecEntry;
  SetWideText(vecEntry, Title::kText, Title::kTextChars, Title::kMaxChars, u"WWWWWWWWWWWWWWWWWWWW");
  const std::vector<uint8_t> vecTyped = vecEntry;
  EXPECT_NE(RenderEntry(CCiuConfigLink::Real(), FontOf("DejaVu Sans", 48), vecEntry, 0, kTitleLayout), 0);
  EXPECT_EQ(vecEntry, vecTyped);
}

}  // namespace
}  // namespace CameraConfigTest
