// Clip export: the items of a range by a table of files, whole copies byte for byte, cuts at key
// frames on the virtual device's recordings checked against the frame headers and decoded by
// ffmpeg, AVI outputs read by ffprobe, the key-frame fallback, the cut ports and AVI indexes, new
// outputs only, failed items named, and stop.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "AviTestSupport.h"
#include "ClipExport.h"
#include "FolderHelpers.h"
#include "MediaStreamFormat.h"
#include "OstrelTestSupport.h"
#include "PlatformTestFolder.h"

using namespace Ostrel;
using OstrelTest::At;

namespace {

std::string Bytes(const std::string& strPath) { return PlatformTest::ReadFile(strPath); }

// nOffset is where the frame's header starts. The body starts at nOffset + nHeader, and the next
// frame at nOffset + nHeader + nBody.
struct Frame {
  std::size_t nOffset;
  uint8_t byType;
  uint32_t dwTime90k;
  std::size_t nHeader;
  std::size_t nBody;
};

// The frames of a record file (or a cut), read by their headers after the 19-byte file header.
std::vector<Frame> ReadFrames(const std::string& strBytes) {
  namespace F = MediaStreamFormat;
  std::vector<Frame> vecFrames;
  std::size_t n = F::kFileHeaderSize;
  const auto* p = reinterpret_cast<const uint8_t*>(strBytes.data());
  while (n + F::kFrameHeaderSize <= strBytes.size()) {
    F::StreamFrameHeader h;
    // An unreadable header ends the walk without an error, so the frames found so far are returned
    // and a damaged tail shows up as a shorter list.
    if (!F::DecodeFrameHeader(p + n, strBytes.size() - n, h)) break;
    const bool bEx = F::IsVideoFrame(h.byFrameType) && h.byCodec == F::kCodecH264;
    const std::size_t nHeader = bEx ? F::kFrameHeaderExSize : F::kFrameHeaderSize;
    // For H.264 video, dwLength also counts four bytes that are part of the longer header. A
    // length of 1,004 means a body of 1,000 bytes; without the subtraction the walk would miss the
    // next header by four bytes.
    const std::size_t nBody = bEx ? h.dwLength - 4 : h.dwLength;
    vecFrames.push_back({n, h.byFrameType, h.dwTimeStamp90kHz, nHeader, nBody});
    n += nHeader + nBody;
  }
  return vecFrames;
}

// The H.264 of a record file as an elementary stream, and ffmpeg's verdict on decoding it all.
std::string DecodeErrors(const std::string& strBytes, const std::string& strScratch) {
  std::string strH264;
  for (const Frame& f : ReadFrames(strBytes)) {
    // Only the bodies of video frames are joined, since ffmpeg's h264 reader expects a bare
    // elementary stream without the record file's own headers.
    if (MediaStreamFormat::IsVideoFrame(f.byType)) strH264.append(strBytes, f.nOffset + f.nHeader, f.nBody);
  }
  // The callers compare the result with an empty string, so a file without video has to return
  // some text or it would pass as decoded.
  if (strH264.empty()) return "no video";
  PlatformTest::WriteFile(strScratch, strH264);
  int nExit = -1;
  const std::string strOut =
      CiuTest::RunProgram("ffmpeg -nostdin -v error -f h264 -i '" + strScratch + "' -f null - 2>&1", &nExit);
  // The exit code goes into the text because ffmpeg could fail without printing anything, and an
  // empty string means success here.
  return nExit == 0 ? strOut : "exit " + std::to_string(nExit) + ": " + strOut;
}

// m_reader is built from m_day's folder, so m_day has to be declared first. The time zone is
// pinned because file and folder names are made from local time and would otherwise differ between
// machines.
class ExportTest : public ::testing::Test {
 protected:
  ExportTest() { OstrelTest::PinTimeZone(); }

  std::vector<ExportItem> Plan(eExportMode eMode, BarTime stStart, BarTime stEnd, const std::string& strChannel = "0",
                               ePlanResult* peResult = nullptr) {
    std::vector<ExportItem> vecItems;
    // The day is fixed to 10 July 2024, the day on which the tests add their files; tests choose
    // only the times and the channel.
    const ePlanResult eResult =
        PlanExport(m_reader, m_out.Path(), strChannel, ExportRange{2024, 7, 10, stStart, stEnd}, eMode, &vecItems);
    if (peResult != nullptr) *peResult = eResult;
    return vecItems;
  }

