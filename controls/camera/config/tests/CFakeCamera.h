#pragma once

// A scripted camera behind the configuration link: blocks by command and assist in both
// envelopes, reads counted, every set recorded in order, results queued per call, and a lattice
// renderer that records its font and draws a fixed pattern. Also the recording view.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CameraBlocks.h"
#include "CameraTabModel.h"
#include "ConfigLink.h"

namespace CameraConfigTest {

struct tagSetCall {
  uint32_t dwCommand, dwAssist;
  bool bV2;
  std::vector<uint8_t> vecData;
};

class CFakeCamera : public CameraConfig::IConfigLink {
 public:
  void SetBlock(CameraConfig::eBlock eId, const std::vector<uint8_t>& vecData);
  void RemoveBlock(CameraConfig::eBlock eId);
  // A sub-item that no block of the table names (the polled parts of block 101).
  void SetPart(uint32_t dwCommand, uint32_t dwAssist, const std::vector<uint8_t>& vecData) {
    m_mapBlocks[{dwCommand, dwAssist}] = vecData;
  }
  // The next get or set of that command and assist answers nResult (in order).
  void QueueGetResult(uint32_t dwCommand, uint32_t dwAssist, int32_t nResult);
  void QueueSetResult(uint32_t dwCommand, uint32_t dwAssist, int32_t nResult);
  void QueueLatticeResult(int32_t nResult) { m_dqLatticeResults.push_back(nResult); }
  int32_t Reads(CameraConfig::eBlock eId) const;
  int32_t ReadsOf(uint32_t dwCommand, uint32_t dwAssist) const;
  const std::vector<tagSetCall>& Sets() const { return m_vecSets; }
  std::vector<uint32_t> SetCommands() const;
  const std::vector<std::string>& LatticeTexts() const { return m_vecLatticeTexts; }
  void ClearCalls();

  int32_t GetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) override;
  int32_t SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) override;
  int32_t GetConfigV2(int32_t hUser, CameraConfig::tagCfgInfoBufferV2* pBuffer) override;
  int32_t SetConfigV2(int32_t hUser, CameraConfig::tagCfgInfoBufferV2* pBuffer) override;
  int32_t StringToLattice(const char* pszText, const LatticeFont* pFont, uint8_t* pbyBuffer, uint32_t* pdwLength,
                          uint32_t* pdwWidth, uint32_t* pdwHeight) override;
  // Records (channel, mask) and answers the result queued for set 191 assist 0, else 0.
  int32_t SetChromaDefault(int32_t, uint32_t dwChannel, uint32_t dwMask) override {
    vecChromaDefaults.emplace_back(dwChannel, dwMask);
    const int32_t nQueued = Queued(m_mapSetResults, {191, 0});
    return nQueued > 0 ? nQueued : 0;
  }
  std::vector<std::pair<uint32_t, uint32_t>> vecChromaDefaults;

 private:
  using Key = std::pair<uint32_t, uint32_t>;
  int32_t Get(uint32_t dwCommand, uint32_t dwAssist, uint8_t* pData, uint32_t dwLength);
  int32_t Queued(std::map<Key, std::deque<int32_t>>& map, Key key);

  std::map<Key, std::vector<uint8_t>> m_mapBlocks;
  std::map<Key, std::deque<int32_t>> m_mapGetResults, m_mapSetResults;
  std::map<Key, int32_t> m_mapReads;
  std::vector<tagSetCall> m_vecSets;
  std::deque<int32_t> m_dqLatticeResults;
  std::vector<std::string> m_vecLatticeTexts;
};

class CRecordingView : public CameraConfig::IConfigView {
 public:
  void ShowMessage(const std::string& strTextKey, const std::string& strCaptionKey, CameraConfig::eIcon,
                   const std::string& strArgument) override {
    vecMessages.push_back(strTextKey + "|" + strCaptionKey);
    vecArguments.push_back(strArgument);
  }
  void PostToMainView(uint32_t dwMessage, uintptr_t wParam) override { vecPosts.emplace_back(dwMessage, wParam); }
  std::vector<std::string> vecMessages;
  std::vector<std::string> vecArguments;  // beside each message, the text put for its "%s"
  std::vector<std::pair<uint32_t, uintptr_t>> vecPosts;
};

// Blocks of a camera that answers every read of the groups: first words 1, a name, an address.
struct tagCameraBlocks {
  std::map<CameraConfig::eBlock, std::vector<uint8_t>> mapBlocks;
  static tagCameraBlocks Typical();
  void ScriptInto(CFakeCamera& camera) const;
  std::vector<uint8_t>& operator[](CameraConfig::eBlock eId) { return mapBlocks[eId]; }
};

// A device view for a camera type.
CameraConfig::tagCameraDevice CameraOfType(int32_t nType, uint8_t byAlarmInputs = 1, bool bStorage = true);

}  // namespace CameraConfigTest
