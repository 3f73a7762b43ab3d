#include "ConfigStore.h"

#include <cstring>

#include "ActiveDeviceContext.h"

namespace NvrConfig {

namespace {

template <typename T>
void Wipe(T& stValue) {
  // explicit_bzero: the copies hold passwords, and a plain memset before the end of their life
  // may be left out by the compiler.
  explicit_bzero(static_cast<void*>(&stValue), sizeof stValue);
}

}  // namespace

CConfigStore& CConfigStore::Instance() {
  // About two megabytes of blocks: on the heap, made at first use, kept for the whole process.
  static CConfigStore* s_pStore = new CConfigStore();
  return *s_pStore;
}

void CConfigStore::Reset() {
  Wipe(m_stPtzProtocols);
  Wipe(m_stDecoder);
  Wipe(m_stAlarm);
  Wipe(m_stDeviceState);
  Wipe(m_stCompress);
  Wipe(m_stSchedule);
  Wipe(m_stMaintenance);
  Wipe(m_stCustom);
  Wipe(m_stTime);
  Wipe(m_stNetManager);
  Wipe(m_stSourceDevices);
  Wipe(m_stDecoderChannels);
  Wipe(m_stDeviceNameFont);
  Wipe(m_astChannelFonts);
  Wipe(m_astAlarmInFonts);
  Wipe(m_astAlarmOutFonts);
  // The mirror's blocks (network with the PPPoE and DDNS passwords, users) and the buffer.
  Mirror().Reset();
  m_dwHighResolutionChannelMask = 0xFFFFFFFF;
  m_bLoaded = false;
}

bool CConfigStore::WideNames() { return NvrCommon::ActiveDeviceContext().bWideText; }

int32_t CConfigStore::ChannelCount() { return ClampCount(NvrCommon::ActiveDeviceContext().wChannelCount, kMaxChannels); }

int32_t CustomSwitch(uint32_t dwValueOffset) {
  const DeviceCustomStruct& stCustom = CConfigStore::Instance().m_stCustom.stWorking;
  if (dwValueOffset + sizeof(int32_t) > sizeof stCustom) return 0;
  int32_t nValue = 0;
  std::memcpy(&nValue, reinterpret_cast<const uint8_t*>(&stCustom) + dwValueOffset, sizeof nValue);
  return nValue;
}

}  // namespace NvrConfig