  OstrelTest::CTestDay m_day;
  CRecordIndexReader m_reader{m_day.IndexFolder()};
  PlatformTest::CTempFolder m_out;
  CMP4KeyFrameSource m_keyFrames;
  CMp4ToAviConverter m_avi;
};

// Runs one export to its end and returns what the finished callback delivered. The callbacks refer
// to locals of this call, so the function waits for the worker before returning, and an exporter
// passed in here should not be started again with these callbacks in place.
ExportOutcome RunExport(CClipExporter& exporter, ExportJob job, std::vector<std::string>* pvecCounter = nullptr) {
  std::mutex mutex;
  ExportOutcome outcome;
  // Both callbacks are set before Start, since the worker may call them at once; the mutex guards
  // what they share with this thread.
  exporter.m_fnCounter = [&](int32_t nOrdinal, int32_t nCount) {
    std::lock_guard<std::mutex> lock(mutex);
    if (pvecCounter) pvecCounter->push_back(std::to_string(nOrdinal) + "/" + std::to_string(nCount));
  };
  exporter.m_fnFinished = [&](const ExportOutcome& o) {
    std::lock_guard<std::mutex> lock(mutex);
    outcome = o;
  };
  // EXPECT is used because gtest's ASSERT macros return without a value and do not compile in a
  // function that returns one.
  EXPECT_EQ(exporter.Start(std::move(job)), eStartResult::eStarted);
  EXPECT_TRUE(exporter.Wait(120000));
  return outcome;
}

TEST_F(ExportTest, ThePlanTakesTheFilesOfTheRange) {
  // Channel 0 has three files that meet 10:00-11:00, one across each edge and one inside, and
  // below them two that lie outside. Channels 1 and 2 hold the edge cases: a file larger than the
  // range and files that just touch it.
  m_day.AddFile(0, At(9, 50, 0), At(10, 5, 0));
  m_day.AddFile(0, At(10, 5, 0), At(10, 55, 0));
  m_day.AddFile(0, At(10, 55, 0), At(11, 10, 0));
  m_day.AddFile(0, At(9, 0, 0), At(9, 40, 0));   // before the range
  m_day.AddFile(0, At(11, 30, 0), At(12, 0, 0));  // after it
  m_day.AddFile(1, At(9, 0, 0), At(12, 0, 0));    // spans it
  m_day.AddFile(2, At(9, 0, 0), At(10, 0, 0));    // ends at its start
  m_day.AddFile(2, At(11, 0, 0), At(11, 30, 0));  // starts at its end

  struct Case {
    const char* pszName;
    eExportMode eMode;
    std::string strChannel;
    std::vector<std::string> vecNames;  // start_end of each item
    // Runs parallel to vecNames: entry i tells whether item i has to be trimmed or can be copied
    // whole.
    std::vector<bool> vecCut;
  };
  // In cut mode an item's name is limited to the range: the file from 09:50 to 10:05 becomes
  // 100000 to 100500. A download keeps the file's own times. The edges are not treated alike: a
  // file ending exactly at the start is taken whole under its own times, one starting exactly at
  // the end is left out.
  const std::vector<Case> vecCases = {
      {"download copies the three whole", eExportMode::eDownload, "0",
       {"20240710-095000_20240710-100500", "20240710-100500_20240710-105500", "20240710-105500_20240710-111000"},
       {false, false, false}},
      {"cut trims the first and the third", eExportMode::eCut, "0",
       {"20240710-100000_20240710-100500", "20240710-100500_20240710-105500", "20240710-105500_20240710-110000"},
       {true, false, true}},
      {"a spanning file is cut at both ends", eExportMode::eCut, "1", {"20240710-100000_20240710-110000"}, {true}},
      {"a spanning file is copied whole when downloading", eExportMode::eDownload, "1",
       {"20240710-090000_20240710-120000"}, {false}},
      {"ending at the start takes part, starting at the end does not", eExportMode::eCut, "2",
       {"20240710-090000_20240710-100000"}, {false}},
  };
  for (const Case& c : vecCases) {
    SCOPED_TRACE(c.pszName);
    ePlanResult eResult{};
    const auto vecItems = Plan(c.eMode, {10, 0, 0}, {11, 0, 0}, c.strChannel, &eResult);
    EXPECT_EQ(eResult, ePlanResult::eOk);
    // A fatal check, because the loop below indexes vecNames and vecCut by the items' positions.
    ASSERT_EQ(vecItems.size(), c.vecNames.size());
    for (std::size_t i = 0; i < vecItems.size(); ++i) {
      EXPECT_EQ(vecItems[i].m_strStartText + "_" + vecItems[i].m_strEndText, c.vecNames[i]);
      EXPECT_EQ(vecItems[i].m_bNeedsCut, c.vecCut[i]);
    }
  }
  // The cut times are the range's, in summer time.
  const auto vecCut = Plan(eExportMode::eCut, {10, 0, 0}, {11, 0, 0}, "1");
  ASSERT_EQ(vecCut.size(), 1u);
  // Cut times are absolute times in seconds, on the same scale as At; cuts turn them into
  // milliseconds from the file's start.
  EXPECT_EQ(vecCut[0].m_qwCutStart, At(10, 0, 0));
  EXPECT_EQ(vecCut[0].m_qwCutEnd, At(11, 0, 0));

  struct Refusal {
    const char* pszName;
    std::string strChannel;
    BarTime stStart, stEnd;
  };
  // A range that is empty or reversed gets the same answer as one without files: no items and
  // eNotFound.
  for (const Refusal& r : std::vector<Refusal>{{"equal times", "0", {10, 0, 0}, {10, 0, 0}},
                                              {"end before start", "0", {11, 0, 0}, {10, 0, 0}},
                                              {"a device without recordings", "7", {0, 0, 0}, {23, 59, 59}},
                                              {"no file in the range", "0", {13, 0, 0}, {14, 0, 0}}}) {
    SCOPED_TRACE(r.pszName);
    ePlanResult eResult{};
    EXPECT_TRUE(Plan(eExportMode::eCut, r.stStart, r.stEnd, r.strChannel, &eResult).empty());
    EXPECT_EQ(eResult, ePlanResult::eNotFound);
  }
  std::vector<ExportItem> vecItems;
  // The range does have files, so this result comes from the empty storage folder alone.
  EXPECT_EQ(PlanExport(m_reader, "", "0", ExportRange{2024, 7, 10, {10, 0, 0}, {11, 0, 0}}, eExportMode::eCut, &vecItems),
            ePlanResult::eNoStorageFolder);
  // Planning makes no folder.
  EXPECT_FALSE(PlatformTest::Exists(m_out.Path() + "/RecordDownload"));
}

TEST_F(ExportTest, ADownloadCopiesEveryFileByteForByte) {
  // The sizes try the copy loop's edges with its 4,096-byte blocks: 70,001 bytes are 17 full
  // blocks and 369 bytes, 4,096 is exactly one block, and 1 is less than a block.
  const std::vector<std::string> vecSources = {m_day.AddFile(0, At(9, 50, 0), At(10, 5, 0), 70001),
                                               m_day.AddFile(0, At(10, 5, 0), At(10, 55, 0), 4096),
                                               m_day.AddFile(0, At(10, 55, 0), At(11, 10, 0), 1)};
  CClipExporter exporter(m_keyFrames, m_avi, CNumberPool::CutPorts(), CNumberPool::AviIndexes());
  std::vector<std::string> vecCounter;
  const ExportOutcome outcome =
      RunExport(exporter, ExportJob{Plan(eExportMode::eDownload, {10, 0, 0}, {11, 0, 0}), m_out.Path(), "Gate", false, At(12, 0, 0)},
          &vecCounter);
  EXPECT_FALSE(outcome.m_bCancelled);
  EXPECT_TRUE(outcome.m_vecFailed.empty());
  EXPECT_EQ(vecCounter, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
  // The last folder is the job's time as a local stamp, so exports started at different seconds do
  // not share a folder.
  EXPECT_EQ(outcome.m_strFolder, m_out.Path() + "/RecordDownload/Gate/20240710-120000");
  ASSERT_EQ(outcome.m_vecOutputs.size(), 3u);
  // A download keeps whole files, so the names show 09:50 and 11:10 although the range is
  // 10:00-11:00. The last part is the item's position, counted from 1.
  const char* apszNames[] = {"20240710-095000_20240710-100500_1.mp4", "20240710-100500_20240710-105500_2.mp4",
                             "20240710-105500_20240710-111000_3.mp4"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(outcome.m_vecOutputs[i], outcome.m_strFolder + "/" + apszNames[i]);
    EXPECT_EQ(Bytes(outcome.m_vecOutputs[i]), Bytes(vecSources[i])) << i;
  }
  // Progress is counted per item: after the run it shows the last file's single byte, not the
  // 74,098 bytes of all three.
  EXPECT_EQ(exporter.BytesDone(), 1);
  EXPECT_EQ(exporter.Percent(), 100);
}

TEST_F(ExportTest, OutputsAreCreatedNewAndFailedItemsAreNamed) {
  const std::string strFirst = m_day.AddFile(0, At(9, 50, 0), At(10, 5, 0), 5000);
  const std::string strSecond = m_day.AddFile(0, At(10, 5, 0), At(10, 55, 0), 6000);
  auto vecItems = Plan(eExportMode::eDownload, {10, 0, 0}, {11, 0, 0});
  ASSERT_EQ(vecItems.size(), 2u);
  // A file already stands where the first output goes; the second source has gone.
  ExportJob job{vecItems, m_out.Path(), "../Gate", false, At(12, 0, 0)};
  // The folder is worked out from the job without being made, so the test can create it first and
  // put a file in the way.
  const std::string strFolder = CClipExporter::OutputFolder(job);
  // The device name is one component of the export's folder, never a step out of it.
  EXPECT_EQ(strFolder, m_out.Path() + "/RecordDownload/.._Gate/20240710-120000");
  ASSERT_TRUE(Orvane::CreateFolders(strFolder));
  const std::string strOld = CClipExporter::OutputName(strFolder, vecItems[0], 1, false);
  // This takes the exact name that the first item will want, so creating that output as a new file
  // has to fail.
  ASSERT_TRUE(PlatformTest::WriteFile(strOld, "earlier"));
  ::unlink(strSecond.c_str());
  CClipExporter exporter(m_keyFrames, m_avi, CNumberPool::CutPorts(), CNumberPool::AviIndexes());
  const ExportOutcome outcome = RunExport(exporter, job);
  EXPECT_EQ(Bytes(strOld), "earlier");
  // Failed items are named by their source paths, in order. The second is tried although the first
  // has failed, and the earlier file above keeps its bytes.
  EXPECT_EQ(outcome.m_vecFailed, (std::vector<std::string>{strFirst, strSecond}));
}

// The virtual device's channel 0 around 10:00, three files, cut to 10:00:00-10:00:20.
class RecordedExportTest : public ExportTest {
 protected:
  void SetUp() override {
    // The files run 09:59:50-10:00:05, 10:00:05-10:00:15 and 10:00:15-10:00:30. The range
    // therefore starts 10 s into the first, covers the second whole and ends 5 s into the third.
    m_vecSources = {m_day.AddRecording(0, At(9, 59, 50), 15), m_day.AddRecording(0, At(10, 0, 5), 10),
                    m_day.AddRecording(0, At(10, 0, 15), 15)};
    for (const auto& s : m_vecSources) ASSERT_FALSE(s.empty());
    m_vecItems = Plan(eExportMode::eCut, {10, 0, 0}, {10, 0, 20});
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests can index all
    // three items.
    ASSERT_EQ(m_vecItems.size(), 3u);
  }

  // The slice a cut must hold: from the key frame at or before the start's ms (from the first
  // video frame) up to the key frame at or after the end's ms, or the file's end.
  static std::pair<std::size_t, std::size_t> Slice(const std::string& strBytes, int64_t qwStartMs, int64_t qwEndMs) {
    const auto vecFrames = ReadFrames(strBytes);
    int64_t qwFirst = -1;
    // Without a key frame at or after the end, nB stays at the file's size and the slice runs to
    // the end of the file.
    std::size_t nA = 0, nB = strBytes.size();
    bool bB = false;
    for (const Frame& f : vecFrames) {
      if (!MediaStreamFormat::IsVideoFrame(f.byType)) continue;
      if (qwFirst < 0) qwFirst = f.dwTime90k;
      // The stamps count 90 per millisecond, so 900,000 ticks after the first video frame are
      // 10,000 ms. Time zero is the first video frame of any type, not the first key frame.
      const int64_t qwMs = (int64_t(f.dwTime90k) - qwFirst) / 90;
      if (f.byType != MediaStreamFormat::kFrameKey) continue;
      // Later matches overwrite earlier ones, so the last key frame not after the start wins. With
      // key frames at 8,000 and 12,000 ms and a start of 10,000, the slice begins at the one at
      // 8,000.
      if (qwMs <= qwStartMs) nA = f.nOffset;
      // Here the first match has to win, so the flag blocks later ones. The slice ends before this
      // key frame: its offset is the first byte left out.
      if (!bB && qwMs >= qwEndMs) {
        nB = f.nOffset;
        bB = true;
      }
    }
    return {nA, nB};
  }

  std::vector<std::string> m_vecSources;
  std::vector<ExportItem> m_vecItems;
};

TEST_F(RecordedExportTest, ACutIsTheHeaderAndTheKeyFrameSlice) {
  CClipExporter exporter(m_keyFrames, m_avi, CNumberPool::CutPorts(), CNumberPool::AviIndexes());
  const ExportOutcome outcome = RunExport(exporter, ExportJob{m_vecItems, m_out.Path(), "Gate", false, At(12, 0, 0)});
  ASSERT_TRUE(outcome.m_vecFailed.empty());
  ASSERT_EQ(outcome.m_vecOutputs.size(), 3u);
  EXPECT_EQ(outcome.m_vecOutputs[0], outcome.m_strFolder + "/20240710-100000_20240710-100005_1.mp4");
  // The third item is trimmed only at its end, so its name begins with the file's own start, which
  // is taken from the item.
  EXPECT_EQ(outcome.m_vecOutputs[2], outcome.m_strFolder + "/" + LocalStampText(m_vecItems[2].m_qwFileStart) +
                                         "_20240710-100020_3.mp4");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string strSource = Bytes(m_vecSources[i]);
    const std::string strOut = Bytes(outcome.m_vecOutputs[i]);
    if (!m_vecItems[i].m_bNeedsCut) {
      EXPECT_EQ(strOut, strSource);
    } else {
      // Cut and file times are in seconds, and their difference times 1,000 gives the milliseconds
      // from the file's start that Slice expects. For the first item that is about 10,000.
      const auto [nA, nB] = Slice(strSource, (m_vecItems[i].m_qwCutStart - m_vecItems[i].m_qwFileStart) * 1000,
                                  (m_vecItems[i].m_qwCutEnd - m_vecItems[i].m_qwFileStart) * 1000);
      ASSERT_LT(nA, nB);
      // Really trimmed: the first file loses its start, the third its end.
      EXPECT_LT(strOut.size(), strSource.size());
      // The source's 19-byte file header goes in front of the slice unchanged, which makes the
      // output a readable record file of its own.
      EXPECT_EQ(strOut, strSource.substr(0, 19) + strSource.substr(nA, nB - nA));
      const auto vecFrames = ReadFrames(strOut);
      ASSERT_FALSE(vecFrames.empty());
      EXPECT_EQ(vecFrames.front().byType, MediaStreamFormat::kFrameKey);
    }
    EXPECT_EQ(DecodeErrors(strOut, m_out.Path() + "/scratch.h264"), "");
  }
  // The pool is shared by the whole process. Having all 20 ports free again shows that each cut
  // returned its port.
  EXPECT_EQ(CNumberPool::CutPorts().FreeCount(), 20);
}

TEST_F(RecordedExportTest, AviOutputsHoldTheSlicesFrames) {
  CClipExporter exporter(m_keyFrames, m_avi, CNumberPool::CutPorts(), CNumberPool::AviIndexes());
  const ExportOutcome outcome = RunExport(exporter, ExportJob{m_vecItems, m_out.Path(), "Gate", true, At(12, 0, 0)});
  ASSERT_TRUE(outcome.m_vecFailed.empty());
  ASSERT_EQ(outcome.m_vecOutputs.size(), 3u);
  EXPECT_EQ(CNumberPool::AviIndexes().FreeCount(), 49);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string& strAvi = outcome.m_vecOutputs[i];
    // The last six characters are the position and the extension, as in "_1.avi".
    EXPECT_EQ(strAvi.substr(strAvi.size() - 6), "_" + std::to_string(i + 1) + ".avi");
    const std::string strSource = Bytes(m_vecSources[i]);
    // An item that is copied whole takes everything after the 19-byte file header; a cut item
    // replaces these limits below.
    auto [nA, nB] = std::pair<std::size_t, std::size_t>{19, strSource.size()};
    if (m_vecItems[i].m_bNeedsCut) {
      std::tie(nA, nB) = Slice(strSource, (m_vecItems[i].m_qwCutStart - m_vecItems[i].m_qwFileStart) * 1000,
                               (m_vecItems[i].m_qwCutEnd - m_vecItems[i].m_qwFileStart) * 1000);
    }
    int nVideo = 0;
    // ReadFrames skips a file header first, so the header is put back in front of the slice before
    // counting.
    for (const Frame& f : ReadFrames(strSource.substr(0, 19) + strSource.substr(nA, nB - nA))) {
      nVideo += MediaStreamFormat::IsVideoFrame(f.byType) ? 1 : 0;
    }
    const std::string strProbe = CiuTest::RunProgram(
        "ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=codec_name,width,height,nb_read_packets "
        "-of csv=p=0 '" + strAvi + "'");
    // Each video frame has to arrive as exactly one packet. Frames of other types are left out of
    // the count, as ffprobe looks at the video stream alone.
    EXPECT_EQ(strProbe, "h264,640,360," + std::to_string(nVideo) + "\n");
    int nExit = -1;
    EXPECT_EQ(CiuTest::RunProgram("ffmpeg -nostdin -v error -i '" + strAvi + "' -f null - 2>&1", &nExit), "");
    EXPECT_EQ(nExit, 0);
  }
  // Taking off ".avi" and adding ".mp4" gives the name of a record-file output, which must not be
  // left beside the AVI.
  EXPECT_FALSE(PlatformTest::Exists(outcome.m_vecOutputs[0].substr(0, outcome.m_vecOutputs[0].size() - 4) + ".mp4"));
}

