// Playbacks through the control and link id exports that live streams share: start and pause
// reach the virtual device's playback, command 3 sets speed 0, the link id reaches the device's
// playback, and the device's verdicts come back as the exports' results instead of a success.

#include "../api/LogCapture.h"
#include "../record/RecordTestKit.h"
#include "HistoryTestKit.h"
#include "CClient.h"
#include "CGlobalObject.h"
#include "CHistoryStream.h"
#include "CHistoryStreamService.h"
#include "CPacketHistoryStreamDestroy.h"
#include "CPacketHistoryStreamDestroyReply.h"

namespace {

using namespace RecordTestKit;
using namespace HistoryTestKit;
using DeviceSim::CHistoryStreamService;
using StreamPacket::CHistoryStream;

class HistoryStreamControlTest : public CRecordTest {
 protected:
  void SetUp() override {
    CRecordTest::SetUp();
    m_pPlayback = CHistoryStreamService::Of(*m_pDevice);
    ASSERT_NE(nullptr, m_pPlayback);
    CHistoryStream::SetBusyPauseMs(1);
    ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 3000));
    HistoryStreamCreatePara stPara = Selection(kChannel, kBeginMs);
    int32_t hStream = -1;
    ASSERT_EQ(0, KestoClient_HistoryStreamCreate(&hStream, m_hUser, &stPara, 1));
    m_hStream = static_cast<uint32_t>(hStream);
    ASSERT_EQ(1u, m_pPlayback->MediaFlags().size());
    m_dwMediaFlag = m_pPlayback->MediaFlags().front();
  }
  void TearDown() override {
    CHistoryStream::SetBusyPauseMs(CHistoryStream::kDefaultBusyPauseMs);
    CRecordTest::TearDown();
  }

  CHistoryStreamService::tagPlaybackState State() {
    CHistoryStreamService::tagPlaybackState stState;
    EXPECT_TRUE(m_pPlayback->GetState(m_dwMediaFlag, stState));
    return stState;
  }
  CHistoryStream* Stream() { return PlaybackOf(m_hStream); }
  // The device ends the playback on its side, while the client still holds it.
  void DeviceForgetsThePlayback() {
    ApplicationLayer::CClient* pClient = nullptr;
    ASSERT_EQ(0, CGlobalObject::Instance().ClientManager().Client(static_cast<uint32_t>(m_hUser),
                                                                  pClient));
    StreamPacket::CPacketHistoryStreamDestroy request;
    request.m_dwMediaFlag = m_dwMediaFlag;
    StreamPacket::CPacketHistoryStreamDestroyReply reply;
    ASSERT_EQ(0, pClient->Call(&request, &reply));
    ASSERT_EQ(0u, reply.m_dwCmdReply);
    CHistoryStreamService::tagPlaybackState stState;
    ASSERT_FALSE(m_pPlayback->GetState(m_dwMediaFlag, stState));
  }

  CHistoryStreamService* m_pPlayback = nullptr;
  uint32_t m_hStream = 0;
  uint32_t m_dwMediaFlag = 0;
};

TEST_F(HistoryStreamControlTest, StartAndPauseReachTheDevicesPlayback) {
  EXPECT_FALSE(State().bStarted);
  ASSERT_EQ(0, KestoClient_StreamMediaControl(m_hStream, 1));
  EXPECT_TRUE(State().bStarted);
  ASSERT_NE(nullptr, Stream());
  EXPECT_EQ(CHistoryStream::ePlayStarted, Stream()->GetPlayState());
  ASSERT_EQ(0, KestoClient_StreamMediaControl(m_hStream, 2));
  EXPECT_FALSE(State().bStarted);
  EXPECT_EQ(CHistoryStream::ePlayPaused, Stream()->GetPlayState());
  ASSERT_EQ(0, KestoClient_StreamMediaControl(m_hStream, 1));
  EXPECT_TRUE(State().bStarted);
  // Command 3 is the speed 0.
  ASSERT_EQ(0, KestoClient_HistoryStreamSetSpeed(m_hStream, 8));
  EXPECT_EQ(8u, State().dwSpeed);
  ASSERT_EQ(0, KestoClient_StreamMediaControl(m_hStream, 3));
  EXPECT_EQ(0u, State().dwSpeed);
  EXPECT_TRUE(State().bStarted);
  EXPECT_EQ(4, KestoClient_StreamMediaControl(m_hStream, 0));
  EXPECT_EQ(4, KestoClient_StreamMediaControl(m_hStream, 4));
  EXPECT_TRUE(State().bStarted);

  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(m_hStream));
  EXPECT_EQ(4, KestoClient_StreamMediaControl(m_hStream, 1));
}

TEST_F(HistoryStreamControlTest, LinkIDReachesTheDevicesPlayback) {
  ASSERT_EQ(0, KestoClient_SetStreamMediaLinkID(m_hStream, 77));
  EXPECT_EQ(77u, State().dwLinkID);
  ASSERT_EQ(0, KestoClient_SetStreamMediaLinkID(m_hStream, -5));
  EXPECT_EQ(0xFFFFFFFBu, State().dwLinkID);
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(m_hStream));
  EXPECT_EQ(4, KestoClient_SetStreamMediaLinkID(m_hStream, 1));
}

// A start the device keeps answering busy gives up after 41 answers; 40 are waited out.
TEST_F(HistoryStreamControlTest, BusyStartIsWaitedOutUpToItsLimit) {
  m_pPlayback->SetBusyReplies(NWCommunicationEngine::eCommandHistoryStreamCtl, 40);
  EXPECT_EQ(0, KestoClient_StreamMediaControl(m_hStream, 1));
  EXPECT_TRUE(State().bStarted);
  ASSERT_EQ(0, KestoClient_StreamMediaControl(m_hStream, 2));
  m_pPlayback->SetBusyReplies(NWCommunicationEngine::eCommandHistoryStreamCtl, 41);
  CLogCapture cLog;
  EXPECT_EQ(9, KestoClient_StreamMediaControl(m_hStream, 1));
  EXPECT_FALSE(State().bStarted);
  EXPECT_EQ(CHistoryStream::ePlayIdle, Stream()->GetPlayState());
  EXPECT_EQ(1u, cLog.Count({"KestoClient_StreamMediaControl HistoryStreamControl HistoryStream : ",
                            " error"}));
  // A pause is asked once: the busy answer is its result.
  m_pPlayback->SetBusyReplies(NWCommunicationEngine::eCommandHistoryStreamCtl, 1);
  EXPECT_EQ(2, KestoClient_StreamMediaControl(m_hStream, 2));
}

// A playback the device no longer has: its verdict is the result, and a link id it did not take
// is not reported as set.
TEST_F(HistoryStreamControlTest, VerdictsOfADeviceWithoutThePlaybackAreResults) {
  ASSERT_EQ(0, KestoClient_SetStreamMediaLinkID(m_hStream, 12));
  DeviceForgetsThePlayback();
  EXPECT_EQ(static_cast<int32_t>(CHistoryStreamService::kNoSuchPlayback),
            KestoClient_StreamMediaControl(m_hStream, 1));
  EXPECT_EQ(1, KestoClient_SetStreamMediaLinkID(m_hStream, 13));
  EXPECT_EQ(0, KestoClient_HistoryStreamDestroy(m_hStream));
}

}  // namespace
