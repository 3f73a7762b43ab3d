/*
 * Ties each optional-settings checkbox to a 32-bit value at a byte offset in the custom settings
 * block. View reads the values through CustomSwitch, which goes to the process-wide store, while
 * Click writes into m_store; a view shows an earlier click only when both are the same store.
 */
#include "CustomFunctions.h"

#include <cstring>

#include "ConfigStore.h"
#include "ResourceDistribution.h"

namespace NvrConfig {

const std::vector<tagCustomSwitch>& CustomSwitches() {
  static const std::vector<tagCustomSwitch> s_vecSwitches = {
      {654, 8, 20002, "高级用户管理模式"},
      {658, 16, 20003, "高级报警管理模式"},
      {655, 24, 20004, "高级图像参数配置"},
      {656, 40, 20006, "高级录像参数配置"},
      {659, 48, 20007, "中心管理服务器配置"},
      {315, 56, 20008, "报警服务器配置"},
      {660, 64, 20009, "NTP服务器配置"},
      {661, 72, 20010, "高级存储管理（取消并保存配置后，设备将重启生效）"},
      {662, 80, 20011, "自动维护配置"},
      // The e-mail linkage switch is kept but never shown.
      {657, 32, 20005, "E-Mail报警联动"},
  };
  return s_vecSwitches;
}

std::vector<tagCustomSwitchView> CCustomFunctionModel::View() const {
  const uint32_t dwBoard = m_store.DeviceInfo().stWorking.BoardType;
  // Board types 146 and 148 alone show control 660; elsewhere it is still listed with its value,
  // but hidden.
  const bool bNtp = dwBoard == 146 || dwBoard == 148;
  std::vector<tagCustomSwitchView> vecView;
  for (const tagCustomSwitch& stSwitch : CustomSwitches()) {
    const bool bVisible = stSwitch.nControl != 657 && (stSwitch.nControl != 660 || bNtp);
    vecView.push_back({&stSwitch, CustomSwitch(stSwitch.dwValueOffset) != 0, bVisible});
  }
  return vecView;
}

uint32_t CCustomFunctionModel::Click(int32_t nControl, bool bChecked) {
  for (const tagCustomSwitch& stSwitch : CustomSwitches()) {
    if (stSwitch.nControl != nControl) continue;
    const int32_t nValue = bChecked ? 1 : 0;
    // The offset comes straight from the table, with no bounds check here, so each entry must
    // leave four bytes inside the block.
    std::memcpy(reinterpret_cast<uint8_t*>(&m_store.m_stCustom.stWorking) + stSwitch.dwValueOffset, &nValue,
                sizeof nValue);
    return stSwitch.dwRefresh;
  }
  // An unknown control changes nothing and yields 0.
  return 0;
}

bool CCustomFunctionModel::OffersResourceDistribution() const {
  return m_store.m_stCustom.stWorking.VdResMode.Valid != 0 && ResourceModes(CConfigStore::ChannelCount()) != nullptr;
}

}  // namespace NvrConfig
