// The PTZ page without Qt: the protocol list, the channel fill, the address check and the copy to
// other channels, which goes to the fake unit at once.

#include <gtest/gtest.h>

#include <cstring>

#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "PtzPage.h"

namespace NvrConfigTest {
namespace {

using namespace NvrConfig;

// strncpy fills the rest of the field with zeros and never writes its last byte, so the name is
// terminated as long as that byte was zero before.
void Protocol(PTZProStruct& stEntry, int32_t nUseable, const char* pszName) {
  stEntry.Valid = 1;
  stEntry.Useable = nUseable;
  std::strncpy(stEntry.PTZName, pszName, sizeof stEntry.PTZName - 1);
}

class PtzPageTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    m_stBlocks.stCustom.VdResMode.Mode = 3;
    // The count is one less than the entries filled below, so the fourth must not appear although
    // it is valid and useable.
    m_stBlocks.stPtz.PtzCount = 3;
    Protocol(m_stBlocks.stPtz.PTZPro[0], 1, "PELCO-D");
    Protocol(m_stBlocks.stPtz.PTZPro[1], 0, "HIDDEN");
    Protocol(m_stBlocks.stPtz.PTZPro[2], 1, "PELCO-P");
    Protocol(m_stBlocks.stPtz.PTZPro[3], 1, "BEYOND-COUNT");
    DecoderChannelStruct& stFirst = m_stBlocks.stDecoder.Decoder[0];
    std::strcpy(stFirst.PTZName, "PELCO-P");
    stFirst.Serial.BaudRate = 4800;
    stFirst.Serial.nDecoderAddress = 12;
    // Stored modes count from 1 and list entries from 0, so 2 shows as entry 1.
    stFirst.Serial.ComType = 2;
    stFirst.Serial.Parity = 3;
    std::strcpy(m_stBlocks.stDecoder.Decoder[1].PTZName, "UNKNOWN");
    // A rate that the list does not offer; together with the unknown name it gives a channel that
    // matches nothing.
    m_stBlocks.stDecoder.Decoder[1].Serial.BaudRate = 115200;
  }
  DecoderCfgStruct& DecoderA() { return CConfigStore::Instance().m_stDecoder.stWorking; }
  tagDeviceBlocks m_stBlocks;
};

TEST_F(PtzPageTest, ListAndFill) {
  ASSERT_EQ(0, Load(m_stBlocks));
  const std::vector<std::string> vecNames = PtzProtocolNames();
  EXPECT_EQ(vecNames, (std::vector<std::string>{"PELCO-D", "PELCO-P"}));
  tagPtzView stView = CPtzPageModel::Fill(0, vecNames);
  // The index counts in the filtered names: PELCO-P is entry 2 of the block but 1 here, since
  // HIDDEN was left out.
  EXPECT_EQ(stView.nProtocol, 1);
  EXPECT_EQ(stView.nBaudRate, 2);
  EXPECT_EQ(stView.nAddress, 12);
  EXPECT_EQ(stView.nMode, 1);
  EXPECT_TRUE(stView.bSettingsShown);
  // A protocol, rate or mode not in the lists selects nothing (no choice of channel 0 left).
  stView = CPtzPageModel::Fill(1, vecNames);
  EXPECT_EQ(stView.nProtocol, -1);
  EXPECT_EQ(stView.nBaudRate, -1);
  EXPECT_EQ(stView.nMode, -1);
  CConfigStore::Instance().m_stCustom.stWorking.VdResMode.ChannelMask = 1;
  EXPECT_FALSE(CPtzPageModel::Fill(0, vecNames).bSettingsShown);
}

TEST_F(PtzPageTest, CountOfTheWholeListIsClamped) {
  m_stBlocks.stPtz.PtzCount = 100000;
  for (auto& stEntry : m_stBlocks.stPtz.PTZPro) Protocol(stEntry, 1, "P");
  ASSERT_EQ(0, Load(m_stBlocks));
  // All entries are valid, so the size shows the clamp alone: a count of 100000 gives 512 names,
  // and a negative one gives none.
  EXPECT_EQ(PtzProtocolNames().size(), 512u);
  CConfigStore::Instance().m_stPtzProtocols.stWorking.PtzCount = -4;
  EXPECT_TRUE(PtzProtocolNames().empty());
}

