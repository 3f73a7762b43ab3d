/*
 * Logs a CCameraDevice in against a fake SDK and checks both what the device reports and which SDK
 * calls it made. The fixture fills the login blocks and registers them with the fake; Login reads
 * them back, and the assertions look at the recorded calls, their arguments and their raw records.
 * The login handle, the user rights, the storage answer and the PTZ move mode live outside the
 * device object. Tests that count calls therefore log in first, clear the call log, act and only
 * then count.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ActiveDeviceContext.h"
#include "CCameraDevice.h"
#include "CClickToPosition.h"
#include "CConfigMirror.h"
#include "DVSAChannel.h"
#include "NclTestSupport.h"
#include "Ptz.h"

namespace {

// A camera's login blocks in the fake: one channel named "Door", model 113, a disk in state 1.
class CCameraDeviceTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    // The storage answer and the move mode outlive a device object, so what one test left behind
    // could otherwise decide the result of the next.
    CameraCore::ForgetDeviceStorage();
    CameraCore::SetPtzMoveMode(CameraCore::kPtzTraditional);
    ScriptBlocks();
  }

  // Also called in the middle of a test, to put good blocks back after a case has replaced one of
  // them.
  void ScriptBlocks() {
    m_blocks.pDeviceInfo->BoardType = 113;
    m_blocks.pDeviceInfo->VoiceInChannels = 1;
    m_blocks.pStorage->Valid = 1;
    m_blocks.pStorage->Disk[0].Valid = 1;
    NclTest::SetUnits(m_blocks.pPicture->ChName_1[0].Name, u"Door");
    NetEthStruct stNetwork = m_blocks.pNetwork->NetEth;
    stNetwork.Valid = 1;
    std::strcpy(stNetwork.MacAddress, "00:11:22:33:44:55");
    m_blocks.Script(m_fake);
    // The login asks for the network block with command 101 and assist 4, so it is registered
    // under exactly that pair.
    m_fake.SetConfigBlock(101, 0x4, stNetwork);
  }

  NclTest::tagLoginBlocks m_blocks{1};
};

TEST_F(CCameraDeviceTest, LoginReadsTheCameraBlocksInOrder) {
  CameraCore::CCameraDevice device("192.0.2.7");
  ASSERT_EQ(0, device.Login("admin", "pw", 5050));
  std::vector<std::string> vecReads;
  for (const NCL::tagCiuCall& call : m_fake.Calls()) {
    if (call.strFunction == "KestoCIU_GetConfig" || call.strFunction == "KestoCIU_GetConfigV2") {
      // The first nine characters, "KestoCIU_", are cut off. Arguments 1 and 2 are the command and
      // the assist value; an assist of 0xFFFFFFFF shows up as 4294967295.
      vecReads.push_back(call.strFunction.substr(9) + " " + std::to_string(call.vecArguments[1]) + "/" +
                         std::to_string(call.vecArguments[2]));
    }
  }
  // Storage is read first, then device information, network, 125 and the picture block. The failed
  // read in the next test is queued by position and so depends on this order.
  EXPECT_EQ((std::vector<std::string>{"GetConfig 127/4294967295", "GetConfig 123/4294967295", "GetConfig 101/4",
                                      "GetConfig 125/4294967295", "GetConfigV2 105/128"}),
            vecReads);
  EXPECT_EQ(1, device.GetChannelCount());
  EXPECT_EQ("Door", device.GetChannel(0)->GetName());
  EXPECT_EQ("00:11:22:33:44:55", device.GetMacAddress());
  EXPECT_EQ(113, device.GetModel());
  EXPECT_EQ(1, device.GetCameraKind());
  EXPECT_EQ(device.GetHandle(), NvrCommon::ActiveDeviceContext().nLoginHandle);
  EXPECT_TRUE(CameraCore::StorageBlockHasDisk(&device.LoginStorageBlock(), sizeof(StorageCfgStruct)));
}

// Whichever of the five reads goes wrong, Login undoes itself. A block of zeros gives -1, while a
// failed read hands on the SDK's own result, here 20.
TEST_F(CCameraDeviceTest, AnInvalidOrFailedBlockLogsOutAgain) {
  struct tagCase {
    uint32_t dwCommand;
    uint32_t dwAssist;
    bool bInvalid;  // else the read fails with 20
    int32_t nResult;
  };
  const tagCase aCases[] = {{127, 0xFFFFFFFF, true, -1}, {123, 0xFFFFFFFF, false, 20}, {101, 4, true, -1},
                            {125, 0xFFFFFFFF, true, -1}, {105, 0x80, true, -1}};
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(c.dwCommand);
    ScriptBlocks();
    if (c.bInvalid) {
      std::vector<uint8_t> vecZero(c.dwCommand == 105 ? sizeof(PicCfgStruct) : 9552, 0);
      m_fake.SetConfigBlock(c.dwCommand, c.dwAssist, vecZero.data(), vecZero.size());
    } else {
      // The storage read answers, the device information read fails.
      m_fake.QueueResult("KestoCIU_GetConfig", 0);
      // Results are queued by function name, not by command: the read of 127 uses up the 0 and the
      // read of 123 gets the 20.
      m_fake.QueueResult("KestoCIU_GetConfig", 20);
    }
    m_fake.ClearCalls();
    CameraCore::CCameraDevice device("192.0.2.7");
    const int32_t nResult = device.Login("admin", "pw", 5050);
    EXPECT_EQ(c.nResult, nResult);
    EXPECT_FALSE(device.IsLoggedIn());
    EXPECT_EQ(0, device.GetChannelCount());
    // The device is still in scope here, so the one logout comes from the failed Login and not
    // from the destructor.
    EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_UserLogout").size());
  }
}

TEST_F(CCameraDeviceTest, KindsAndTalkModeFollowTheModel) {
  struct tagCase {
    uint32_t dwModel;
    int32_t nKind;
    bool bPositioning;
    int64_t nTalkMode;
  };
  // Model 121 sets no kind of its own, so a fresh device reports 0 although it is a positioning
  // camera. Of these four models only 116 talks in mode 6.
  const tagCase aCases[] = {{113, 1, false, 1}, {114, 2, true, 1}, {116, 1, false, 6}, {121, 0, true, 1}};
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(c.dwModel);
    m_blocks.pDeviceInfo->BoardType = c.dwModel;
    m_fake.SetConfigBlock(123, 0xFFFFFFFF, *m_blocks.pDeviceInfo);
    m_fake.ClearCalls();
    CameraCore::CCameraDevice device("192.0.2.7");
    ASSERT_EQ(0, device.Login("admin", "pw", 5050));
    EXPECT_EQ(c.nKind, device.GetCameraKind());
    EXPECT_EQ(c.bPositioning, device.IsPositioningCamera());
    ASSERT_TRUE(device.StartTalk());
    const auto vecTalk = m_fake.CallsOf("KestoCIU_VoiceStreamConnect");
    ASSERT_EQ(1u, vecTalk.size());
    // The record is raw bytes, so its length is checked before twelve of them are copied into
    // three 32-bit words.
    ASSERT_GE(vecTalk[0].vecRecord.size(), 12u);
    int32_t anWords[3];
    std::memcpy(anWords, vecTalk[0].vecRecord.data(), sizeof anWords);
    EXPECT_EQ(0, anWords[0]);
    EXPECT_EQ(c.nTalkMode, anWords[1]);
    EXPECT_EQ(1, anWords[2]);
    EXPECT_TRUE(device.StopTalk());
  }
}

TEST_F(CCameraDeviceTest, StorageAnswerIsKeptOnlyAfterASuccessfulRead) {
  // Before any login the read fails: false, and asked again later.
  m_fake.QueueResult("KestoCIU_GetConfig", 18);
  EXPECT_FALSE(CameraCore::DeviceHasStorage());
  CameraCore::CCameraDevice device("192.0.2.7");
  ASSERT_EQ(0, device.Login("admin", "pw", 5050));
  // The login makes KestoCIU_GetConfig calls of its own, which would spoil the count below.
  m_fake.ClearCalls();
  EXPECT_TRUE(CameraCore::DeviceHasStorage());
  EXPECT_TRUE(CameraCore::DeviceHasStorage());
  // Two questions cost one read, as the second is answered from the kept value. The login's own
  // read of the storage block does not fill that value, or the count would be 0.
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_GetConfig").size());
}

TEST_F(CCameraDeviceTest, ClockGoesToTheCameraAsSixWords) {
  CameraCore::CCameraDevice device("192.0.2.7");
  ASSERT_EQ(0, device.Login("admin", "pw", 5050));
  m_fake.ClearCalls();
  CameraCore::SyncDeviceClock();
  const auto vecSets = m_fake.CallsOf("KestoCIU_SetConfig");
  ASSERT_EQ(1u, vecSets.size());
  EXPECT_EQ(112, vecSets[0].vecArguments[1]);
  ASSERT_EQ(24u, vecSets[0].vecRecord.size());
  int32_t anTime[6];
  std::memcpy(anTime, vecSets[0].vecRecord.data(), sizeof anTime);
  // The time sent is the current one, so only bounds can be tested. The month counts from 1; one
  // counted from 0 would be caught here in January.
  EXPECT_GE(anTime[0], 2024);
  EXPECT_GE(anTime[1], 1);
  EXPECT_LE(anTime[1], 12);
}

TEST_F(CCameraDeviceTest, PtzCodesCarryTheModeValue) {
  CameraCore::CCameraDevice device("192.0.2.7");
  ASSERT_EQ(0, device.Login("admin", "pw", 5050));
  NCL::Ptz& ptz = *device.GetChannel(0)->GetPtz();
  struct tagCase {
    int32_t nMode;
    uint32_t dwCode;
    int32_t nAction;
    bool bSent;
    int64_t nThird;
  };
  // Mode 1 sends 0 as the third value, mode 0 sends 1 for a direction but 0 for code 29, and mode
  // 2 sends 2. In mode 2 the press of a direction is held back, yet its release goes out.
  const tagCase aCases[] = {{1, 21, 1, true, 0}, {0, 23, 1, true, 1}, {0, 29, 1, true, 0},
                            {2, 24, 1, false, 0}, {2, 24, 0, true, 2}, {2, 29, 1, true, 2}};
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(testing::Message() << c.nMode << " " << c.dwCode << " " << c.nAction);
    CameraCore::SetPtzMoveMode(c.nMode);
    m_fake.ClearCalls();
    EXPECT_EQ(c.bSent, CameraCore::PtzMove(ptz, c.dwCode, c.nAction, 6));
    const auto vecSent = m_fake.CallsOf("KestoCIU_PtzControl");
    ASSERT_EQ(c.bSent ? 1u : 0u, vecSent.size());
    if (!c.bSent) continue;
    EXPECT_EQ((std::vector<int64_t>{device.GetHandle(), 0, c.dwCode, c.nAction, 6, c.nThird, 0}),
              vecSent[0].vecArguments);
  }
  m_fake.ClearCalls();
  // The move mode is still 2 from the last case, but the third value sent is 0: a position does
  // not take the mode value. The added 65535 is removed, so 70035 goes out as 4500.
  EXPECT_TRUE(CameraCore::PtzPosition(ptz, 71, 4500 + 65535, 5));
  EXPECT_TRUE(CameraCore::PtzCommand(ptz, 53, 2, 7, 10, 4));
  const auto vecSent = m_fake.CallsOf("KestoCIU_PtzControl");
  ASSERT_EQ(2u, vecSent.size());
  EXPECT_EQ((std::vector<int64_t>{device.GetHandle(), 0, 71, 4500, 5, 0, 0}), vecSent[0].vecArguments);
  EXPECT_EQ((std::vector<int64_t>{device.GetHandle(), 0, 53, 2, 7, 10, 4}), vecSent[1].vecArguments);
}

TEST_F(CCameraDeviceTest, SensorBlockIsReadWithAssistFour) {
  CameraCore::CCameraDevice device("192.0.2.7");
  ASSERT_EQ(0, device.Login("admin", "pw", 5050));
  CameraCore::ElcSensorBlock stBlock{1, 100, 200, 0, 4800, 3600, 4000, 40000, 5};
  m_fake.SetConfigBlock(113, 4, stBlock);
  CameraCore::ElcSensorBlock stRead{};
  ASSERT_TRUE(CameraCore::ReadElcSensorBlock(stRead));
  // stRead starts zeroed, so equal bytes over the whole size show that the complete block was
  // delivered.
  EXPECT_EQ(0, std::memcmp(&stBlock, &stRead, sizeof stRead));
}

}  // namespace

namespace {

TEST_F(CCameraDeviceTest, RightsAreReadAfterTheLoginForTheUsersEntry) {
  m_blocks.SetUsers({{"guest", true, true}, {"admin", true, false}, {"admin", true, true}});
  m_blocks.Script(m_fake);
  CameraCore::CCameraDevice device("192.0.2.7");
  ASSERT_EQ(0, device.Login("admin", "pw", 5050));
  EXPECT_EQ(nullptr, NvrCommon::ActiveDeviceContext().gpUserRight);
  ASSERT_TRUE(device.LoadUserRights());
  ASSERT_NE(nullptr, NvrCommon::ActiveDeviceContext().gpUserRight);
  // The pointer leads into the mirror's working data, not to a separate copy. Entry 1 has the
  // right name but is not enabled, so the search goes on to entry 2.
  EXPECT_EQ(&NCL::CConfigMirror::Instance().m_stUsers.stWorking.User[2], NvrCommon::ActiveDeviceContext().gpUserRight);
  // Without an enabled entry of the user's name there are no rights.
  m_blocks.SetUsers({{"guest", true, true}, {"admin", true, false}});
  m_blocks.Script(m_fake);
  // A load that finds no entry also clears the pointer, so the rights of the earlier load do not
  // stay in force.
  EXPECT_FALSE(device.LoadUserRights());
  EXPECT_EQ(nullptr, NvrCommon::ActiveDeviceContext().gpUserRight);
}

}  // namespace
