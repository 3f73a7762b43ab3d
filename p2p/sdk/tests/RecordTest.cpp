// Recordings through the exports: search with none and with several files, playback with and
// without a start time, download with its data, end and link events, and names that do not fit.

#include <gtest/gtest.h>

#include "VexoTLVTypes.h"
#include "VexoTestKit.h"
#include "VexoWire.h"

namespace {

using VexoTest::CDeviceFixture;
using VexoTest::WaitFor;

class Records : public CDeviceFixture {};

struct SearchCase {
  const char* pszName;
  int iFiles;
};
// Runs with no file and with three, so the empty result takes the same path as a full one.
class Search : public CDeviceFixture, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Search, ReportsEachFileAndTheCount) {
  StartDevice();
  std::vector<P2PSim::tagRecording> vecRecordings;
  for (int i = 0; i < GetParam().iFiles; ++i) {
    vecRecordings.push_back(
        P2PSim::CP2PSimState::MakeRecording("/rec/file" + std::to_string(i), 2, 1000));
  }
  Device().State().SetRecordings(vecRecordings);
  Connect();
  VexoSearchFileRequest request{};
  // A marker in the caller's first word: the request sent to the device must hold 0 there, which
  // is checked below.
  request.unused = 0xDEADBEEF;
  request.startTime = VexoRecordTime{0, 2026, 12, 1, 0, 0, 0};
  request.endTime = VexoRecordTime{0, 2026, 12, 1, 23, 59, 59};
  request.recordTypeMask = 0xFF;
  // Starts at a value that neither case expects, so the run without files proves that the call
  // wrote the 0.
  unsigned char byCount = 99;
  EXPECT_EQ(vexo_search_file(m_hDevice, &request, &byCount), 1);
  EXPECT_EQ(byCount, GetParam().iFiles);
  const auto vecFiles = m_events.Events(VEXO_EVENT_FILE_INFO);
  // The file events are read without a wait, since they must have been reported before the search
  // returned.
  ASSERT_EQ(vecFiles.size(), static_cast<std::size_t>(GetParam().iFiles));
  for (int i = 0; i < GetParam().iFiles; ++i) {
    const auto& vecData = vecFiles[i].vecData;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(vecData.data())), "/rec/file" + std::to_string(i));
    EXPECT_EQ(vecData[328], 2) << "channel";
    EXPECT_EQ(vecFiles[i].iConnKind, VEXO_CONN_SEARCH);
  }
  const auto vecSent = Device().State().Received(VexoTLV::TLV_T_SEARCH_FILE_REQ);
  ASSERT_EQ(vecSent.size(), 1u);
  const auto& vecValue = vecSent[0].vecValue;
  // The layout adds up to 80 bytes: device and channel words at 0 and 4, two times of seven 32-bit
  // words at 8 and 36, then mask, index and count at 64, 68 and 72. The year is the second word of
  // a time, hence 8 + 4 = 12.
  ASSERT_EQ(vecValue.size(), 80u);
  EXPECT_EQ(VexoWire::GetU32(vecValue.data()), 0u) << "deviceId, not the caller's first word";
  EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 4), 0xFFFFFFFFu) << "all channels";
  EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 12), 2026u) << "start year";
  EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 64), 0xFFu) << "record type mask";
  EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 68), 0u) << "index";
  // 255 is the largest number that the caller's one-byte count can hold.
  EXPECT_EQ(VexoWire::GetU32(vecValue.data() + 72), 255u) << "count";
  // A search logs in on its own connection: byte 64 of the login, the stream mode of a preview,
  // holds 2 here.
  EXPECT_EQ(Device().State().Received(VexoTLV::TLV_T_LOGIN_REQ)[0].vecValue[64], 2) << "kind 2";
}

