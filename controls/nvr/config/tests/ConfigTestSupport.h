#pragma once

// A device's settings blocks as the fake unit answers them, and a fixture that starts every case
// from an empty store and the fake in place of the real unit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CFakeCiu.h"
#include "ClientConfigTypes.h"
#include "ConfigSave.h"

namespace NvrConfigTest {

constexpr int32_t kUser = 7;

// Every block of a device with nChannels channels, every part marked delivered where the save
// looks at it, user "admin" enabled.
struct tagDeviceBlocks {
  explicit tagDeviceBlocks(int32_t nChannels = 4, uint32_t dwBoardType = 3);
  void ScriptInto(NCL::CFakeCiu& fake) const;

  DeviceCfgStruct stDevice{};
  PicCfgStruct stPicture{};
  NetCfgStruct stNetwork{};
  PTZProCfgStruct stPtz{};
  DecoderCfgStruct stDecoder{};
  AlarmCfgStruct stAlarm{};
  DeviceInfoStruct stInfo{};
  DeviceStateStruct stState{};
  CompressCfgStruct stCompress{};
  UserCfgStruct stUsers{};
  StorageCfgEXStruct stDisk{};
  RecordScheduleStruct stSchedule{};
  MaintenanceStruct stMaintenance{};
  DeviceCustomStruct stCustom{};
  TimeStruct stTime{};
  NetManagerStruct stNetManager{};
  SourceDevInfoCfgStruct stSources{};
};

// What the save showed and posted.
class CRecordingSink : public NvrConfig::ISaveSink {
 public:
  void ShowError(const char* pszKey) override { vecErrors.emplace_back(pszKey); }
  void PostToMainView(uint32_t dwMessage, uintptr_t wParam) override { vecPosts.emplace_back(dwMessage, wParam); }
  std::vector<std::string> vecErrors;
  std::vector<std::pair<uint32_t, uintptr_t>> vecPosts;
};

// What the login leaves for the dialog: channel count, 16-bit names, the 221 disk layout.
void LeaveLogin(const tagDeviceBlocks& stBlocks);

// The texts of the process's language as the control ships them (screenshots); Unload after.
void LoadShippedLanguage();

// The network page's controls for the blocks above: passes every check.
NvrConfig::tagNetworkInput GoodNetworkInput();

class ConfigFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Scripts the blocks and loads them: the result of the load.
  // The calls are cleared after a successful load unless bKeepCalls.
  int32_t Load(const tagDeviceBlocks& stBlocks, const std::string& strUser = "admin", bool bKeepCalls = false);
  bool Save(const NvrConfig::tagSaveInput& stInput);
  // The set commands sent since the last ClearCalls, in order.
  std::vector<int64_t> SetCommands() const;
  // The data of the last SetConfig of a command, as that record.
  template <typename TBlock>
  TBlock SentBlock(int64_t nCommand) const {
    TBlock stBlock{};
    for (const NCL::tagCiuCall& call : fake.CallsOf("KestoCIU_SetConfig")) {
      if (call.vecArguments.at(1) != nCommand) continue;
      EXPECT_EQ(call.vecRecord.size(), sizeof(TBlock));
      std::memcpy(static_cast<void*>(&stBlock), call.vecRecord.data(), std::min(sizeof stBlock, call.vecRecord.size()));
    }
    return stBlock;
  }

  NCL::CFakeCiu fake;
  CRecordingSink sink;
};

}  // namespace NvrConfigTest