// Key frames from a script: which queries came, and what they answer.
class CScriptedKeyFrames : public IKeyFrameSource {
 public:
  // The export's worker makes these calls while the test's thread may read the log, so every
  // access to it goes through the mutex.
  bool Open(int32_t nPort, const std::string&) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecCalls.push_back("open " + std::to_string(nPort));
    return true;
  }
  // Fails by default and then leaves pPos untouched, which drives the exporter to its fallback;
  // the query is logged either way.
  bool KeyFrameAtOrBefore(int32_t, uint32_t dwMs, FramePos* pPos) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecCalls.push_back("before " + std::to_string(dwMs));
    if (!m_bBefore) return false;
    pPos->nFilePos = 100;
    return true;
  }
  bool KeyFrameAtOrAfter(int32_t, uint32_t dwMs, FramePos* pPos) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecCalls.push_back("after " + std::to_string(dwMs));
    // Time 0 stands for the fallback query and answers 40, any other time answers 200. A cut that
    // uses both holds the bytes from 40 up to 200.
    pPos->nFilePos = dwMs == 0 ? 40 : 200;
    return true;
  }
  void Close(int32_t nPort) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecCalls.push_back("close " + std::to_string(nPort));
  }
  // The exporter copies this many bytes from the start of the source in front of the slice.
  uint32_t HeadLength() override { return 19; }
  std::vector<std::string> Calls() {
    // Returns a copy made under the lock, so the caller can compare it while the worker goes on.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecCalls;
  }
  bool m_bBefore = false;

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_vecCalls;
};

