#include "CProtocolSetPrivate.h"

#include <cstring>
#include <memory>
#include <type_traits>

#include "AdapterLog.h"
#include "KestoClient.h"

namespace Adapter_ProtocolSet {

// Every operation that the private library's header declares takes exactly the parameters the
// set binds it with.
#define ADAPTER_CHECK_TWIN_KESTO(name) \
  static_assert(std::is_same_v<decltype(&KestoClient_##name), name##Function>, #name);
#define ADAPTER_CHECK_TWIN_OWN(name)
#define ADAPTER_CHECK_TWIN(name, parameters, arguments, twin) ADAPTER_CHECK_TWIN_##twin(name)
ADAPTER_PROTOCOL_OPERATIONS(ADAPTER_CHECK_TWIN)
#undef ADAPTER_CHECK_TWIN
#undef ADAPTER_CHECK_TWIN_OWN
#undef ADAPTER_CHECK_TWIN_KESTO

namespace {

constexpr uint32_t kNetworkCommand = 209;
constexpr uint32_t kWholeItem = 0xFFFFFFFFu;
// The whole network item of the second form comes from the first form's network block read with
// assist command 4: two words (1, 0), then the 256 bytes found at offset 52 of that block.
constexpr uint32_t kNetworkBlockCommand = 101;
constexpr uint32_t kNetworkBlockPart = 4;
constexpr uint32_t kNetworkBlockLength = 72;
constexpr std::size_t kNetworkPartOffset = 52;
constexpr std::size_t kNetworkPartLength = 256;
constexpr std::size_t kNetworkItemLength = 8 + kNetworkPartLength;

void PutInt32(uint8_t* pbyOut, int32_t nValue) {
  uint32_t dwValue = static_cast<uint32_t>(nValue);
  for (int i = 0; i < 4; ++i) pbyOut[i] = static_cast<uint8_t>(dwValue >> (8 * i));
}

// What the caller's second-form buffer holds: its length word, or the form's limit for 0 (as the
// library itself reads a length of 0).
std::size_t Capacity(const CfgInfoBufferV2& stBuffer) {
  return stBuffer.m_dwConfigLen == 0 ? KESTO_MAX_CFG_LEN_V2 : stBuffer.m_dwConfigLen;
}

}  // namespace

std::string CProtocolSetPrivate::ExportName(const char* pszOperation) const {
  if (std::strcmp(pszOperation, "RegisterDetectOver") == 0) return {};
  // The library has no extended probe start of its own; its probe start takes the same
  // arguments, so the extended discovery of the private protocol finds its devices through it.
  if (std::strcmp(pszOperation, "DeviceProbeExStart") == 0) return "KestoClient_DeviceProbeStart";
  return CBoundProtocolSet::ExportName(pszOperation);
}

int32_t CProtocolSetPrivate::RegisterDetectOver(DetectOverCallBack) { return 0; }

int32_t CProtocolSetPrivate::SetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  if (m_pfnSetConfigV2 != nullptr) return m_pfnSetConfigV2(hUser, pBuffer);
  if (m_pfnSetConfig == nullptr) return kResultNotAvailable;
  if (pBuffer == nullptr) return CLIENT_RESULT_BAD_ARGUMENT;
  // A longer item is refused rather than cut: a shortened settings block would reach the device.
  if (pBuffer->m_dwConfigLen > KESTO_MAX_CFG_LEN_V2) {
    ADAPTER_LOG_FAILED();
    return CLIENT_RESULT_BAD_ARGUMENT;
  }
  // 512 KiB: taken from the heap, and only on this path.
  auto pFirstForm = std::make_unique<CfgInfoBuffer>();
  std::memset(pFirstForm.get(), 0, sizeof(CfgInfoBuffer));
  pFirstForm->m_dwMainCommand = pBuffer->m_dwMainCommand;
  pFirstForm->m_dwAssistCommand = pBuffer->m_dwAssistCommand;
  pFirstForm->m_dwConfigLen = pBuffer->m_dwConfigLen;
  for (int i = 0; i < 3; ++i) pFirstForm->m_adwReserved[i] = pBuffer->m_adwReserved[i];
  std::memcpy(pFirstForm->m_acConfig, CfgInfoBufferV2Data(pBuffer), pBuffer->m_dwConfigLen);
  return m_pfnSetConfig(hUser, pFirstForm.get());
}

int32_t CProtocolSetPrivate::GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  if (m_pfnGetConfigV2 != nullptr) return m_pfnGetConfigV2(hUser, pBuffer);
  if (m_pfnGetConfig == nullptr) return kResultNotAvailable;
  if (pBuffer == nullptr) return CLIENT_RESULT_BAD_ARGUMENT;
  const std::size_t capacity = Capacity(*pBuffer);
  auto pFirstForm = std::make_unique<CfgInfoBuffer>();
  std::memset(pFirstForm.get(), 0, sizeof(CfgInfoBuffer));

  if (pBuffer->m_dwMainCommand == kNetworkCommand && pBuffer->m_dwAssistCommand == kWholeItem) {
    // The caller's buffer must hold the whole item.
    if (capacity < kNetworkItemLength) {
      ADAPTER_LOG_FAILED();
      return CLIENT_RESULT_BAD_ARGUMENT;
    }
    pFirstForm->m_dwMainCommand = kNetworkBlockCommand;
    pFirstForm->m_dwAssistCommand = kNetworkBlockPart;
    pFirstForm->m_dwConfigLen = kNetworkBlockLength;
    int32_t nResult = m_pfnGetConfig(hUser, pFirstForm.get());
    if (nResult != 0) return nResult;
    uint8_t* pbyData = CfgInfoBufferV2Data(pBuffer);
    PutInt32(pbyData, 1);
    PutInt32(pbyData + 4, 0);
    std::memcpy(pbyData + 8, pFirstForm->m_acConfig + kNetworkPartOffset, kNetworkPartLength);
    return 0;
  }

  pFirstForm->m_dwMainCommand = pBuffer->m_dwMainCommand;
  pFirstForm->m_dwAssistCommand = pBuffer->m_dwAssistCommand;
  pFirstForm->m_dwConfigLen = pBuffer->m_dwConfigLen;
  for (int i = 0; i < 3; ++i) pFirstForm->m_adwReserved[i] = pBuffer->m_adwReserved[i];
  int32_t nResult = m_pfnGetConfig(hUser, pFirstForm.get());
  if (nResult != 0) return nResult;
  // The copy is bounded by the caller's buffer and the form's limit, whatever length the library
  // reported; the length word tells the caller what the item holds.
  std::size_t length = pFirstForm->m_dwConfigLen;
  if (length > capacity) length = capacity;
  if (length > KESTO_MAX_CFG_LEN_V2) length = KESTO_MAX_CFG_LEN_V2;
  pBuffer->m_dwConfigLen = pFirstForm->m_dwConfigLen;
  std::memcpy(CfgInfoBufferV2Data(pBuffer), pFirstForm->m_acConfig, length);
  return 0;
}

}  // namespace Adapter_ProtocolSet
