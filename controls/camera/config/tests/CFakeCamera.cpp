/*
 * Answers configuration requests from memory in place of a camera. Blocks are stored under their
 * get command and assist value, and both the plain and the V2 read end in the same lookup. Tests
 * can queue results to make single calls fail, and afterwards inspect the counted reads and the
 * recorded writes. A write is recorded but does not change the stored block, so a later read still
 * returns the scripted data.
 */
#include "CFakeCamera.h"

#include <algorithm>
#include <cstring>

namespace CameraConfigTest {

using namespace CameraConfig;

namespace {
// What the fake answers for a block it does not hold.
constexpr int32_t kNoBlock = 20;
}  // namespace

// Replaces any block already stored under the same pair. The data may be shorter than the table's
// size; a read then fills the rest with zeros.
void CFakeCamera::SetBlock(eBlock eId, const std::vector<uint8_t>& vecData) {
  const auto& stInfo = BlockInfo(eId);
  m_mapBlocks[{stInfo.dwGet, stInfo.dwAssist}] = vecData;
}

void CFakeCamera::RemoveBlock(eBlock eId) {
  const auto& stInfo = BlockInfo(eId);
  m_mapBlocks.erase({stInfo.dwGet, stInfo.dwAssist});
}

// Results are used in order, one per read of this pair. Queueing 0 and then 5 lets the first read
// succeed and makes the second fail.
void CFakeCamera::QueueGetResult(uint32_t dwCommand, uint32_t dwAssist, int32_t nResult) {
  m_mapGetResults[{dwCommand, dwAssist}].push_back(nResult);
}

void CFakeCamera::QueueSetResult(uint32_t dwCommand, uint32_t dwAssist, int32_t nResult) {
  m_mapSetResults[{dwCommand, dwAssist}].push_back(nResult);
}

int32_t CFakeCamera::Reads(eBlock eId) const { return ReadsOf(BlockInfo(eId).dwGet, BlockInfo(eId).dwAssist); }

// Looks the pair up without inserting it, so a block that was never asked for gives 0.
int32_t CFakeCamera::ReadsOf(uint32_t dwCommand, uint32_t dwAssist) const {
  auto it = m_mapReads.find({dwCommand, dwAssist});
  return it != m_mapReads.end() ? it->second : 0;
}

std::vector<uint32_t> CFakeCamera::SetCommands() const {
  std::vector<uint32_t> vecCommands;
  for (const auto& stCall : m_vecSets) vecCommands.push_back(stCall.dwCommand);
  return vecCommands;
}

// Forgets the records only. Stored blocks and results still waiting in the queues stay in force.
void CFakeCamera::ClearCalls() {
  m_mapReads.clear();
  m_vecSets.clear();
  m_vecLatticeTexts.clear();
}

// Takes the next result off the queue, or gives -1 if none is waiting. Callers act only on values
// above 0, so a queued 0 behaves like an ordinary success but still uses up its place.
int32_t CFakeCamera::Queued(std::map<Key, std::deque<int32_t>>& map, Key key) {
  auto it = map.find(key);
  if (it == map.end() || it->second.empty()) return -1;
  const int32_t nResult = it->second.front();
  it->second.pop_front();
  return nResult;
}

int32_t CFakeCamera::Get(uint32_t dwCommand, uint32_t dwAssist, uint8_t* pData, uint32_t dwLength) {
  const Key key{dwCommand, dwAssist};
  // Counted before the outcome is known, so failed reads show up in the counts as well.
  ++m_mapReads[key];
  const int32_t nQueued = Queued(m_mapGetResults, key);
  if (nQueued > 0) return nQueued;
  auto it = m_mapBlocks.find(key);
  if (it == m_mapBlocks.end()) return kNoBlock;
  // As the unit does: exactly the length asked for.
  std::memset(pData, 0, dwLength);
  // The smaller of the two lengths is copied, which keeps both buffers in bounds. A 96-byte block
  // read with length 100 ends in four zero bytes.
  std::memcpy(pData, it->second.data(), std::min<std::size_t>(dwLength, it->second.size()));
  return 0;
}

int32_t CFakeCamera::GetConfig(int32_t, CfgInfoBuffer* pBuffer) {
  return Get(pBuffer->m_dwMainCommand, pBuffer->m_dwAssistCommand, pBuffer->m_acConfig, pBuffer->m_dwConfigLen);
}

int32_t CFakeCamera::GetConfigV2(int32_t, tagCfgInfoBufferV2* pBuffer) {
  return Get(pBuffer->stHead.m_dwMainCommand, pBuffer->stHead.m_dwAssistCommand, pBuffer->abyData,
             pBuffer->stHead.m_dwConfigLen);
}

int32_t CFakeCamera::SetConfig(int32_t, CfgInfoBuffer* pBuffer) {
  const Key key{pBuffer->m_dwMainCommand, pBuffer->m_dwAssistCommand};
  // The bytes are copied because the buffer belongs to the caller. The call is recorded before the
  // queued result is looked up, so a test also sees writes that failed.
  m_vecSets.push_back({key.first, key.second, false,
                       std::vector<uint8_t>(pBuffer->m_acConfig, pBuffer->m_acConfig + pBuffer->m_dwConfigLen)});
  const int32_t nQueued = Queued(m_mapSetResults, key);
  return nQueued > 0 ? nQueued : 0;
}

int32_t CFakeCamera::SetConfigV2(int32_t, tagCfgInfoBufferV2* pBuffer) {
  const Key key{pBuffer->stHead.m_dwMainCommand, pBuffer->stHead.m_dwAssistCommand};
  // The length word stays 0: the record is as long as the block of that command and assist.
  // The Wi-Fi parts of block 101 that are sent one by one.
  std::size_t size = key == Key{102, 0x10000} ? 836 : key == Key{102, 0x1000} ? 8 : key == Key{102, 0x800} ? 72 : 0;
  // A block's set command is its get command plus 1: a write to 106 with assist 0x200 matches the
  // block read with 105 and 0x200, so 708 bytes are recorded. A pair that matches nothing keeps
  // size 0 and is recorded without data.
  for (int32_t i = 0; i < kBlockCount; ++i) {
    const auto& stInfo = BlockInfo(static_cast<eBlock>(i));
    if (stInfo.bV2 && stInfo.dwGet + 1 == key.first && stInfo.dwAssist == key.second) size = stInfo.dwSize;
  }
  m_vecSets.push_back({key.first, key.second, true, std::vector<uint8_t>(pBuffer->abyData, pBuffer->abyData + size)});
  const int32_t nQueued = Queued(m_mapSetResults, key);
  return nQueued > 0 ? nQueued : 0;
}

int32_t CFakeCamera::StringToLattice(const char* pszText, const LatticeFont* pFont, uint8_t* pbyBuffer,
                                     uint32_t* pdwLength, uint32_t* pdwWidth, uint32_t* pdwHeight) {
  if (pszText == nullptr || pFont == nullptr || pbyBuffer == nullptr || pdwLength == nullptr) return 4;
  m_vecLatticeTexts.push_back(pszText);
  // A queued 0 falls through to the drawing below, while another value ends the call with the
  // buffer untouched. The text is already recorded in both cases.
  if (!m_dqLatticeResults.empty()) {
    const int32_t nResult = m_dqLatticeResults.front();
    m_dqLatticeResults.pop_front();
    if (nResult != 0) return nResult;
  }
  // Each byte of the text is 8 pixels wide, so a four-letter text at height 16 is 32 x 16 pixels
  // and needs 4 * 16 = 64 bytes.
  const uint32_t dwWidth = 8 * static_cast<uint32_t>(std::strlen(pszText)), dwHeight = pFont->m_nHeight > 0 ? pFont->m_nHeight : 16;
  // The length word is the buffer's capacity on entry and is not changed here.
  if ((dwWidth + 7) / 8 * dwHeight > *pdwLength) return 5;
  // A fixed pattern instead of real glyphs: tests can predict each byte without depending on
  // installed fonts.
  for (uint32_t i = 0; i < (dwWidth + 7) / 8 * dwHeight; ++i) pbyBuffer[i] = static_cast<uint8_t>(0xA5 ^ i);
  *pdwWidth = dwWidth;
  *pdwHeight = dwHeight;
  return 0;
}

tagCameraBlocks tagCameraBlocks::Typical() {
  tagCameraBlocks stBlocks;
  for (int32_t i = 0; i < kBlockCount; ++i) {
    const auto eId = static_cast<eBlock>(i);
    std::vector<uint8_t> vecBlock(BlockInfo(eId).dwSize, 0);
    // Blocks start with a valid word, so each one is filled as valid by default. The time block
    // has its year there instead, and the loop over the time values overwrites the 1 with 2026.
    Set32(vecBlock, 0, 1);
    stBlocks.mapBlocks[eId] = vecBlock;
  }
  auto& vecDevice = stBlocks[eBlock::eDevice];
  SetWideText(vecDevice, Device::kTitle + Title::kText, Title::kTextChars, Title::kMaxChars, u"Gate camera");
  Set32(vecDevice, Device::kTitle, 1);
  Set32(vecDevice, Device::kTitle + Title::kWidth, 88);
  Set32(vecDevice, Device::kTitle + Title::kHeight, 16);
  Set32(vecDevice, Device::kTitle + Title::kFontHeight, 16);
  SetText(vecDevice, Device::kTitle + Title::kFace, 32, "DejaVu Sans");
  Set32(vecDevice, Device::kVideoStandard, 2);
  Set32(vecDevice, Device::kTimeFormat, 1);
  Set32(vecDevice, Device::kNtpSupported, 1);
  Set32(vecDevice, Device::kNtpOn, 1);
  SetText(vecDevice, Device::kNtpServer, 64, "pool.ntp.example");
  auto& vecTime = stBlocks[eBlock::eTime];
  const int32_t anTime[6] = {2026, 3, 14, 13, 5, 9};
  for (int32_t i = 0; i < 6; ++i) Set32(vecTime, 4 * i, anTime[i]);
  auto& vecNet = stBlocks[eBlock::eNetwork];
  // Every sub-record the camera reports starts with its valid word.
  for (std::size_t offset : {4, 12, 20, 92, 228, 284, 320, 17352, 17364, 17376, 17388, 20048}) Set32(vecNet, offset, 1);
  SetText(vecNet, Network::kAddress, 16, "192.168.1.64");
  SetText(vecNet, Network::kMask, 16, "255.255.255.0");
  SetText(vecNet, Network::kGateway, 16, "192.168.1.1");
  Set16(vecNet, Network::kHttpPort, 80);
  Set16(vecNet, Network::kCommandPort, 5050);
  Set16(vecNet, Network::kMediaPort, 5051);
  Set16(vecNet, Network::kMobilePort, 5052);
  return stBlocks;
}

// Stores each block in the camera under its own pair. Later changes to this set have no effect
// until it is scripted again.
void tagCameraBlocks::ScriptInto(CFakeCamera& camera) const {
  for (const auto& [eId, vecBlock] : mapBlocks) camera.SetBlock(eId, vecBlock);
}

tagCameraDevice CameraOfType(int32_t nType, uint8_t byAlarmInputs, bool bStorage) {
  tagCameraDevice stDevice;
  stDevice.hUser = 7;
  stDevice.nDeviceType = nType;
  stDevice.byAlarmInputs = byAlarmInputs;
  stDevice.nChannelCount = 1;
  stDevice.strModel = "IPC-TEST";
  stDevice.strUserName = "admin";
  // Captured by value, since the parameter is gone by the time the function is called.
  stDevice.fnHasStorage = [bStorage] { return bStorage; };
  return stDevice;
}

}  // namespace CameraConfigTest