TEST_F(ExportTest, AFailedKeyFrameQueryIsAskedOnceAndTheCutStartsAtTheFirstKeyFrame) {
  const std::string strSource = m_day.AddFile(0, At(9, 50, 0), At(10, 5, 0), 1000);
  CScriptedKeyFrames keyFrames;
  CNumberPool ports(108, 109);
  CNumberPool indexes(1, 2);
  CClipExporter exporter(keyFrames, m_avi, ports, indexes);
  const ExportOutcome outcome =
      RunExport(exporter, ExportJob{Plan(eExportMode::eCut, {10, 0, 0}, {11, 0, 0}), m_out.Path(), "Gate", false, At(12, 0, 0)});
  // The times are milliseconds from the file's start at 09:50. The range starts 600 s in; its end
  // at 11:00 lies past the file and is limited to the file's 900 s. "before" appears once,
  // followed by the query at 0, so the failed query is not repeated.
  EXPECT_EQ(keyFrames.Calls(),
            (std::vector<std::string>{"open 108", "before 600000", "after 0", "after 900000", "close 108"}));
  ASSERT_EQ(outcome.m_vecOutputs.size(), 1u);
  const std::string strBytes = Bytes(strSource);
  // 19 header bytes and the 160 bytes from 40 up to 200 come from the scripted answers; the
  // source's content does not matter.
  EXPECT_EQ(Bytes(outcome.m_vecOutputs[0]), strBytes.substr(0, 19) + strBytes.substr(40, 160));
  EXPECT_EQ(ports.FreeCount(), 2);
}