INSTANTIATE_TEST_SUITE_P(Files, Search,
                         ::testing::Values(SearchCase{"None", 0}, SearchCase{"Three", 3}),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(Records, PlaybackWithoutStartTimeSendsZerosAndReportsFramesAndTheEnd) {
  m_settings.dwPlaybackFrames = 6;
  StartDevice();
  Connect();
  const std::string strName = Device().State().Recordings()[0].stInfo.fileName;
  EXPECT_EQ(vexo_play_record(m_hDevice, 1, 2, strName.c_str(), 1, nullptr), 1);
  // The end of the recording is awaited first, so the frame count that follows is final and can be
  // compared exactly.
  ASSERT_TRUE(WaitFor([&] { return m_events.Count(VEXO_EVENT_RECORD_EOF) == 1; }));
  const auto vecFrames = m_events.Frames(0);
  ASSERT_EQ(vecFrames.size(), 6u);
  EXPECT_EQ(vecFrames[0].iConnKind, VEXO_CONN_RECORD_PLAY);
  EXPECT_EQ(vecFrames[0].stFrame.frameType, 1);
  EXPECT_EQ(m_events.Events(VEXO_EVENT_RECORD_EOF)[0].iConnKind, VEXO_CONN_RECORD_PLAY);
  const auto vecPlay = Device().State().Received(VexoTLV::TLV_T_PLAY_RECORD_REQ);
  ASSERT_EQ(vecPlay.size(), 1u);
  const auto& vecValue = vecPlay[0].vecValue;
  // The 296 bytes hold the name in 260 bytes from 4, the start time in 28 bytes from 264, then
  // channel, mode and command as single bytes from 292. A null start time must leave its 28 bytes
  // zero.
  ASSERT_EQ(vecValue.size(), 296u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(vecValue.data() + 4)), strName);
  EXPECT_EQ(std::vector<uint8_t>(vecValue.begin() + 264, vecValue.begin() + 292),
            std::vector<uint8_t>(28, 0));
  EXPECT_EQ(vecValue[292], 1) << "channel";
  EXPECT_EQ(vecValue[293], 2) << "mode";
  EXPECT_EQ(vecValue[294], 1) << "command";

  const VexoRecordTime start{0, 2026, 12, 1, 10, 5, 30};
  EXPECT_EQ(vexo_play_record(m_hDevice, 1, 2, strName.c_str(), 1, &start), 1);
  // Reading element [1] below needs the second request to be there.
  ASSERT_TRUE(WaitFor([&] { return Device().State().ReceivedCount(336) == 2; }));
  const auto vecSecond = Device().State().Received(VexoTLV::TLV_T_PLAY_RECORD_REQ)[1].vecValue;
  // The time starts at 264, so its year, the second word, lies at 268 and its seconds, the
  // seventh, at 264 + 24 = 288.
  EXPECT_EQ(VexoWire::GetU32(vecSecond.data() + 268), 2026u);
  EXPECT_EQ(VexoWire::GetU32(vecSecond.data() + 288), 30u);
}

TEST_F(Records, DownloadDeliversTheFileThenItsEndThenTheLinkEnd) {
  m_settings.dwDownloadBlockBytes = 10000;
  StartDevice();
  Connect();
  const P2PSim::tagRecording recording = Device().State().Recordings()[1];
  EXPECT_EQ(vexo_stop_download_record(m_hDevice), -1) << "no download connection yet";
  EXPECT_EQ(vexo_download_record(m_hDevice, 1, 1, recording.stInfo.fileName, 0, 1), 1);
  // The link end is the last event of a download, so once it is there the list walked below is
  // complete.
  ASSERT_TRUE(WaitFor([&] { return m_events.Count(VEXO_EVENT_DOWNLOAD_ENDED) == 1; }));
  std::vector<uint8_t> vecFile;
  // Counts the closing events seen so far: 0 while data arrives, 1 after the end of record, 2
  // after the link end. A block after the end of record finds 1 and fails.
  int iOrder = 0;
  for (const auto& event : m_events.Events()) {
    if (event.iEvent == VEXO_EVENT_FILE_DATA) {
      EXPECT_EQ(iOrder, 0) << "data before the end";
      // Each block must start where the previous one stopped, at 0, 10000, 20000 and so on, which
      // rules out gaps, repeats and blocks out of order.
      EXPECT_EQ(event.stBlock.startPos, vecFile.size());
      EXPECT_EQ(event.stBlock.dataLength, event.vecData.size());
      vecFile.insert(vecFile.end(), event.vecData.begin(), event.vecData.end());
    } else if (event.iEvent == VEXO_EVENT_RECORD_EOF) {
      EXPECT_EQ(iOrder++, 0);
      EXPECT_EQ(event.dwSize, recording.vecBytes.size());
    } else if (event.iEvent == VEXO_EVENT_DOWNLOAD_ENDED) {
      EXPECT_EQ(iOrder++, 1) << "the link end after the end of record";
      EXPECT_EQ(event.iConnKind, VEXO_CONN_RECORD_DOWNLOAD);
    }
  }
  EXPECT_EQ(vecFile, recording.vecBytes);
  // Unlike the stop before any download, which gave -1, this one finds a download connection,
  // although its link has already ended.
  EXPECT_EQ(vexo_stop_download_record(m_hDevice), 1);
  // The broken connection is reopened by the next download.
  m_events.Clear();
  EXPECT_EQ(vexo_download_record(m_hDevice, 1, 1, recording.stInfo.fileName, 0, 1), 1);
  EXPECT_TRUE(WaitFor([&] { return m_events.Count(VEXO_EVENT_RECORD_EOF) == 1; }));
  const auto vecRequest = Device().State().Received(VexoTLV::TLV_T_DOWNLOAD_RECORD_REQ)[0].vecValue;
  // The name again takes 260 bytes from 4, but no time follows, so the single bytes come right
  // after it: channel at 264, then command and mode, the reverse of the order in a play request.
  ASSERT_EQ(vecRequest.size(), 276u);
  EXPECT_EQ(vecRequest[264], 1) << "channel";
  EXPECT_EQ(vecRequest[265], 1) << "command";
  EXPECT_EQ(vecRequest[266], 1) << "mode";
}

