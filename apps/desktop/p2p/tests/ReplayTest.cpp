// The remote replay's controller over the P2P path's replay channel and listener, against the P2P
// device simulator: the player port of its own, the search's mask, hours and type, the listed
// lengths (also across midnight), play with its slider and label, pause, continue, stop and seek as
// the device receives them, the playback's pictures on the replay port, the slider's position from
// the played frames, and found files that come after the dialog closed.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CReplayController.h"
#include "MediaStreamFormat.h"
#include "P2PTestKit.h"
#include "VexoPlayCommands.h"
#include "VexoTLVTypes.h"
#include "VexoWire.h"

namespace {

using DesktopTest::WaitUntil;
using Orvane::CReplayController;
using Orvane::DataSourceReplay;

VexoRecordTime Time(int32_t nYear, int32_t nMonth, int32_t nDay, int32_t nHour, int32_t nMinute, int32_t nSecond) {
  return VexoRecordTime{0, nYear, nMonth, nDay, nHour, nMinute, nSecond};
}

class Replay : public P2PTest::CP2PFixture {
 protected:
  void SetUp() override {
    CP2PFixture::SetUp();
    m_settings.byChannels = 8;
    m_settings.dwPlaybackFrames = 0;
  }
  void TearDown() override {
    if (m_pController) {
      Path().ReplayListener().SetFileSink({});
      m_pController->Close();
    }
    CP2PFixture::TearDown();
  }

  // The dialog of the window's device channel, opened, with found files appended as the dialog's
  // thread does (here: at once, under a lock).
  void OpenDialog(int32_t nChannel) {
    StartDevice();
    MakeCore();
    Orvane::ReplayTarget stTarget{P2PTest::kDeviceId, "admin", "admin", nChannel};
    m_pController = std::make_unique<CReplayController>(
        Path().ReplayChannel(), m_player, [](const std::string& strId) { return "text:" + strId; }, stTarget);
    Path().ReplayListener().SetFileSink([this](const Orvane::RemoteFile& stFile) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_pController->AddFile(stFile);
    });
    m_pController->Open(0);
  }
  std::size_t Rows() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pController->Rows().size();
  }
  // The device keeps one recording of channel 1 from 10:00 to 10:20 (20 minutes), and a search
  // with the combo box item lists it.
  void ListDayRecording(int32_t nTypeItem) {
    Device().State().SetRecordings({P2PSim::CP2PSimState::MakeRecording(
        "/rec/day.h264", 2, 9000, 4, Time(2024, 3, 1, 10, 0, 0), Time(2024, 3, 1, 10, 20, 0))});
    m_pController->Search({2024, 3, 1}, 0, {2024, 3, 1}, 23, nTypeItem);
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 1; }));
  }

  std::mutex m_mutex;
  std::unique_ptr<CReplayController> m_pController;
};

TEST_F(Replay, OpeningUsesAPortOfItsOwnAndARecordLoginOfTheChannel) {
  OpenDialog(3);
  EXPECT_EQ(DataSourceReplay::kReplayPort, 108);
  EXPECT_TRUE(m_player.IsOpen(108));
  EXPECT_TRUE(m_player.Calls(63).empty()) << "window 63's port is not touched";
  const auto vecLogins = Received(VexoTLV::TLV_T_LOGIN_REQ);
  ASSERT_EQ(vecLogins.size(), 1u);
  EXPECT_EQ(vecLogins[0].vecValue[64], 2) << "record login";
  EXPECT_EQ(VexoWire::GetU32(vecLogins[0].vecValue.data() + 60), 8u);
  m_pController->Close();
  EXPECT_FALSE(m_player.IsOpen(108));
  ASSERT_TRUE(WaitUntil([&] { return Device().ConnectionCount() == 0; }));
}

TEST_F(Replay, SearchAsksTheChannelMaskTheWholeHoursAndTheType) {
  OpenDialog(3);
  // Minutes of the pickers play no part: hour 8 to hour 8 is 08:00:00 to 08:59:59.
  m_pController->Search({2024, 3, 1}, 8, {2024, 3, 1}, 8, 2);
  ASSERT_TRUE(WaitUntil([&] { return Received(VexoTLV::TLV_T_SEARCH_FILE_REQ).size() == 1; }));
  const auto vecValue = Received(VexoTLV::TLV_T_SEARCH_FILE_REQ)[0].vecValue;
  EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 4), 8u) << "channel 3: mask 8";
  const std::vector<uint32_t> vecStart = {0, 2024, 3, 1, 8, 0, 0};
  const std::vector<uint32_t> vecEnd = {0, 2024, 3, 1, 8, 59, 59};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 8 + 4 * i), vecStart[i]) << "start " << i;
    EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 36 + 4 * i), vecEnd[i]) << "end " << i;
  }
  EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 64), 8u) << "item 2: manual recordings";
}