TEST_F(ExportTest, ACutWaitsForAFreePortAndAStopEndsTheWait) {
  m_day.AddFile(0, At(9, 50, 0), At(10, 5, 0), 1000);
  CScriptedKeyFrames keyFrames;
  // First and last number are both included, so this pool holds a single port.
  CNumberPool ports(108, 108);
  CNumberPool indexes(1, 2);
  ASSERT_EQ(ports.TryTake(), 108);  // another dialog's cut holds the only port
  CClipExporter exporter(keyFrames, m_avi, ports, indexes);
  std::atomic<bool> bCancelled{false};
  // The worker sets this flag and the test's thread reads it, hence the atomic.
  exporter.m_fnFinished = [&](const ExportOutcome& o) { bCancelled = o.m_bCancelled; };
  ASSERT_EQ(exporter.Start(ExportJob{Plan(eExportMode::eCut, {10, 0, 0}, {11, 0, 0}), m_out.Path(), "Gate", false, At(12, 0, 0)}),
            eStartResult::eStarted);
  EXPECT_TRUE(exporter.Stop(60000));
  // The empty log shows that the source is not even opened before a port is held.
  EXPECT_TRUE(keyFrames.Calls().empty());
  EXPECT_FALSE(exporter.Running());
  EXPECT_TRUE(bCancelled.load());
  // The test gives back the port it took itself. A count of 1 then shows that the stopped export
  // neither kept a port nor returned one it did not own.
  ports.Give(108);
  EXPECT_EQ(ports.FreeCount(), 1);
}

// An AVI library whose writer hands back another index, or holds the first piece until released.
class CTestAvi : public IAviConverter {
 public:
  // The pools in these tests start at 1, so 0 is an index that no item was given.
  int32_t CreateStream(int32_t nIndex, const char*) override { return m_bWrongIndex ? 0 : nIndex; }
  int32_t InputData(int32_t, const uint8_t*, int32_t) override {
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_nInputs;
    m_cv.notify_all();
    // Waiting releases the mutex, so WaitForInput can see the new count and Release can clear the
    // hold. Without a hold the condition is true at once and the call goes straight on.
    m_cv.wait(lock, [this] { return !m_bHold; });
    return 1;
  }
  int32_t CloseOutput(int32_t nIndex) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecClosed.push_back(nIndex);
    return nIndex;
  }
  bool WaitForInput() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is checked before waiting, so a piece that came in earlier is not missed; the
    // time limit turns a hang into a failed test.
    return m_cv.wait_for(lock, std::chrono::seconds(60), [this] { return m_nInputs > 0; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bHold = false;
    m_cv.notify_all();
  }
  // The two switches are set before Start, and the tests read the counters once the worker has
  // finished, so those accesses take no lock.
  bool m_bWrongIndex = false;
  bool m_bHold = false;
  int m_nInputs = 0;
  std::vector<int32_t> m_vecClosed;
  std::mutex m_mutex;
  std::condition_variable m_cv;
};

