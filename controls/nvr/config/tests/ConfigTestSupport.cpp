/*
 * Shared base of the configuration tests. It builds a complete set of device blocks with plausible
 * defaults, scripts them into the fake device, recreates the state a login leaves behind and runs
 * the real load and save on top. The store, the active device context and the device interface are
 * global, so the fixture resets them before and after each test. The load needs the blocks and the
 * login state in place first, an order that Load keeps.
 */
#include "ConfigTestSupport.h"

#include <cstring>

#include "ActiveDeviceContext.h"
#include "CProgramFolder.h"
#include "ConfigLoad.h"
#include "ConfigStore.h"
#include "LanguageDoc.h"

namespace NvrConfigTest {

namespace {

// Fills a fixed text field. The field is zeroed first and at most size - 1 characters are copied,
// so a longer text is cut and still terminated. The size must be at least 1, because size - 1
// would wrap around at 0.
void Text(char* pField, std::size_t size, const char* pszText) {
  std::memset(pField, 0, size);
  std::strncpy(pField, pszText, size - 1);
}

}  // namespace

// The channel count goes only into the device information; the records of all 16 channels are
// filled whatever it says. Parts are marked valid as a device would give them, so a 0 in a sent
// block was set by the save.
tagDeviceBlocks::tagDeviceBlocks(int32_t nChannels, uint32_t dwBoardType) {
  stDevice.Valid = 1;
  stDevice.DVRID.Valid = stDevice.GUI.Valid = stDevice.TimeZone.Valid = stDevice.DST.Valid = 1;
  stDevice.Standard.Valid = stDevice.DvrAlias.Valid = stDevice.DvrAlias_1.Valid = 1;
  stPicture.Valid = stPicture.WorkMode.Valid = 1;
  for (int n = 0; n < 16; ++n) {
    stPicture.OSDCfg[n].Valid = stPicture.Chroma[n].Valid = stPicture.VILost[n].Valid = 1;
    stPicture.Motion[n].Valid = stPicture.Mosaic[n].Valid = 1;
    stPicture.ChName[n].Valid = stPicture.ChName_1[n].Valid = 1;
    // Gives each channel its own title and OSD position, so mixed up indexes show: channel 2 is
    // titled 'C' and has its time at 12.
    stPicture.ChName_1[n].Name[0] = u'A' + n;
    // A width and height other than 0 mean that the title is already rendered, so an unedited
    // channel needs no new bitmap.
    stPicture.ChName_1[n].Width = 40;
    stPicture.ChName_1[n].Height = 16;
    stPicture.ChName_1[n].FontInfo.FontSize = 16;
    stPicture.OSDCfg[n].TimeTopLeftX = 10 + n;
    stDecoder.Decoder[n].Valid = 1;
    stAlarm.AlarmIn[n].Valid = 1;
    stCompress.CompressChannel[n].Valid = 1;
    stCompress.CompressChannel[n].DelayRecordTime = 30;
    for (CompressInfoStruct& stInfo : stCompress.CompressChannel[n].RecordPara) {
      stInfo.Valid = 1;
      stInfo.VideoBitrateH = 2048;
    }
    stSchedule.RecordTime[n].Valid = 1;
  }
  stNetwork.Valid = 1;
  stNetwork.NetEth.Valid = stNetwork.DNSCfg.Valid = stNetwork.DHCPCfg.Valid = stNetwork.HttpCfg.Valid = 1;
  stNetwork.ListenPortCfg.Valid = stNetwork.MobileCfg.Valid = stNetwork.DDNSCfg.Valid = 1;
  // These addresses and the ports below are repeated in GoodNetworkInput. Change them in both
  // places, or each save will see an edited network.
  Text(stNetwork.NetEth.IPAddress, sizeof stNetwork.NetEth.IPAddress, "192.168.1.10");
  Text(stNetwork.NetEth.SubnetMask, sizeof stNetwork.NetEth.SubnetMask, "255.255.255.0");
  Text(stNetwork.NetEth.Gateway, sizeof stNetwork.NetEth.Gateway, "192.168.1.1");
  Text(stNetwork.DNSCfg.PrimaryDNS, sizeof stNetwork.DNSCfg.PrimaryDNS, "192.168.1.1");
  stNetwork.HttpCfg.HttpPort = 80;
  stNetwork.ListenPortCfg.LocalCmdPort = 5000;
  stNetwork.ListenPortCfg.LocalMediaPort = 6000;
  stNetwork.MobileCfg.TideMobile.MobilePort = 7000;
  stPtz.Valid = 1;
  stPtz.PTZPro[0].Valid = 1;
  stDecoder.Valid = 1;
  stDecoder.PtzReplenish_1.Valid = 1;
  stAlarm.Valid = 1;
  stInfo.Valid = 1;
  stInfo.BoardType = dwBoardType;
  // The field has eight bits, so counts above 255 would be cut off.
  stInfo.VideoInChannels = static_cast<uint8_t>(nChannels);
  stState.Valid = 1;
  stCompress.Valid = 1;
  stUsers.Valid = 1;
  stUsers.User[1].Valid = 1;
  stUsers.User[1].UserEnable.Enable = 1;
  // The enabled account sits in slot 1 and not in slot 0.
  Text(stUsers.User[1].UserName, sizeof stUsers.User[1].UserName, "admin");
  stDisk.Valid = 1;
  stSchedule.Valid = 1;
  stMaintenance.Valid = stMaintenance.MaintenanceCommon.Valid = 1;
  stCustom.Valid = 1;
  stCustom.Record.Valid = stCustom.Storage.Valid = stCustom.Maintenacce.Valid = stCustom.VdResMode.Valid = 1;
  stCustom.PTZ.Valid = stCustom.Wizard.Valid = 1;
  stTime.Year = 2026;
  stNetManager.Valid = stNetManager.NetNMS.Valid = stNetManager.Ferrow.Valid = 1;
  Text(stNetManager.NetNMS.ManageHostAddress, sizeof stNetManager.NetNMS.ManageHostAddress, "10.0.0.5");
  stSources.Valid = 1;
}

// Registers each block under its read command. Where a block is written back in the save tests,
// the write command is one higher: 125 is read and 126 written, 101 read and 102 written. The
// block for a single part, such as UPnP, is left to the test.
void tagDeviceBlocks::ScriptInto(NCL::CFakeCiu& fake) const {
  using NvrConfig::kWholeBlock;
  fake.SetConfigBlock(125, kWholeBlock, stDevice);
  fake.SetConfigBlock(105, kWholeBlock, stPicture);
  fake.SetConfigBlock(101, kWholeBlock, stNetwork);
  fake.SetConfigBlock(113, kWholeBlock, stPtz);
  fake.SetConfigBlock(115, kWholeBlock, stDecoder);
  fake.SetConfigBlock(117, kWholeBlock, stAlarm);
  fake.SetConfigBlock(123, kWholeBlock, stInfo);
  fake.SetConfigBlock(129, kWholeBlock, stState);
  fake.SetConfigBlock(107, kWholeBlock, stCompress);
  fake.SetConfigBlock(121, kWholeBlock, stUsers);
  fake.SetConfigBlock(221, kWholeBlock, stDisk);
  fake.SetConfigBlock(109, kWholeBlock, stSchedule);
  fake.SetConfigBlock(131, kWholeBlock, stMaintenance);
  fake.SetConfigBlock(133, kWholeBlock, stCustom);
  fake.SetConfigBlock(111, kWholeBlock, stTime);
  fake.SetConfigBlock(103, kWholeBlock, stNetManager);
  fake.SetConfigBlock(139, kWholeBlock, stSources);
}

// The values the network page would hand over right after loading the default blocks, so a save
// with them finds no change and passes the checks.
NvrConfig::tagNetworkInput GoodNetworkInput() {
  NvrConfig::tagNetworkInput stInput;
  stInput.nConnectionMode = 0;
  stInput.strIPAddress = "192.168.1.10";
  stInput.strSubnetMask = "255.255.255.0";
  stInput.strGateway = "192.168.1.1";
  stInput.strPrimaryDns = "192.168.1.1";
  // The same mask as the text above in numeric form: each 255 is FF and the final 0 is 00.
  stInput.dwSubnetMask = 0xFFFFFF00u;
  stInput.strHttpPort = "80";
  stInput.strCommandPort = "5000";
  stInput.strMediaPort = "6000";
  stInput.strMobilePort = "7000";
  return stInput;
}

// Leaves what the load expects from a login: the device information in the store, plus the handle,
// channel count and layout flags in the active context. Call it after a reset, which would clear
// it again.
void LeaveLogin(const tagDeviceBlocks& stBlocks) {
  NvrConfig::CConfigStore::Instance().DeviceInfo().stWorking = stBlocks.stInfo;
  NvrCommon::tagActiveDeviceContext& stDevice = NvrCommon::ActiveDeviceContext();
  stDevice.nLoginHandle = kUser;
  stDevice.wChannelCount = stBlocks.stInfo.VideoInChannels;
  stDevice.bWideText = true;
  stDevice.bExtendedDiskLayout = true;
}

void ConfigFixture::SetUp() {
  NvrCommon::ResetActiveDeviceContext();
  NvrConfig::CConfigStore::Instance().Reset();
  NCL::SetCiu(&fake);
}

// The interface is detached first, as it points to the fixture's own fake, which ends with the
// test. The resets keep edits from leaking into the next test.
void ConfigFixture::TearDown() {
  NCL::SetCiu(nullptr);
  NvrConfig::CConfigStore::Instance().Reset();
  NvrCommon::ResetActiveDeviceContext();
}

int32_t ConfigFixture::Load(const tagDeviceBlocks& stBlocks, const std::string& strUser, bool bKeepCalls) {
  stBlocks.ScriptInto(fake);
  LeaveLogin(stBlocks);
  NvrConfig::tagLoadContext stContext;
  stContext.hUser = kUser;
  stContext.strUserName = strUser;
  const int32_t nResult = NvrConfig::LoadAllConfig(fake, stContext);
  // The reads of the load are forgotten unless the test asks for them, so later checks see only
  // the calls of the page or save under test.
  if (!bKeepCalls) fake.ClearCalls();
  return nResult;
}

bool ConfigFixture::Save(const NvrConfig::tagSaveInput& stInput) {
  return NvrConfig::SaveAllConfig(fake, kUser, stInput, sink);
}

// The commands of the writes in the order they were made, refused ones included. Argument 1 of a
// call is the command, and at() throws if a call was recorded without it.
std::vector<int64_t> ConfigFixture::SetCommands() const {
  std::vector<int64_t> vecCommands;
  for (const NCL::tagCiuCall& call : fake.CallsOf("KestoCIU_SetConfig")) vecCommands.push_back(call.vecArguments.at(1));
  return vecCommands;
}

// A failed ASSERT returns only from this function, so a caller that cannot go on without the texts
// has to check for the failure itself.
void LoadShippedLanguage() {
  ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(KestoPlatform::CProgramFolder::Path() + "/hvr/" +
                                                NvrCommon::GetLanguageFolder() + "/ChinesePRC.xml"));
}

}  // namespace NvrConfigTest