TEST_F(PtzPageTest, FieldsWriteCopyA) {
  ASSERT_EQ(0, Load(m_stBlocks));
  CPtzPageModel::SetMode(0, 0);
  CPtzPageModel::SetBaudRate(0, 3);
  CPtzPageModel::SetProtocol(0, "PELCO-D");
  EXPECT_EQ(DecoderA().Decoder[0].Serial.ComType, 1);
  EXPECT_EQ(DecoderA().Decoder[0].Serial.BaudRate, 9600);
  EXPECT_STREQ(DecoderA().Decoder[0].PTZName, "PELCO-D");
  struct tagAddress {
    const char* pszText;
    bool bStored;
    int32_t nAddress;
  } const kAddresses[] = {{"255", true, 255}, {"256", false, 255}, {"", true, 0}, {"abc", true, 0},
                          {"42x", true, 42}, {"99999999999999", false, 42}};
  // The cases run in order on one channel, so a refused text shows the value of the case before
  // it: 256 leaves 255, and the overlong number leaves 42. Text without leading digits stores 0.
  for (const tagAddress& stCase : kAddresses) {
    EXPECT_EQ(CPtzPageModel::SetAddress(0, stCase.pszText), stCase.bStored) << stCase.pszText;
    EXPECT_EQ(DecoderA().Decoder[0].Serial.nDecoderAddress, stCase.nAddress) << stCase.pszText;
  }
}

TEST_F(PtzPageTest, CopySendsTheBlockAtOnce) {
  ASSERT_EQ(0, Load(m_stBlocks));
  // Target 0 means all channels and target n means channel n - 1, so 1 is channel 0, the source. A
  // null result means there is nothing to tell the user.
  EXPECT_EQ(CPtzPageModel::CopyToChannels(fake, kUser, 0, 1), nullptr);  // the source itself
  EXPECT_TRUE(SetCommands().empty());

  // Refused: told, and nothing changes.
  fake.QueueResult("KestoCIU_SetConfig", 20);
  EXPECT_STREQ(CPtzPageModel::CopyToChannels(fake, kUser, 0, 0), "IDS_SAVE_ERROR_006");
  EXPECT_STRNE(DecoderA().Decoder[2].PTZName, "PELCO-P");

  fake.ClearCalls();
  EXPECT_EQ(CPtzPageModel::CopyToChannels(fake, kUser, 0, 0), nullptr);
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{116});
  const NCL::tagCiuCall call = fake.CallsOf("KestoCIU_SetConfig")[0];
  EXPECT_EQ(call.vecArguments[2], kWholeBlock);
  const DecoderCfgStruct stSent = SentBlock<DecoderCfgStruct>(116);
  // Copy A is compared with what was sent, so both have to hold the copy. The loop ends at the
  // four channels the unit has, and entry 4 must stay different.
  for (int32_t k = 0; k < 4; ++k) EXPECT_TRUE(SamePart(stSent.Decoder[k], DecoderA().Decoder[0])) << k;
  EXPECT_FALSE(SamePart(stSent.Decoder[4], DecoderA().Decoder[0]));
  EXPECT_EQ(stSent.PtzReplenish_1.Valid, 1u);
  // Copy B took it: the save finds nothing to send.
  fake.ClearCalls();
  // A save sends the difference between the two copies. Had the copy to the channels updated copy
  // A alone, block 116 would go out a second time here.
  tagSaveInput stInput;
  stInput.stNetwork = GoodNetworkInput();
  EXPECT_TRUE(Save(stInput));
  EXPECT_TRUE(SetCommands().empty());
}

TEST_F(PtzPageTest, EditedChannelGoesOutWithTheSave) {
  ASSERT_EQ(0, Load(m_stBlocks));
  CPtzPageModel::SetAddress(2, "77");
  tagSaveInput stInput;
  stInput.stNetwork = GoodNetworkInput();
  ASSERT_TRUE(Save(stInput));
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{116});
  const DecoderCfgStruct stSent = SentBlock<DecoderCfgStruct>(116);
  EXPECT_EQ(stSent.Decoder[2].Serial.nDecoderAddress, 77);
  // The whole structure travels, but just the edited channel is marked for the unit to take over.
  EXPECT_EQ(stSent.Decoder[2].Valid, 1u);
  EXPECT_EQ(stSent.Decoder[0].Valid, 0u);
}

}  // namespace
}  // namespace NvrConfigTest