TEST_F(ExportTest, AviIndexesComeFromTheFreeListAndGoBack) {
  m_day.AddFile(0, At(9, 50, 0), At(10, 5, 0), 5000);
  m_day.AddFile(0, At(10, 5, 0), At(10, 55, 0), 5000);
  const auto vecItems = Plan(eExportMode::eDownload, {10, 0, 0}, {11, 0, 0});
  CScriptedKeyFrames keyFrames;
  CNumberPool ports(108, 127);
  {
    // One index free for two files: nothing starts, the index stays free.
    CNumberPool indexes(1, 1);
    CTestAvi avi;
    CClipExporter exporter(keyFrames, avi, ports, indexes);
    // Every AVI item needs an index of its own before the export begins. With one free for two
    // files the whole job is refused, and neither an index nor a folder is left behind.
    EXPECT_EQ(exporter.Start(ExportJob{vecItems, m_out.Path(), "Gate", true, At(12, 0, 0)}), eStartResult::eNoAviIndex);
    EXPECT_EQ(indexes.FreeCount(), 1);
    EXPECT_FALSE(PlatformTest::Exists(m_out.Path() + "/RecordDownload"));
  }
  {
    // The writer answers with another index: the items fail, are named, and their indexes return.
    CNumberPool indexes(1, 49);
    CTestAvi avi;
    avi.m_bWrongIndex = true;
    CClipExporter exporter(keyFrames, avi, ports, indexes);
    // This job's time is one second off the next block's, so each gets its own folder; the same
    // names in one folder would fail because outputs must be new.
    const ExportOutcome outcome = RunExport(exporter, ExportJob{vecItems, m_out.Path(), "Gate", true, At(12, 0, 1)});
    EXPECT_EQ(outcome.m_vecFailed.size(), 2u);
    // No data goes to a stream whose index does not match, and the indexes come back although no
    // output was written.
    EXPECT_EQ(avi.m_nInputs, 0);
    EXPECT_EQ(indexes.FreeCount(), 49);
  }
  {
    // Indexes 1 and 2, each closed after its file.
    CNumberPool indexes(1, 49);
    CTestAvi avi;
    CClipExporter exporter(keyFrames, avi, ports, indexes);
    const ExportOutcome outcome = RunExport(exporter, ExportJob{vecItems, m_out.Path(), "Gate", true, At(12, 0, 2)});
    EXPECT_TRUE(outcome.m_vecFailed.empty());
    // The lowest free numbers are handed out in the order of the items, and each stream is closed
    // under its own index.
    EXPECT_EQ(avi.m_vecClosed, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(indexes.FreeCount(), 49);
  }
}

TEST_F(ExportTest, AStopDuringACopyEndsTheExportAndGivesEveryIndexBack) {
  // 50,000 bytes take more than one 4,096-byte piece, so there is still work left in the first
  // file when the stop arrives.
  m_day.AddFile(0, At(9, 50, 0), At(10, 5, 0), 50000);
  m_day.AddFile(0, At(10, 5, 0), At(10, 55, 0), 5000);
  CScriptedKeyFrames keyFrames;
  CNumberPool ports(108, 127);
  CNumberPool indexes(1, 49);
  CTestAvi avi;
  // The hold has to be set before Start, or the first piece could pass before the test gets to it.
  avi.m_bHold = true;
  CClipExporter exporter(keyFrames, avi, ports, indexes);
  std::atomic<bool> bCancelled{false};
  exporter.m_fnFinished = [&](const ExportOutcome& o) { bCancelled = o.m_bCancelled; };
  ASSERT_EQ(exporter.Start(ExportJob{Plan(eExportMode::eDownload, {10, 0, 0}, {11, 0, 0}), m_out.Path(), "Gate", true,
                                     At(12, 0, 0)}),
            eStartResult::eStarted);
  // From here on the worker is known to be inside InputData, so the busy answer and the timed-out
  // stop below do not depend on timing.
  ASSERT_TRUE(avi.WaitForInput());
  EXPECT_EQ(exporter.Start(ExportJob{}), eStartResult::eBusy);
  // The worker is held inside the library: a bounded stop comes back without it.
  EXPECT_FALSE(exporter.Stop(50));
  // The worker cannot notice the stop until the library returns, so the hold is lifted before the
  // second Stop waits for the end.
  avi.Release();
  EXPECT_TRUE(exporter.Stop(60000));
  EXPECT_TRUE(bCancelled.load());
  // The stop is noticed after the piece in hand: no second piece is sent, and the second file is
  // not begun.
  EXPECT_EQ(avi.m_nInputs, 1);
  // The open stream is still closed after a stop. Index 2 was set aside but its stream not opened,
  // so it is missing here, yet the full count below shows it was returned.
  EXPECT_EQ(avi.m_vecClosed, std::vector<int32_t>{1});
  EXPECT_EQ(indexes.FreeCount(), 49);
  // Progress stays where the stop left it: 4,096 of 50,000 bytes, which is 8 in whole percent.
  EXPECT_EQ(exporter.Percent(), 4096 * 100 / 50000);
}

}  // namespace