TEST_F(Replay, FoundFilesAreListedWithTheirLengthAcrossMidnightToo) {
  OpenDialog(3);
  Device().State().SetRecordings(
      {P2PSim::CP2PSimState::MakeRecording("/rec/late.h264", 4, 9000, 1, Time(2024, 3, 1, 23, 50, 0), Time(2024, 3, 2, 0, 10, 0)),
       P2PSim::CP2PSimState::MakeRecording("/rec/short.h264", 4, 9000, 3, Time(2024, 3, 1, 23, 0, 5), Time(2024, 3, 1, 23, 1, 0)),
       P2PSim::CP2PSimState::MakeRecording("/rec/other.h264", 2, 9000, 1, Time(2024, 3, 1, 23, 0, 0), Time(2024, 3, 1, 23, 5, 0))});
  m_pController->Search({2024, 3, 1}, 23, {2024, 3, 1}, 23, 0);
  ASSERT_TRUE(WaitUntil([&] { return Rows() == 2; }));
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto& vecRows = m_pController->Rows();
  EXPECT_EQ(vecRows[0].nOrder, 1);
  EXPECT_EQ(vecRows[0].strName, "/rec/late.h264");
  EXPECT_EQ(vecRows[0].strTypeText, "text:IDS_RECORD_ALARM");
  EXPECT_EQ(vecRows[0].nLengthSeconds, 1200);
  EXPECT_EQ(vecRows[1].nOrder, 2);
  EXPECT_EQ(vecRows[1].strTypeText, "3") << "a type the table does not name";
  EXPECT_EQ(vecRows[1].nLengthSeconds, 55);
}

TEST_F(Replay, PlayWithoutASelectionOnlyTellsTheUser) {
  OpenDialog(0);
  std::string strMessage;
  EXPECT_FALSE(m_pController->Play(-1, strMessage));
  EXPECT_EQ(strMessage, "text:IDS_TIP_SELECT_REPLAY_FILE");
  EXPECT_TRUE(Received(VexoTLV::TLV_T_PLAY_RECORD_REQ).empty());
}

TEST_F(Replay, PlayPauseContinueStopAndSeekReachTheDevice) {
  m_settings.bRealTimePlayback = true;
  OpenDialog(1);
  ASSERT_NO_FATAL_FAILURE(ListDayRecording(1));
  std::string strMessage;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ASSERT_TRUE(m_pController->Play(0, strMessage));
    EXPECT_EQ(m_pController->SliderMaximum(), 1200);
    EXPECT_EQ(m_pController->LengthText(), "00:20:00");
  }
  // The device's answer to the file request starts the playback; its pictures go to the replay's
  // port in the stream format, codec 4, and nothing is queued for recording.
  ASSERT_TRUE(WaitUntil([&] { return m_player.FrameCount(108) >= 3; }));
  const auto vecFrame = m_player.Frames(108)[0];
  MediaStreamFormat::StreamFrameHeader stHeader;
  ASSERT_TRUE(MediaStreamFormat::DecodeFrameHeader(vecFrame.data(), vecFrame.size(), stHeader));
  EXPECT_EQ(stHeader.byFrameType, 1);
  EXPECT_EQ(stHeader.byCodec, 4);
  EXPECT_EQ(stHeader.dwLength, vecFrame.size() - 18);
  m_pController->Pause();
  m_pController->Continue();
  m_pController->Stop();
  m_pController->SeekReleased(90);
  ASSERT_TRUE(WaitUntil([&] { return Received(VexoTLV::TLV_T_PLAY_RECORD_REQ).size() == 6; }));
  const auto vecPlays = Received(VexoTLV::TLV_T_PLAY_RECORD_REQ);
  const std::vector<uint8_t> vecCommands = {VexoPlayCommand::kOpen, VexoPlayCommand::kPlay, VexoPlayCommand::kPause,
                                            VexoPlayCommand::kContinue, VexoPlayCommand::kStop, VexoPlayCommand::kSeek};
  for (std::size_t i = 0; i < vecPlays.size(); ++i) {
    EXPECT_EQ(vecPlays[i].vecValue[294], vecCommands[i]) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(vecPlays[i].vecValue.data() + 4)), "/rec/day.h264");
  }
  EXPECT_EQ(VexoWire::GetU32(vecPlays[5].vecValue.data() + 264), 90000u) << "the slider at 90";
  for (int32_t i = 0; i < Orvane::kWindowCount; ++i) EXPECT_EQ(Core().Slots().Queue(i).Count(), 0u);
}

