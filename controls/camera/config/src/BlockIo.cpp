#include "BlockIo.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace CameraConfig {

int32_t ReadBlock(IConfigLink& link, int32_t hUser, const tagBlockInfo& stInfo, std::vector<uint8_t>& vecInto) {
  // The envelopes are 256 and 512 KB; only the head and the block's own bytes are cleared, since
  // clearing the whole envelope for every block read cost more than the read itself.
  if (stInfo.dwSize > (stInfo.bV2 ? sizeof(tagCfgInfoBufferV2::abyData) : sizeof(CfgInfoBuffer::m_acConfig))) return -1;
  vecInto.resize(stInfo.dwSize);
  if (stInfo.bV2) {
    auto pBuffer = std::make_unique_for_overwrite<tagCfgInfoBufferV2>();
    pBuffer->stHead = {};
    std::memset(pBuffer->abyData, 0, stInfo.dwSize);
    pBuffer->stHead.m_dwMainCommand = stInfo.dwGet;
    pBuffer->stHead.m_dwAssistCommand = stInfo.dwAssist;
    pBuffer->stHead.m_dwConfigLen = stInfo.dwSize;
    const int32_t nResult = link.GetConfigV2(hUser, pBuffer.get());
    if (nResult == 0) std::memcpy(vecInto.data(), pBuffer->abyData, stInfo.dwSize);
    return nResult;
  }
  auto pBuffer = std::make_unique_for_overwrite<CfgInfoBuffer>();
  std::memset(pBuffer->m_acConfig, 0, stInfo.dwSize);
  std::memset(pBuffer->m_adwReserved, 0, sizeof pBuffer->m_adwReserved);
  pBuffer->m_dwMainCommand = stInfo.dwGet;
  pBuffer->m_dwAssistCommand = stInfo.dwAssist;
  pBuffer->m_dwConfigLen = stInfo.dwSize;
  const int32_t nResult = link.GetConfig(hUser, pBuffer.get());
  if (nResult == 0) std::memcpy(vecInto.data(), pBuffer->m_acConfig, stInfo.dwSize);
  return nResult;
}

int32_t SendBlock(IConfigLink& link, int32_t hUser, const tagBlockInfo& stInfo, const std::vector<uint8_t>& vecData) {
  const std::size_t length = std::min<std::size_t>(vecData.size(), stInfo.dwSize);
  if (stInfo.bV2) {
    auto pBuffer = std::make_unique<tagCfgInfoBufferV2>();
    pBuffer->stHead.m_dwMainCommand = stInfo.dwGet + 1;
    pBuffer->stHead.m_dwAssistCommand = stInfo.dwAssist;
    // The length word names the camera's size: the client library refuses a length of 0, and
    // the length is what tells it the record is in the camera's form.
    pBuffer->stHead.m_dwConfigLen = static_cast<uint32_t>(length);
    std::memcpy(pBuffer->abyData, vecData.data(), length);
    return link.SetConfigV2(hUser, pBuffer.get());
  }
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  pBuffer->m_dwMainCommand = stInfo.dwGet + 1;
  pBuffer->m_dwAssistCommand = stInfo.dwAssist;
  pBuffer->m_dwConfigLen = static_cast<uint32_t>(length);
  std::memcpy(pBuffer->m_acConfig, vecData.data(), length);
  return link.SetConfig(hUser, pBuffer.get());
}

}  // namespace CameraConfig