namespace {

// A stop while a record file is being copied ends the export and leaves the part copied so far
// in its output file. The record file is a pipe, so the test says when the copy has a block out.
TEST_F(ExportTest, AStopDuringAnMp4CopyLeavesThePartialOutput) {
  // The index keeps its entry for this path when the file is replaced below, so the plan still
  // finds the recording and the worker opens the pipe in its place.
  const std::string strSource = m_day.AddFile(0, At(9, 50, 0), At(10, 5, 0), 100);
  ASSERT_EQ(::unlink(strSource.c_str()), 0);
  ASSERT_EQ(::mkfifo(strSource.c_str(), 0644), 0);
  CScriptedKeyFrames keyFrames;
  CNumberPool ports(108, 127);
  CNumberPool indexes(1, 49);
  CClipExporter exporter(keyFrames, m_avi, ports, indexes);
  std::mutex mutex;
  ExportOutcome outcome;
  exporter.m_fnFinished = [&](const ExportOutcome& o) {
    std::lock_guard<std::mutex> lock(mutex);
    outcome = o;
  };
  ASSERT_EQ(exporter.Start(ExportJob{Plan(eExportMode::eDownload, {10, 0, 0}, {11, 0, 0}), m_out.Path(), "Gate", false,
                                     At(12, 0, 0)}),
            eStartResult::eStarted);
  const int fdPipe = ::open(strSource.c_str(), O_WRONLY | O_CLOEXEC);  // until the worker opens it
  ASSERT_GE(fdPipe, 0);
  const std::string strFirst(4096, 'a');
  // Exactly one copy block, so the worker can write it out and then blocks in its next read with
  // nothing left over.
  ASSERT_EQ(::write(fdPipe, strFirst.data(), strFirst.size()), 4096);
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The count reaches 4,096 only after the worker has handled the block, so polling it tells the
  // test when to ask for the stop.
  while (exporter.BytesDone() < 4096 && std::chrono::steady_clock::now() < tEnd) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(exporter.BytesDone(), 4096);
  EXPECT_FALSE(exporter.Stop(0));  // asked to stop; the worker waits in its read
  // These four bytes wake the blocked read so that the worker can notice the stop. They must not
  // reach the output, which is why they differ from the first block.
  ASSERT_EQ(::write(fdPipe, "bbbb", 4), 4);
  ::close(fdPipe);
  ASSERT_TRUE(exporter.Stop(60000));
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_TRUE(outcome.m_bCancelled);
  // A cancelled item's output is still listed, so the part already copied can be found.
  ASSERT_EQ(outcome.m_vecOutputs.size(), 1u);
  // Exactly the first block: nothing of it is lost, and none of the bytes read after the stop are
  // added.
  EXPECT_EQ(Bytes(outcome.m_vecOutputs[0]), strFirst);
}

}  // namespace

// A recorded afternoon in one long file, and a cut of one minute out of its middle: the output holds
// that minute (from the key frame at or before its start to one at or after its end) and no more,
// as record file and as AVI.
TEST_F(ExportTest, AMinuteCutOutOfALongRecordingHoldsThatMinute) {
  // The recording lasts 240 s, from 18:08 to 18:12, so the minute from 18:10 lies at 120,000 to
  // 180,000 ms and has recording on both sides.
  const std::string strSource = m_day.AddRecording(0, At(18, 8, 0), 240);
  ASSERT_FALSE(strSource.empty());
  const std::vector<ExportItem> vecItems = Plan(eExportMode::eCut, {18, 10, 0}, {18, 11, 0});
  ASSERT_EQ(vecItems.size(), 1u);
  ASSERT_TRUE(vecItems[0].m_bNeedsCut);
  const std::string strSourceBytes = Bytes(strSource);
  // The first video frame's stamp is time zero for all the times below, the same base that the cut
  // uses.
  uint32_t dwFirst = 0;
  for (const Frame& f : ReadFrames(strSourceBytes)) {
    if (MediaStreamFormat::IsVideoFrame(f.byType)) {
      dwFirst = f.dwTime90k;
      break;
    }
  }
  constexpr int64_t kStartMs = 120000, kEndMs = 180000, kFps = 25;
  struct Case {
    bool bAvi;
    const char* pszSuffix;
  };
  for (const Case& c : {Case{false, ".mp4"}, Case{true, ".avi"}}) {
    SCOPED_TRACE(c.pszSuffix);
    // Each format gets its own folder, since both jobs carry the same time and device name.
    PlatformTest::CTempFolder out;
    CClipExporter exporter(m_keyFrames, m_avi, CNumberPool::CutPorts(), CNumberPool::AviIndexes());
    const ExportOutcome outcome = RunExport(exporter, ExportJob{vecItems, out.Path(), "Gate", c.bAvi, At(19, 0, 0)});
    ASSERT_TRUE(outcome.m_vecFailed.empty());
    ASSERT_EQ(outcome.m_vecOutputs.size(), 1u);
    EXPECT_EQ(outcome.m_vecOutputs[0], outcome.m_strFolder + "/20240710-181000_20240710-181100_1" + c.pszSuffix);
    if (!c.bAvi) {
      const std::string strOut = Bytes(outcome.m_vecOutputs[0]);
      // The minute is a quarter of the recording. Asking for less than a third leaves room for the
      // extra frames up to the next key frames and still catches a copy of the whole file.
      EXPECT_LT(strOut.size() * 3, strSourceBytes.size());
      std::vector<int64_t> vecVideoMs;
      bool bFirstIsKey = false;
      for (const Frame& f : ReadFrames(strOut)) {
        if (!MediaStreamFormat::IsVideoFrame(f.byType)) continue;
        if (vecVideoMs.empty()) bFirstIsKey = f.byType == MediaStreamFormat::kFrameKey;
        // The 32-bit stamps are subtracted before widening, so the difference stays right even if
        // the stamp wraps round within the recording.
        vecVideoMs.push_back(static_cast<int64_t>(f.dwTime90k - dwFirst) / 90);
      }
      ASSERT_FALSE(vecVideoMs.empty());
      EXPECT_TRUE(bFirstIsKey);
      EXPECT_LE(vecVideoMs.front(), kStartMs);
      // The start may lie up to 10 s early, which leaves room for the distance between key frames;
      // the end gets the same margin below.
      EXPECT_GT(vecVideoMs.front(), kStartMs - 10000);
      // A frame's stamp is its beginning, so one frame length of 40 ms is added: a last frame at
      // 179,960 ms fills the minute.
      EXPECT_GE(vecVideoMs.back() + 1000 / kFps, kEndMs);
      EXPECT_LT(vecVideoMs.back(), kEndMs + 10000);
      EXPECT_EQ(DecodeErrors(strOut, out.Path() + "/scratch.h264"), "");
    } else {
      const std::string strProbe = CiuTest::RunProgram(
          "ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 '" +
          outcome.m_vecOutputs[0] + "'");
      const int nPackets = std::atoi(strProbe.c_str());
      // 60 s at 25 frames make at least 1,500 packets. The upper limit adds 10 s of key-frame
      // margin on each side: 80 s, or 2,000 packets.
      EXPECT_GE(nPackets, (kEndMs - kStartMs) / 1000 * kFps) << strProbe;
      EXPECT_LT(nPackets, (kEndMs - kStartMs + 20000) / 1000 * kFps) << strProbe;
    }
  }
}

