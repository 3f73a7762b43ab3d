// Feeds arbitrary bytes as the camera's answers to the configuration reads: every block the camera
// dialog reads for a tab group (device, time, network, picture and OSD, ISP, PTZ, alarm,
// compression, schedule, users, ...) in either envelope comes from the input, and the device
// information of the login too. Input layout: byte 0 picks the group (1 to 8) that is read, the
// answer of every tenth read (refused, not supported) and with its top bit that the next group is
// read too, byte 1 the channel count of the
// login; the rest is repeated over every block the camera sends. Then what the pages show of the
// blocks is read: the tab list of every group, the device and channel titles, the PTZ table and
// the ISP template. Whatever a read accepts stays within its block: a read block has the size its
// table names, titles are read only inside their blocks, a page list names pages of the table, and
// the template and lens level lie in their ranges.
//
// A new link for every input; the mirror is wiped before each.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CameraBlocks.h"
#include "CameraMirror.h"
#include "CameraTabModel.h"
#include "ConfigLink.h"
#include "DeviceSysModel.h"
#include "ImageDialogsModel.h"

namespace {

using namespace CameraConfig;

constexpr int32_t kChannels = static_cast<int32_t>(kMaxChannels);

void Check(bool bHolds) {
  if (!bHolds) std::abort();
}

// Answers every read with the input's bytes, repeated over the asked length.
class CInputLink : public IConfigLink {
 public:
  CInputLink(const uint8_t* pData, std::size_t size, uint8_t byRefusals)
      : m_pData(pData), m_size(size), m_byRefusals(byRefusals) {}

  int32_t GetConfig(int32_t, CfgInfoBuffer* pBuffer) override {
    return Answer(pBuffer->m_acConfig, sizeof pBuffer->m_acConfig, pBuffer->m_dwConfigLen);
  }
  int32_t GetConfigV2(int32_t, tagCfgInfoBufferV2* pBuffer) override {
    return Answer(pBuffer->abyData, sizeof pBuffer->abyData, pBuffer->stHead.m_dwConfigLen);
  }
  int32_t SetConfig(int32_t, CfgInfoBuffer*) override { return 0; }
  int32_t SetConfigV2(int32_t, tagCfgInfoBufferV2*) override { return 0; }
  int32_t StringToLattice(const char*, const LatticeFont*, uint8_t*, uint32_t*, uint32_t*, uint32_t*) override {
    return 5;
  }

 private:
  int32_t Answer(uint8_t* pbyInto, std::size_t nRoom, uint32_t dwAsked) {
    ++m_nReads;
    if (m_byRefusals != 0 && m_nReads % 10 == 0) return (m_byRefusals & 1) != 0 ? kResultNotSupported : 7;
    const std::size_t nLength = dwAsked < nRoom ? dwAsked : nRoom;
    // The input from a place each read moves on, then the filled part copied behind itself.
    std::size_t nFilled = m_size < nLength ? m_size : nLength;
    for (std::size_t i = 0; i < nFilled; ++i) pbyInto[i] = m_pData[(i + m_nReads) % m_size];
    while (nFilled < nLength) {
      const std::size_t nCopy = nFilled < nLength - nFilled ? nFilled : nLength - nFilled;
      std::memcpy(pbyInto + nFilled, pbyInto, nCopy);
      nFilled += nCopy;
    }
    return 0;
  }

  const uint8_t* m_pData;
  std::size_t m_size;
  uint8_t m_byRefusals;
  int32_t m_nReads = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 4) return 0;
  const int32_t nFirstGroup = 1 + pData[0] % 8;
  const uint8_t byRefusals = static_cast<uint8_t>(pData[0] >> 3);
  const uint8_t byChannels = pData[1];
  pData += 2;
  size -= 2;

  std::vector<uint8_t> vecInfo(148);
  for (std::size_t i = 0; i < vecInfo.size(); ++i) vecInfo[i] = pData[i % size];
  vecInfo[140] = byChannels;
  tagCameraDevice stDevice = CameraDeviceOf(1, vecInfo, "admin");
  Check(stDevice.nChannelCount >= 1 && stDevice.nChannelCount <= kChannels);
  Check(stDevice.byAlarmOutputs <= 8);

  // One mirror for every input, wiped first: wiped, it is as a new one is (every copy zero at its
  // block's size, no fonts, no login), without making and wiping the copies twice more.
  static CCameraMirror* const s_pMirror = new CCameraMirror();
  s_pMirror->Wipe();
  CCameraMirror* const pMirror = s_pMirror;
  CInputLink link(pData, size, byRefusals);
  // The group picked, and with the top bit the one after it too: a read of a block costs its
  // whole envelope, so an input reads one or two groups and the inputs together all eight.
  const int32_t nGroups = 1 + ((byRefusals >> 4) & 1);
  for (int32_t n = 0; n < nGroups; ++n) {
    const int32_t nGroup = 1 + (nFirstGroup - 1 + n) % 8;
    LoadGroupConfig(*pMirror, link, stDevice, nGroup);
  }
  // A block read whole has its table's size.
  for (int32_t n = 0; n < kBlockCount; ++n) {
    const tagBlockInfo& stInfo = BlockInfo(static_cast<eBlock>(n));
    const std::vector<uint8_t>& vecWorking = pMirror->Working(stInfo.eId);
    Check(vecWorking.empty() || vecWorking.size() == stInfo.dwSize);
  }
  for (int32_t nGroup = 1; nGroup <= 8; ++nGroup) {
    for (const tagCameraPage* pPage : PagesOfGroup(nGroup, stDevice, *pMirror)) {
      Check(pPage != nullptr && CameraPageById(pPage->nPageId) == pPage && pPage->nGroup == nGroup);
      Check(TitleKeyOf(*pPage, stDevice) != nullptr);
    }
  }
  DeviceNameOf(*pMirror);
  for (int32_t nChannel = -1; nChannel <= kChannels; ++nChannel) {
    const std::string strTitle = ChannelTitleOf(*pMirror, nChannel);
    if (nChannel < 0 || nChannel >= kChannels) Check(strTitle.empty());
  }
  auto pTable = std::make_unique<PTZProCfgStruct>();
  PtzTableOf(*pMirror, *pTable);
  const std::vector<uint8_t>& vecIsp = pMirror->Working(eBlock::eIsp);
  const int32_t nTemplate = Isp::CurrentTemplate(vecIsp);
  Check(nTemplate >= 0 && nTemplate <= 5);
  const int32_t nLens = LensLevelItem(vecIsp);
  Check(nLens >= 0 && nLens <= 10);
  ClearSnapshots(*pMirror);
  return 0;
}
