/*
 * Checks how the device's configuration blocks are read into the store, corrected there and sent
 * back by a later save. The store holds a working copy, which is edited, beside a snapshot of what
 * the device is known to hold; a save sends only where the two differ, so many checks compare
 * them. The fake unit supplies the blocks and logs each call, which shows the order of reading and
 * where a failed load stopped. The store is a single instance that a load does not wipe as a
 * whole, so several tests plant old values first and see which survive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ActiveDeviceContext.h"
#include "ConfigLoad.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;

class ConfigLoadTest : public ConfigFixture {
 protected:
  // The command number is the second argument of the call; the first is the login handle and the
  // third selects the block.
  std::vector<int64_t> GetCommands() const {
    std::vector<int64_t> vecCommands;
    for (const NCL::tagCiuCall& call : fake.CallsOf("KestoCIU_GetConfig")) vecCommands.push_back(call.vecArguments.at(1));
    return vecCommands;
  }
};

TEST_F(ConfigLoadTest, ReadsTheBlocksInOrderAndSkipsSourceBindingForBoardType86) {
  // The order is part of the check. The first block must be valid for the load to go on, and 139
  // comes last, so leaving it out for one board type shortens the list without moving anything.
  const std::vector<int64_t> vecAll = {125, 105, 101, 113, 115, 117, 123, 129, 107, 121,
                                       221, 109, 131, 133, 111, 103, 139};
  ASSERT_EQ(Load(tagDeviceBlocks(4, 3), "admin", true), 0);
  EXPECT_EQ(GetCommands(), vecAll);
  EXPECT_TRUE(CConfigStore::Instance().m_bLoaded);
  // The rights pointer leads into the store's own working copy, at the entry of the user named in
  // the load, not to a separate copy.
  EXPECT_EQ(NvrCommon::ActiveDeviceContext().gpUserRight, &CConfigStore::Instance().Users().stWorking.User[1]);
  for (const NCL::tagCiuCall& call : fake.CallsOf("KestoCIU_GetConfig")) {
    EXPECT_EQ(call.vecArguments.at(0), kUser);
    EXPECT_EQ(call.vecArguments.at(2), 0xFFFFFFFF);
  }

  // A device without the binding block: 139 is not read and its copies keep what they held.
  CConfigStore& store = CConfigStore::Instance();
  // A mark the device would not send. If the second load touched the binding block in spite of the
  // board type, the 9 would be gone.
  store.m_stSourceDevices.stSnapshot.SourceDevInfo[0].Valid = 9;
  fake.ClearCalls();
  ASSERT_EQ(Load(tagDeviceBlocks(4, NvrConfig::kBoardWithoutSourceBinding), "admin", true), 0);
  std::vector<int64_t> vecWithout(vecAll.begin(), vecAll.end() - 1);
  EXPECT_EQ(GetCommands(), vecWithout);
  EXPECT_EQ(store.m_stSourceDevices.stSnapshot.SourceDevInfo[0].Valid, 9u);
}

TEST_F(ConfigLoadTest, ClampsRecordLimitsAfterTheSnapshotSoTheNextSaveSendsThem) {
  tagDeviceBlocks stBlocks(4);
  // One value lies outside each end of both ranges: the delay is held to 10 to 300, so 5 becomes
  // 10 and 301 becomes 300, and the bitrate to 128 to 10240, so 127 becomes 128 and 20000 becomes
  // 10240.
  stBlocks.stCompress.CompressChannel[1].DelayRecordTime = 5;
  stBlocks.stCompress.CompressChannel[1].RecordPara[2].VideoBitrateH = 20000;
  stBlocks.stCompress.CompressChannel[2].DelayRecordTime = 301;
  stBlocks.stCompress.CompressChannel[2].RecordPara[0].VideoBitrateH = 127;
  // Beyond the channel count nothing is corrected.
  stBlocks.stCompress.CompressChannel[5].DelayRecordTime = 5;
  ASSERT_EQ(Load(stBlocks), 0);
  const auto& stCompress = CConfigStore::Instance().m_stCompress;
  EXPECT_EQ(stCompress.stWorking.CompressChannel[1].DelayRecordTime, 10);
  EXPECT_EQ(stCompress.stWorking.CompressChannel[1].RecordPara[2].VideoBitrateH, 10240);
  EXPECT_EQ(stCompress.stWorking.CompressChannel[2].DelayRecordTime, 300);
  EXPECT_EQ(stCompress.stWorking.CompressChannel[2].RecordPara[0].VideoBitrateH, 128);
  EXPECT_EQ(stCompress.stWorking.CompressChannel[5].DelayRecordTime, 5);
  // The snapshot keeps the device's own 5 and 20000. Correcting it too would hide the difference,
  // and the device would never be sent the new limits.
  EXPECT_EQ(stCompress.stSnapshot.CompressChannel[1].DelayRecordTime, 5);
  EXPECT_EQ(stCompress.stSnapshot.CompressChannel[1].RecordPara[2].VideoBitrateH, 20000);

  // Nothing was edited, so what goes out comes from the corrections alone.
  ASSERT_TRUE(Save({}));
  EXPECT_EQ(SetCommands(), std::vector<int64_t>{108});
  const auto stSent = SentBlock<CompressCfgStruct>(108);
  // Valid marks the parts that carry a change, down to the single record setting: in channel 1
  // setting 2 is marked and setting 0 is not.
  EXPECT_EQ(stSent.WorkMode.Valid, 0u);
  EXPECT_EQ(stSent.CompressChannel[0].Valid, 0u);  // unchanged channel
  EXPECT_EQ(stSent.CompressChannel[1].Valid, 1u);
  EXPECT_EQ(stSent.CompressChannel[1].RecordPara[0].Valid, 0u);
  EXPECT_EQ(stSent.CompressChannel[1].RecordPara[2].Valid, 1u);
  EXPECT_EQ(stSent.CompressChannel[1].RecordPara[2].VideoBitrateH, 10240);
  // Sent once: the snapshot now holds the corrected values.
  fake.ClearCalls();
  ASSERT_TRUE(Save({}));
  EXPECT_TRUE(SetCommands().empty());
}

TEST_F(ConfigLoadTest, FailuresStopTheLoadAndKeepTheSaveDisabled) {
  struct tagCase {
    const char* pszName;
    int64_t nRefused;       // the get that fails, 0 for none
    bool bDeviceNotValid;
    const char* pszUser;
    bool bUserDisabled;
    // The last block asked for. It shows that the load stopped at the failure and did not read on.
    int64_t nLastRead;
  } const acCases[] = {
      {"refused alarm block", 117, false, "admin", false, 117},
      {"device block not valid", 0, true, "admin", false, 125},
      {"login user missing", 0, false, "guest", false, 121},
      {"login user disabled", 0, false, "admin", true, 121},
      {"refused channel binding", 139, false, "admin", false, 139},
  };
  for (const tagCase& c : acCases) {
    SCOPED_TRACE(c.pszName);
    // The fixture is set up once for the whole test, so each case clears the store and the call
    // log itself; otherwise a case would see what the one before it left.
    CConfigStore::Instance().Reset();
    fake.ClearCalls();
    tagDeviceBlocks stBlocks(4);
    stBlocks.stDevice.Valid = c.bDeviceNotValid ? 0 : 1;
    // Entry 1 is the "admin" of the scripted users. Disabled, it stops the load at the user block
    // just as an unknown name does.
    stBlocks.stUsers.User[1].UserEnable.Enable = c.bUserDisabled ? 0 : 1;
    stBlocks.ScriptInto(fake);
    // Has to follow the scripting, which would put the block back.
    if (c.nRefused != 0) fake.RemoveConfigBlock(static_cast<uint32_t>(c.nRefused), NvrConfig::kWholeBlock);
    LeaveLogin(stBlocks);
    const NvrConfig::tagLoadContext stContext{kUser, c.pszUser};
    EXPECT_EQ(NvrConfig::LoadAllConfig(fake, stContext), -1);
    ASSERT_FALSE(fake.CallsOf("KestoCIU_GetConfig").empty());
    EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").back().vecArguments.at(1), c.nLastRead);
    EXPECT_FALSE(CConfigStore::Instance().m_bLoaded);
    // In these cases the user block arrived but gave no usable user, so no rights may be left set.
    if (c.nLastRead == 121) {
      EXPECT_EQ(NvrCommon::ActiveDeviceContext().gpUserRight, nullptr);
    }
    // An edit and a save after the failed load: nothing goes to the device.
    CConfigStore::Instance().m_stTime.stWorking.Year = 1999;
    CConfigStore::Instance().m_stCustom.stWorking.Record.WorkMode = 1;
    fake.ClearCalls();
    EXPECT_FALSE(Save({}));
    EXPECT_TRUE(fake.CallsOf("KestoCIU_SetConfig").empty());
  }
}

TEST_F(ConfigLoadTest, DecoderRecordsAreReadBelowTheChannelCountOnly) {
  DecoderChannelInfo stInfo{};
  stInfo.m_stPrivateServer.m_dwEnable = 1;
  // The unit would answer for all 16 channels, so that reading just four is the doing of the
  // channel count in the device block.
  for (uint32_t n = 0; n < 16; ++n) fake.SetDecoderChannelInfo(n, stInfo);
  // A leftover beyond the count of 4. The load must clear such records rather than keep them, and
  // channel 6 must not take the enable the unit holds for it either.
  CConfigStore::Instance().m_stDecoderChannels.astWorking[6].m_dwDecoderState = 5;
  ASSERT_EQ(Load(tagDeviceBlocks(4), "admin", true), 0);
  const auto vecCalls = fake.CallsOf("KestoCIU_DecoderGetChannelInformation");
  ASSERT_EQ(vecCalls.size(), 4u);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(vecCalls[n].vecArguments.at(1), n);
  const auto& stDecoders = CConfigStore::Instance().m_stDecoderChannels;
  EXPECT_EQ(stDecoders.astWorking[3].m_stPrivateServer.m_dwEnable, 1u);
  EXPECT_EQ(stDecoders.astWorking[6].m_dwDecoderState, 0u);
  EXPECT_EQ(stDecoders.astSnapshot[6].m_stPrivateServer.m_dwEnable, 0u);
}

TEST_F(ConfigLoadTest, ChannelCountAboveSixteenIsClamped) {
  // A count of 40 is cut to 16. Both loops that depend on it are checked at their last index: the
  // correction of the record limits and the reading of the decoder channels end at 15.
  tagDeviceBlocks stBlocks(40);
  for (auto& stChannel : stBlocks.stCompress.CompressChannel) stChannel.DelayRecordTime = 5;
  ASSERT_EQ(Load(stBlocks, "admin", true), 0);
  EXPECT_EQ(CConfigStore::Instance().ChannelCount(), 16);
  EXPECT_EQ(CConfigStore::Instance().m_stCompress.stWorking.CompressChannel[15].DelayRecordTime, 10);
  const auto vecCalls = fake.CallsOf("KestoCIU_DecoderGetChannelInformation");
  ASSERT_EQ(vecCalls.size(), 16u);
  EXPECT_EQ(vecCalls.back().vecArguments.at(1), 15);
}

// The four title-font tables: an entry whose name record is present takes its font; one whose
// record is empty keeps the preset weight 19,790,423 when it lies below the channel count, and
// what it held when it lies beyond it. The alarm tables are filled for every input and output.
TEST_F(ConfigLoadTest, EachTitleFontTableTakesItsFontsOrThePresetWeight) {
  constexpr int32_t kPreset = 19790423;
  enum class eTable { eDevice, eChannel, eAlarmIn, eAlarmOut };
  struct SCase {
    eTable eWhich;
    int32_t nEntry;
    int32_t nRecordWeight;  // 0: the name record is empty
    int32_t nExpected;
  };
  // With four channels, index 3 is the last below the count. Alarm input 3 without a name takes
  // the preset, while input 9 keeps its old 55. A present name is taken beyond the count too, as
  // input 12 shows with 300.
  const SCase aCases[] = {
      {eTable::eDevice, 0, 700, 700},     {eTable::eChannel, 1, 400, 400},  {eTable::eChannel, 2, 0, kPreset},
      {eTable::eAlarmIn, 2, 600, 600},    {eTable::eAlarmIn, 3, 0, kPreset}, {eTable::eAlarmIn, 12, 300, 300},
      {eTable::eAlarmIn, 9, 0, 55},       {eTable::eAlarmOut, 7, 800, 800}, {eTable::eAlarmOut, 1, 0, kPreset},
      {eTable::eAlarmOut, 5, 0, 55},
  };
  tagDeviceBlocks stBlocks(4);
  CConfigStore& store = CConfigStore::Instance();
  // The device's name record for a case. Writing through the reference changes the blocks, so it
  // has to happen before they are loaded.
  const auto fnRecord = [&stBlocks](const SCase& c) -> AliasName1Struct& {
    switch (c.eWhich) {
      case eTable::eDevice: return stBlocks.stDevice.DvrAlias_1;
      case eTable::eChannel: return stBlocks.stPicture.ChName_1[c.nEntry];
      case eTable::eAlarmIn: return stBlocks.stAlarm.AlarmInAlias_1[c.nEntry];
      case eTable::eAlarmOut: break;
    }
    return stBlocks.stAlarm.AlarmOutAlias_1[c.nEntry];
  };
  // The matching font entry in the store, used twice: to plant the old weight before the load and
  // to read the outcome after it.
  const auto fnEntry = [&store](const SCase& c) -> LatticeFont& {
    switch (c.eWhich) {
      case eTable::eDevice: return store.m_stDeviceNameFont;
      case eTable::eChannel: return store.m_astChannelFonts[c.nEntry];
      case eTable::eAlarmIn: return store.m_astAlarmInFonts[c.nEntry];
      case eTable::eAlarmOut: break;
    }
    return store.m_astAlarmOutFonts[c.nEntry];
  };
  for (const SCase& c : aCases) {
    AliasName1Struct& stName = fnRecord(c);
    stName = AliasName1Struct{};
    if (c.nRecordWeight != 0) {
      stName.Valid = 1;
      stName.CharSet = 0x186;  // the low byte is the font's character set
      stName.FontInfo.FontStyle = c.nRecordWeight;
      // The height depends on the entry, 32 for alarm input 12, so a font stored under the wrong
      // index is noticed.
      stName.FontInfo.FontSize = 20 + c.nEntry;
      std::strcpy(stName.FontInfo.FontName, "Sans");
    }
    // What the entry held before the load (an older device's fonts).
    fnEntry(c) = LatticeFont{};
    // 55 is neither a weight used in the cases nor the preset, so finding it afterwards means that
    // the load left the entry alone.
    fnEntry(c).m_nWeight = 55;
  }
  ASSERT_EQ(Load(stBlocks), 0);
  for (const SCase& c : aCases) {
    const LatticeFont& stFont = fnEntry(c);
    const std::string strCase = std::to_string(static_cast<int>(c.eWhich)) + "/" + std::to_string(c.nEntry);
    EXPECT_EQ(c.nExpected, stFont.m_nWeight) << strCase;
    // Without a name record only the weight is laid down, so the other fields are not looked at.
    if (c.nRecordWeight == 0) continue;
    EXPECT_EQ(20 + c.nEntry, stFont.m_nHeight) << strCase;
    EXPECT_EQ(0x86, stFont.m_byCharSet) << strCase;
    // The record sets none of the next four values; the load gives them to each font it takes
    // over.
    EXPECT_EQ(3, stFont.m_byOutPrecision) << strCase;
    EXPECT_EQ(2, stFont.m_byClipPrecision) << strCase;
    EXPECT_EQ(1, stFont.m_byQuality) << strCase;
    EXPECT_EQ(2, stFont.m_byPitchAndFamily) << strCase;
    EXPECT_STREQ("Sans", stFont.m_szFaceName) << strCase;
  }
}

TEST_F(ConfigLoadTest, ResetWipesEveryCopy) {
  tagDeviceBlocks stBlocks(4);
  std::strcpy(stBlocks.stNetwork.PPPoECfg.PPPoEPassword, "secret-pppoe");
  ASSERT_EQ(Load(stBlocks), 0);
  CConfigStore& store = CConfigStore::Instance();
  // Makes certain that the password did reach the snapshot; otherwise finding it empty after Reset
  // would say nothing.
  ASSERT_STREQ(store.Network().stSnapshot.PPPoECfg.PPPoEPassword, "secret-pppoe");
  store.Reset();
  EXPECT_EQ(store.Network().stWorking.PPPoECfg.PPPoEPassword[0], '\0');
  EXPECT_EQ(store.Network().stSnapshot.PPPoECfg.PPPoEPassword[0], '\0');
  EXPECT_FALSE(store.m_bLoaded);
  // The transfer area is compared byte by byte over its full size, because blocks pass through it
  // and leftovers could lie anywhere in it.
  const auto* pBytes = reinterpret_cast<const uint8_t*>(store.Transfer().m_acConfig);
  EXPECT_TRUE(std::all_of(pBytes, pBytes + sizeof store.Transfer().m_acConfig, [](uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace NvrConfigTest