TEST_F(Records, UnknownFileGivesTheDeviceResult) {
  StartDevice();
  Connect();
  // The device's own result reaches the caller instead of the -1 that the SDK gives for arguments
  // it refuses itself.
  EXPECT_EQ(vexo_download_record(m_hDevice, 1, 1, "/no/such/file", 0, 1), VEXO_RET_QUERY_ERROR);
}

TEST_F(Records, FileNamesLongerThanTheirFieldAreRefusedUnsent) {
  StartDevice();
  Connect();
  // The field has 260 bytes and must keep one for the terminator, so 259 characters are the
  // longest name that fits. Cutting a longer one short would ask the device for a different file,
  // so it is refused.
  const std::string strFits(259, 'f');
  const std::string strTooLong(260, 'f');
  EXPECT_EQ(vexo_play_record(m_hDevice, 1, 1, strTooLong.c_str(), 1, nullptr), -1);
  EXPECT_EQ(vexo_download_record(m_hDevice, 1, 1, strTooLong.c_str(), 0, 1), -1);
  EXPECT_EQ(vexo_play_record(m_hDevice, 1, 1, nullptr, 1, nullptr), -1);
  // Counting what the device received shows that the refusals happened before anything was sent.
  EXPECT_EQ(Device().State().ReceivedCount(VexoTLV::TLV_T_PLAY_RECORD_REQ), 0u);
  EXPECT_EQ(Device().State().ReceivedCount(VexoTLV::TLV_T_DOWNLOAD_RECORD_REQ), 0u);
  EXPECT_EQ(vexo_play_record(m_hDevice, 1, 1, strFits.c_str(), 1, nullptr), 1);
  ASSERT_TRUE(WaitFor([&] { return Device().State().ReceivedCount(336) == 1; }));
  const auto vecValue = Device().State().Received(VexoTLV::TLV_T_PLAY_RECORD_REQ)[0].vecValue;
  // The name starts at byte 4, so its last character is at 262 and the terminator at 263, just
  // before the start time at 264.
  EXPECT_EQ(vecValue[4 + 258], 'f');
  EXPECT_EQ(vecValue[4 + 259], 0) << "the terminator";
}

struct ClaimCase {
  const char* pszName;
  // Both directions are tried: a claim above the 10 bytes sent would make a reader run past its
  // data, and one below would silently lose bytes.
  uint32_t dwClaimedBytes;  // each block carries 10
};
class DownloadClaim : public CDeviceFixture, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(DownloadClaim, BlockWhoseLengthDisagreesWithItsDataEndsTheDownload) {
  m_settings.dwDownloadBlockBytes = 10;
  StartDevice();
  // 30 bytes in blocks of 10 make three blocks, the number of data events expected once the device
  // tells the truth.
  Device().State().SetRecordings({P2PSim::CP2PSimState::MakeRecording("claim.h264", 1, 30)});
  Device().Faults().dwDownloadClaimedBytes = GetParam().dwClaimedBytes;
  VexoTest::CLogCapture log;
  Connect();
  EXPECT_EQ(vexo_download_record(m_hDevice, 1, 1, "claim.h264", 0, 1), 1);
  ASSERT_TRUE(WaitFor([&] { return m_events.Count(VEXO_EVENT_DOWNLOAD_ENDED) == 1; }));
  // The very first block already disagrees, so the file is never started: no data, no end of
  // record, only the end of the link.
  EXPECT_EQ(m_events.Count(VEXO_EVENT_FILE_DATA), 0u) << "no byte of a block that disagrees";
  EXPECT_EQ(m_events.Count(VEXO_EVENT_RECORD_EOF), 0u) << "the download ended before its end";
  EXPECT_TRUE(log.Contains("file data of 10 bytes announced as " +
                           std::to_string(GetParam().dwClaimedBytes)));
  // A truthful device downloads on a new connection.
  Device().Faults().dwDownloadClaimedBytes = 0;
  m_events.Clear();
  EXPECT_EQ(vexo_download_record(m_hDevice, 1, 1, "claim.h264", 0, 1), 1);
  ASSERT_TRUE(WaitFor([&] { return m_events.Count(VEXO_EVENT_RECORD_EOF) == 1; }));
  EXPECT_EQ(m_events.Count(VEXO_EVENT_FILE_DATA), 3u);
}

INSTANTIATE_TEST_SUITE_P(Claims, DownloadClaim,
                         ::testing::Values(ClaimCase{"MoreThanSent", 100000},
                                           ClaimCase{"LessThanSent", 5}),
                         [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