// A cut whose range crosses from one record file into the next: the first file's part runs from
// the key frame at or before the start to that file's end, the next file's from its start to the
// key frame at or after the end; together they hold the chosen range without a gap, and little
// more.
TEST_F(ExportTest, ACutAcrossAFileBoundaryHoldsTheChosenRange) {
  // Two files of 180 s meet at 18:03, and the range takes the last minute of the first and the
  // first minute of the second.
  ASSERT_FALSE(m_day.AddRecording(0, At(18, 0, 0), 180).empty());
  ASSERT_FALSE(m_day.AddRecording(0, At(18, 3, 0), 180).empty());
  const std::vector<ExportItem> vecItems = Plan(eExportMode::eCut, {18, 2, 0}, {18, 4, 0});
  ASSERT_EQ(vecItems.size(), 2u);
  // Each file is trimmed at one side only: the first at its start, the second at its end.
  EXPECT_TRUE(vecItems[0].m_bNeedsCut);
  EXPECT_TRUE(vecItems[1].m_bNeedsCut);
  CClipExporter exporter(m_keyFrames, m_avi, CNumberPool::CutPorts(), CNumberPool::AviIndexes());
  const ExportOutcome outcome = RunExport(exporter, ExportJob{vecItems, m_out.Path(), "Gate", false, At(19, 0, 0)});
  ASSERT_TRUE(outcome.m_vecFailed.empty());
  ASSERT_EQ(outcome.m_vecOutputs.size(), 2u);
  // The frames carry their wall time: ms after 18:00:00 from the 32-bit 90 kHz stamps.
  const uint32_t dwBase90k = static_cast<uint32_t>(static_cast<uint64_t>(At(18, 0, 0)) * 90000u);
  std::vector<std::pair<int64_t, int64_t>> vecSpans;  // first and last video frame of each output
  for (const std::string& strOutput : outcome.m_vecOutputs) {
    const std::string strOut = Bytes(strOutput);
    int64_t qwFirst = -1, qwLast = -1;
    for (const Frame& f : ReadFrames(strOut)) {
      if (!MediaStreamFormat::IsVideoFrame(f.byType)) continue;
      // The difference is taken as a signed number, so a frame just before the base comes out
      // slightly negative and not as a huge time. This holds for about 6.6 hours either way, far
      // more than these recordings.
      const int64_t qwMs = static_cast<int32_t>(f.dwTime90k - dwBase90k) / 90;
      if (qwFirst < 0) {
        // -1 marks that no video frame has been seen yet, so this check applies to the first one
        // of each output: without a key frame there, decoding could not begin.
        EXPECT_EQ(f.byType, MediaStreamFormat::kFrameKey) << strOutput;
        qwFirst = qwMs;
      }
      qwLast = qwMs;
    }
    ASSERT_GE(qwFirst, 0) << strOutput;
    vecSpans.emplace_back(qwFirst, qwLast);
    EXPECT_EQ(DecodeErrors(strOut, m_out.Path() + "/scratch.h264"), "") << strOutput;
  }
  // Milliseconds after 18:00: the range starts at 18:02, the files meet at 18:03 and the range
  // ends at 18:04.
  constexpr int64_t kStartMs = 120000, kBoundaryMs = 180000, kEndMs = 240000, kFrameMs = 1000 / 25;
  EXPECT_LE(vecSpans[0].first, kStartMs);
  EXPECT_GT(vecSpans[0].first, kStartMs - 10000);
  // The first output has to run to the end of its file: its last frame begins before the boundary,
  // but by no more than one frame length, so at 179,960 ms or later.
  EXPECT_GE(vecSpans[0].second + kFrameMs, kBoundaryMs);
  EXPECT_LT(vecSpans[0].second, kBoundaryMs);
  EXPECT_GE(vecSpans[1].first, kBoundaryMs - kFrameMs);
  // Consecutive frames lie 40 ms apart, so up to 120 ms between the two outputs allows for a
  // little unevenness where one recording ends and the next begins.
  EXPECT_LE(vecSpans[1].first - vecSpans[0].second, 3 * kFrameMs) << "no gap at the boundary";
  EXPECT_GE(vecSpans[1].second + kFrameMs, kEndMs);
  // The end reaches to the key frame at or after 18:04, and 10 s is the margin allowed for that.
  EXPECT_LT(vecSpans[1].second, kEndMs + 10000);
}