// The playback's place reaches the controller through the listener's position sink, from the
// frames the device plays; after a seek it goes on from there.
TEST_F(Replay, ThePositionFollowsThePlaybackAndASeek) {
  m_settings.bRealTimePlayback = true;
  OpenDialog(1);
  Path().ReplayListener().SetPositionSink([this](uint32_t dwTimeMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pController->OnPlayTime(dwTimeMs);
  });
  auto position = [&] {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pController->Position();
  };
  ASSERT_NO_FATAL_FAILURE(ListDayRecording(0));
  std::string strMessage;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ASSERT_TRUE(m_pController->Play(0, strMessage));
    EXPECT_EQ(m_pController->Position(), 0);
  }
  ASSERT_TRUE(WaitUntil([&] { return position() >= 2; })) << "the position stays at " << position();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    EXPECT_EQ(m_pController->PositionText(), "00:00:0" + std::to_string(m_pController->Position()));
    m_pController->SeekReleased(900);
    EXPECT_EQ(m_pController->Position(), 900);
  }
  ASSERT_TRUE(WaitUntil([&] { return position() >= 902; }));
  EXPECT_LT(position(), 1000);
  Path().ReplayListener().SetPositionSink({});
}

// What moves the slider: only a playing recording's new second, within the length, while the user
// does not hold it.
TEST(ReplayPosition, TheSliderMovesOnlyWhilePlayingAndNotHeld) {
  DesktopTest::CRecordingPlayer player;
  CReplayController controller(nullptr, player, [](const std::string& strId) { return strId; },
                               Orvane::ReplayTarget{"VEXO-1", "admin", "admin", 0});
  EXPECT_FALSE(controller.OnPlayTime(5000)) << "nothing plays yet";
  Orvane::RemoteFile stFile;
  stFile.strName = "/rec/a.h264";
  stFile.nStartHour = 8;
  stFile.nEndHour = 8;
  stFile.nEndMinute = 2;  // 120 s
  controller.AddFile(stFile);
  std::string strMessage;
  ASSERT_TRUE(controller.Play(0, strMessage));
  enum class eStep { Time, Press, Release, Stop };
  struct Step {
    eStep eWhat;
    uint32_t dwValue;  // ms for a time, seconds for a release
    bool bMoved;
    int32_t nPosition;
    const char* pszText;
  };
  const Step aSteps[] = {
      {eStep::Time, 1500, true, 1, "00:00:01"},    {eStep::Time, 1999, false, 1, "00:00:01"},
      {eStep::Time, 61000, true, 61, "00:01:01"},  {eStep::Time, 999000, true, 120, "00:02:00"},
      {eStep::Press, 0, false, 120, "00:02:00"},   {eStep::Time, 3000, false, 120, "00:02:00"},
      {eStep::Release, 30, false, 30, "00:00:30"}, {eStep::Time, 31000, true, 31, "00:00:31"},
      {eStep::Stop, 0, false, 31, "00:00:31"},     {eStep::Time, 40000, false, 31, "00:00:31"},
  };
  for (std::size_t i = 0; i < std::size(aSteps); ++i) {
    const Step& stStep = aSteps[i];
    bool bMoved = false;
    switch (stStep.eWhat) {
      case eStep::Time: bMoved = controller.OnPlayTime(stStep.dwValue); break;
      case eStep::Press: controller.SliderPressed(); break;
      case eStep::Release: controller.SeekReleased(static_cast<int32_t>(stStep.dwValue)); break;
      case eStep::Stop: controller.Stop(); break;
    }
    EXPECT_EQ(bMoved, stStep.bMoved) << "step " << i;
    EXPECT_EQ(controller.Position(), stStep.nPosition) << "step " << i;
    EXPECT_EQ(controller.PositionText(), stStep.pszText) << "step " << i;
  }
}

TEST_F(Replay, FilesFoundAfterTheDialogClosedAreDropped) {
  OpenDialog(1);
  auto found = [&] {
    // As the library reports a file: on a thread of its own.
    std::thread library([&] {
      Path().ReplayListener().OnRemoteFileFound("/rec/x.h264", 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 8, 1, 0, 0);
    });
    library.join();
  };
  Path().ReplayListener().SetFileSink({});
  found();
  EXPECT_EQ(Rows(), 0u) << "no dialog: dropped";
  // The same report with a dialog open is listed, so the drop above was the sink's doing.
  Path().ReplayListener().SetFileSink([this](const Orvane::RemoteFile& stFile) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pController->AddFile(stFile);
  });
  found();
  EXPECT_EQ(Rows(), 1u);
}

TEST(ReplayLength, EndHoursBelowTheStartHourRunPastMidnight) {
  struct Case {
    int32_t an[6];
    int32_t nSeconds;
  };
  const Case aCases[] = {{{23, 50, 0, 0, 10, 0}, 1200}, {{8, 0, 0, 8, 59, 59}, 3599},
                         {{10, 0, 30, 10, 0, 0}, -30}, {{0, 0, 0, 23, 59, 59}, 86399}};
  for (const Case& c : aCases) {
    EXPECT_EQ(CReplayController::LengthSeconds(c.an[0], c.an[1], c.an[2], c.an[3], c.an[4], c.an[5]), c.nSeconds);
  }
}

}  // namespace
