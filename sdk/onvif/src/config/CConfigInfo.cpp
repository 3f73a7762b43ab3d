#include "CConfigInfo.h"

#include "COnvifGlobalObject.h"
#include "CRequestContext.h"
#include "ClientConfigTypes.h"
#include "ConfigCall.h"
#include "OnvifClient.h"
#include "OnvifLog.h"

namespace CommandInfo {

namespace {

constexpr uint32_t kWhole = KESTO_CFG_WHOLE_BLOCK;

struct tagServedPair {
  uint32_t dwCommand;
  uint32_t dwAssist;
  std::size_t length;
};

const tagServedPair kReads[] = {
    {101, 0x1, sizeof(DHCPCfgStruct)},
    // Assist 0x2 is answered 1 without a record.
    {101, 0x2, 1},
    {101, 0x4, sizeof(NetEthStruct)},
    {101, 0x20, sizeof(DNSCfgStruct)},
    {101, 0x40, sizeof(DDNSCfgStruct)},
    {101, 0x80, sizeof(HttpCfgStruct)},
    {101, 0x100, sizeof(ListenPortCfgStruct)},
    {101, 0x800, sizeof(NetEthStruct)},
    {101, kWhole, sizeof(NetCfgStruct)},
    {103, 0x8, sizeof(NetNTPStruct)},
    {103, kWhole, sizeof(NetManagerStruct)},
    {105, kWhole, sizeof(PicCfgStruct)},
    {107, kWhole, sizeof(CompressCfgStruct)},
    {111, kWhole, sizeof(TimeStruct)},
    {121, kWhole, sizeof(UserCfgStruct)},
    {123, kWhole, sizeof(DeviceInfoStruct)},
    {125, kWhole, sizeof(DeviceCfgStruct)},
    {ONVIF_CFG_DEVICE_IDENTITY, kWhole, sizeof(DeviceIdentityStruct)},
};

const tagServedPair kWrites[] = {
    {102, 0x1, sizeof(DHCPCfgStruct)},
    {102, 0x4, sizeof(NetEthStruct)},
    {102, 0x20, sizeof(DNSCfgStruct)},
    {102, 0x40, sizeof(DDNSCfgStruct)},
    {102, 0x80, sizeof(HttpCfgStruct)},
    {102, 0x100, sizeof(ListenPortCfgStruct)},
    {102, 0x800, sizeof(NetEthStruct)},
    {102, kWhole, sizeof(NetCfgStruct)},
    {104, 0x8, sizeof(NetNTPStruct)},
    {104, kWhole, sizeof(NetManagerStruct)},
    {106, kWhole, sizeof(PicCfgStruct)},
    {108, kWhole, sizeof(CompressCfgStruct)},
    {112, kWhole, sizeof(TimeStruct)},
    // The user writes take the whole user block for every assist: its first entry to create or
    // change, all 16 entries to remove.
    {122, 0x1, sizeof(UserCfgStruct)},
    {122, 0x2, sizeof(UserCfgStruct)},
    {122, 0x4, sizeof(UserCfgStruct)},
    {126, kWhole, sizeof(DeviceCfgStruct)},
};

// The per-call handling of reads and writes: the session of the handle and one SOAP context of
// its own for the call, released on every way out.
template <typename TRun>
int RunCall(int32_t hUser, const char* pszFunction, TRun run) {
  Application::CClient* pClient = nullptr;
  if (Application::COnvifGlobalObject::Instance().ClientManager().GetClient(hUser, pClient) != 0) {
    ONVIF_LOG_FAILED_AS(pszFunction);
    return 1;
  }
  Application::CRequestContext context(*pClient);
  if (context.Get() == nullptr) {
    ONVIF_LOG_FAILED_AS(pszFunction);
    return 1;
  }
  tagConfigCall call{*pClient, context.Get(), pszFunction};
  return run(call);
}

}  // namespace

std::size_t CConfigInfo::RecordLength(uint32_t dwCommand, uint32_t dwAssist, bool bSet) {
  const tagServedPair* pBegin = bSet ? std::begin(kWrites) : std::begin(kReads);
  const tagServedPair* pEnd = bSet ? std::end(kWrites) : std::end(kReads);
  for (const tagServedPair* p = pBegin; p != pEnd; ++p) {
    if (p->dwCommand == dwCommand && p->dwAssist == dwAssist) return p->length;
  }
  return 0;
}

int CConfigInfo::GetConfig(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  constexpr const char* kFunction = "CommandInfo::CConfigInfo::GetConfig";
  const uint32_t dwCommand = pBuffer->m_dwMainCommand;
  const uint32_t dwAssist = pBuffer->m_dwAssistCommand;
  return RunCall(hUser, kFunction, [&](tagConfigCall& call) {
    if (RecordLength(dwCommand, dwAssist, false) == 0) return 0;
    return ReadConfig(call, dwCommand, dwAssist, CfgInfoBufferV2Data(pBuffer));
  });
}

int CConfigInfo::SetConfig(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  constexpr const char* kFunction = "CommandInfo::CConfigInfo::SetConfig";
  const uint32_t dwCommand = pBuffer->m_dwMainCommand;
  const uint32_t dwAssist = pBuffer->m_dwAssistCommand;
  return RunCall(hUser, kFunction, [&](tagConfigCall& call) {
    if (RecordLength(dwCommand, dwAssist, true) == 0) return 0;
    return WriteConfig(call, dwCommand, dwAssist, CfgInfoBufferV2Data(pBuffer));
  });
}

}  // namespace CommandInfo
