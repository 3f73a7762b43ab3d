// AVI downloads of cameras whose key frames pass the writer's usual 1,024,000 bytes (4K): such a
// frame goes into the file whole, through the real writer, and ffprobe reads every frame; a frame
// beyond the download's hard limit is dropped with a logged reason and a status that is not "the
// download ended", and the file goes on.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "AviTestSupport.h"
#include "CRecordFileWriter.h"
#include "CiuTestSupport.h"
#include "KestoTestEnvironment.h"
#include "MediaStreamFormat.h"

namespace {

using CIU::CRecordFileWriter;
using CIU::tagRecordFile;
using CiuTest::CDownloadCaller;
using CiuTest::tagCallbackCall;

constexpr int32_t kStream = 61;

// The frame with an H.264 filler unit of nFillerBytes behind its pictures, which decoders skip:
// the frame grows to the size of a 4K key frame and stays decodable.
std::vector<uint8_t> WithFiller(std::vector<uint8_t> vecFrame, std::size_t nFillerBytes) {
  const uint8_t abyStart[] = {0, 0, 0, 1, 0x0C};
  std::vector<uint8_t> vecFiller(abyStart, abyStart + sizeof abyStart);
  vecFiller.resize(sizeof abyStart + nFillerBytes, 0xFF);
  vecFiller.push_back(0x80);
  vecFrame.insert(vecFrame.end(), vecFiller.begin(), vecFiller.end());
  const uint32_t dwBody = MediaStreamFormat::GetLE32(vecFrame.data() + 14);
  MediaStreamFormat::PutLE32(vecFrame.data() + 14, dwBody + static_cast<uint32_t>(vecFiller.size()));
  return vecFrame;
}

struct tagLargeCase {
  const char* pszName;
  std::size_t nFrame;        // the frame made large
  std::size_t nFillerBytes;  // added to it
  bool bWritten;             // the large frame is in the file
};
// Cases print as their names in test output.
void PrintTo(const tagLargeCase& stCase, std::ostream* pOut) { *pOut << stCase.pszName; }

class AviLargeFrameTest : public testing::TestWithParam<tagLargeCase> {
 protected:
  void SetUp() override { CDownloadCaller::Instance().Reset(m_cFolder.Path(), 1); }
  void TearDown() override {
    if (tagRecordFile* pFile = m_cTable.RecordFileOf(kStream)) m_cWriter.CloseRecordFile(*pFile);
    m_cTable.Remove(kStream);
  }

  CiuTest::CTempFolder m_cFolder;
  CIU::ConnectionTable m_cTable;
  SDA::CManageSDA m_cAvi{SDA::kInterfaceUnitBuild};
  CRecordFileWriter m_cWriter{m_cTable, m_cAvi};
};

TEST_P(AviLargeFrameTest, AKeyFrameAboveTheWritersBufferDoesNotEndTheDownload) {
  KESTO_NEEDS(access("/usr/bin/ffprobe", X_OK) == 0, "ffprobe (package ffmpeg)");
  const tagLargeCase& stCase = GetParam();
  CiuTest::tagTestStream stStream = CiuTest::MakeTestStream(20, CiuTest::eTestAudio::None, false);
  ASSERT_EQ(20u, stStream.dwVideoFrames);
  const std::size_t nLarge = stCase.nFrame;
  ASSERT_LT(nLarge, stStream.vecFrames.size());
  stStream.vecFrames[nLarge] = WithFiller(stStream.vecFrames[nLarge], stCase.nFillerBytes);
  const uint32_t dwLargeBytes = static_cast<uint32_t>(stStream.vecFrames[nLarge].size());

  EXPECT_GE(m_cTable.Add(kStream, CIU::eStreamKindRecorded, &CDownloadCaller::OnDownload,
                         0x7FFFFFFF, CIU::kFormatAvi),
            0);
  tagRecordFile& stFile = *m_cTable.RecordFileOf(kStream);
  CiuTest::CLogCapture cLog;
  for (std::size_t i = 0; i < stStream.vecFrames.size(); ++i) {
    MediaFrameInformation stInfo{};
    stInfo.m_pbyData = stStream.vecFrames[i].data();
    stInfo.m_dwLength = static_cast<uint32_t>(stStream.vecFrames[i].size());
    stInfo.m_dwFrameType = stStream.vecFrames[i][4];
    const int32_t nExpected = i != nLarge || stCase.bWritten ? static_cast<int32_t>(stInfo.m_dwLength) : 0;
    EXPECT_EQ(nExpected, m_cWriter.WriteFrame(stFile, kStream, stInfo)) << "frame " << i;
  }
  m_cWriter.CloseRecordFile(stFile);

  // One file, never an "ended" status; a dropped frame is reported as such, once.
  std::vector<int32_t> vecStatuses;
  for (const tagCallbackCall& stCall : CDownloadCaller::Instance().Calls())
    if (stCall.nStatus != -1) vecStatuses.push_back(stCall.nStatus);
  if (stCase.bWritten) {
    EXPECT_EQ(std::vector<int32_t>{0}, vecStatuses);
  } else {
    EXPECT_EQ((std::vector<int32_t>{0, CRecordFileWriter::kStatusFrameRefused}), vecStatuses);
    EXPECT_TRUE(cLog.Contains("larger than the 16777216 an AVI file takes"));
  }

  const std::string strPath = CDownloadCaller::Instance().FileName(0);
  CiuTest::tagAviFile stAvi;
  ASSERT_TRUE(CiuTest::ReadAvi(strPath, stAvi));
  uint32_t dwLargestChunk = 0;
  for (const auto& stChunk : stAvi.vecChunks) dwLargestChunk = std::max(dwLargestChunk, stChunk.dwLength);
  if (stCase.bWritten) {
    // The chunk is the frame's payload: everything behind its 22-byte header.
    EXPECT_EQ(dwLargeBytes - MediaStreamFormat::kFrameHeaderExSize, dwLargestChunk);
  } else {
    EXPECT_LT(dwLargestChunk, 1024000u);
  }
  EXPECT_EQ("h264,176,144\n", CiuTest::ProbeStreams(strPath));
  EXPECT_EQ(std::to_string(stCase.bWritten ? 20 : 19) + "\n", CiuTest::ProbeVideoFrames(strPath));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AviLargeFrameTest,
    // The stream's first frame is its key frame, which opens the file.
    testing::Values(tagLargeCase{"KeyFrameOfOneAndAHalfMegabytes", 0, 1536 * 1024, true},
                    tagLargeCase{"FrameBeyondTheHardLimit", 10, CRecordFileWriter::kAviFrameLimit,
                                 false}),
    [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
