/*
 * Checks the models behind two stream pages: what View shows for the stored words, and what the
 * Select calls and Copy write back. Open puts the capability bits into blocks and then loads the
 * groups; from there the tests and the models work on the same working copy in the mirror. View
 * may show a fallback for a value it does not list, but it must leave the bytes alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraFixture.h"
#include "StreamPagesModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

class StreamPages : public CameraFixture {
 protected:
  void Open(uint32_t dwHdNetCaps, int32_t nChannels = 1) {
    // Has to come before OpenGroups, because the models look at the loaded copy and not at blocks.
    Set32(blocks[eBlock::eCompress], CompressEntry(0) + CompressChannel::kHdNetResolutionCap,
          static_cast<int32_t>(dwHdNetCaps));
    tagCameraDevice stDevice = CameraOfType(113);
    stDevice.nChannelCount = nChannels;
    OpenGroups(stDevice, {1, 4});
  }
  std::vector<uint8_t>& Compress() { return mirror.Working(eBlock::eCompress); }
  int32_t HdNet(std::size_t field) { return Get32(Compress(), Compress::kHdNet + field); }
  void SetHdNet(std::size_t field, int32_t n) { Set32(Compress(), Compress::kHdNet + field, n); }
  int32_t Sub(int32_t c, std::size_t field) { return Get32(Compress(), CompressEntry(c) + CompressChannel::kSubStream + field); }
  void SetSub(int32_t c, std::size_t field, int32_t n) {
    Set32(Compress(), CompressEntry(c) + CompressChannel::kSubStream + field, n);
  }
};

TEST_F(StreamPages, HdNetBitRateEntries) {
  Open(0x2 | 0x8);
  CHdNetPageModel model(tabs);
  // Entry 4 is the user-defined one and takes what the list lacks: 2000 lies between listed rates,
  // 5120 is the upper limit and 0 is below the lower one, yet each shows entry 4 with the input
  // on.
  const struct {
    int32_t nStored, nEntry;
  } aCases[] = {{2048, 1}, {1024, 0}, {4096, 3}, {2000, 4}, {5120, 4}, {0, 4}};
  for (const auto& stCase : aCases) {
    SetHdNet(StreamRecord::kBitrateH, stCase.nStored);
    const tagHdNetView stView = model.View();
    EXPECT_EQ(stView.nBitrate, stCase.nEntry) << stCase.nStored;
    EXPECT_EQ(stView.bBitrateInput, stCase.nEntry == 4) << stCase.nStored;
  }
  model.SelectBitrate(3);
  EXPECT_EQ(HdNet(StreamRecord::kBitrateH), 4096);
  SetHdNet(StreamRecord::kBitrateH, 9000);
  model.SelectBitrate(4);  // the user-defined entry keeps the value within 128..5120
  EXPECT_EQ(HdNet(StreamRecord::kBitrateH), 5120);
  SetHdNet(StreamRecord::kBitrateH, 100);
  model.SelectBitrate(4);
  EXPECT_EQ(HdNet(StreamRecord::kBitrateH), 128);
}

TEST_F(StreamPages, HdNetResolutionsAndFrameRates) {
  Open(0x2 | 0x8);
  CHdNetPageModel model(tabs);
  SetHdNet(StreamRecord::kResolution, 14);  // not offered
  SetHdNet(StreamRecord::kFrameRate, 25);
  const std::vector<uint8_t> vecBefore = Compress();
  tagHdNetView stView = model.View();
  EXPECT_TRUE(stView.bResolution);
  EXPECT_EQ(stView.vecResolutions, (std::vector<std::string>{"CIF(352*288)", "D1(704*576)"}));
  // The stored 14 is not in the list, so row 0 is shown; the stored rate 25 is not listed either,
  // but that falls back to -1 instead of a row.
  EXPECT_EQ(stView.nResolution, 0);
  EXPECT_EQ(stView.nFrameRate, -1);
  EXPECT_EQ(Compress(), vecBefore);  // shown, not stored
  model.SelectResolution(1);
  EXPECT_EQ(HdNet(StreamRecord::kResolution), 1);
  model.SelectFrameRate(7);
  EXPECT_EQ(HdNet(StreamRecord::kFrameRate), 15);
  // Here -1 stores 255, while the sub-stream page stores 15 for the same index.
  model.SelectFrameRate(-1);
  EXPECT_EQ(HdNet(StreamRecord::kFrameRate), 255);
  // Changed with the model already built: View reads the capability anew, and without any bit the
  // resolution choice is off.
  Set32(Compress(), CompressEntry(0) + CompressChannel::kHdNetResolutionCap, 0);
  EXPECT_FALSE(model.View().bResolution);
  Set32(Compress(), CompressEntry(0) + CompressChannel::kHdNetResolutionCap, 0x20000 | 0x40000 | 0x1);
  EXPECT_EQ(model.View().vecResolutions,
            (std::vector<std::string>{"QCIF(176*144)", "HD3M2(2048*1536)", "HD3M(2304*1296)"}));
}

TEST_F(StreamPages, SubStreamListsShowWithoutRewriting) {
  Open(0);
  CSubStreamPageModel model(tabs);
  SetSub(0, SubStream::kEnable, 1);
  SetSub(0, SubStream::kBitrate, 100);
  SetSub(0, SubStream::kFrameRate, 7);
  const std::vector<uint8_t> vecBefore = Compress();
  tagSubStreamView stView = model.View(0);
  EXPECT_EQ(stView.nSwitch, 1);
  EXPECT_EQ(stView.nBitrate, 0);
  EXPECT_EQ(stView.nFrameRate, 0);
  EXPECT_EQ(Compress(), vecBefore);
  // The rate list ends at entry 4, so entry 5 still gives 512 for the bit rate but falls back to
  // 15 for the frame rate; -1 falls back to 32 and 15.
  const struct {
    int32_t nEntry, nKbits, nRate;
  } aCases[] = {{0, 32, 1}, {1, 48, 5}, {2, 64, 10}, {3, 128, 15}, {4, 256, 255}, {5, 512, 15}, {-1, 32, 15}};
  for (const auto& stCase : aCases) {
    model.SelectBitrate(0, stCase.nEntry);
    model.SelectFrameRate(0, stCase.nEntry);
    EXPECT_EQ(Sub(0, SubStream::kBitrate), stCase.nKbits) << stCase.nEntry;
    EXPECT_EQ(Sub(0, SubStream::kFrameRate), stCase.nRate) << stCase.nEntry;
  }
  SetSub(0, SubStream::kEnable, 7);
  EXPECT_EQ(model.View(0).nSwitch, 0);
  model.SelectSwitch(0, 1);
  EXPECT_EQ(Sub(0, SubStream::kEnable), 1);
}

TEST_F(StreamPages, SubStreamCopy) {
  Open(0, 3);
  CSubStreamPageModel model(tabs);
  SetSub(0, SubStream::kEnable, 1);
  SetSub(0, SubStream::kBitrate, 256);
  SetSub(0, SubStream::kFrameRate, 10);
  SetSub(0, SubStream::kGovValid, 1);
  SetSub(0, SubStream::kGov, 50);
  // The 9 marks channels 1 to 3 beforehand, so a 0 afterwards proves a write and a 9 proves none.
  for (int32_t c = 1; c < 4; ++c) SetSub(c, SubStream::kGov, 9);
  // The second argument counts channels from 1, with 0 for all the others: this call fills
  // channels 1 and 2, while Copy(0, 1) below names channel 0 itself.
  model.Copy(0, 0);
  for (int32_t c : {1, 2}) {
    EXPECT_EQ(Sub(c, SubStream::kValid), 1);
    EXPECT_EQ(Sub(c, SubStream::kBitrate), 256);
    EXPECT_EQ(Sub(c, SubStream::kFrameRate), 10);
    // The source's 50 is not taken over; the copies get 0.
    EXPECT_EQ(Sub(c, SubStream::kGov), 0);
  }
  EXPECT_EQ(Sub(3, SubStream::kGov), 9);  // beyond the channel count
  EXPECT_EQ(Sub(0, SubStream::kGov), 50);
  const std::vector<uint8_t> vecBefore = Compress();
  model.Copy(0, 1);  // itself
  EXPECT_EQ(Compress(), vecBefore);
}

}  // namespace
}  // namespace CameraConfigTest
