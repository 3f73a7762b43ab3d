// The download's file writer over made-up frames: where a download is split into files (size
// limit, control frame, new file header, each at the next key frame; one table), what each file
// begins with, the statuses and byte counts the caller's callback hears, the bounded name
// requests, a short write, and AVI downloads that run side by side.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "AviTestSupport.h"
#include "CRecordFileWriter.h"
#include "CiuTestSupport.h"
#include "KestoTestEnvironment.h"
#include "MediaStreamFormat.h"

namespace {

using CIU::tagRecordFile;
using CiuTest::CDownloadCaller;
using CiuTest::tagCallbackCall;

std::vector<uint8_t> ReadFile(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

constexpr int32_t kStream = 41;

// A caller whose every file is /dev/full, a device that takes no byte.
struct tagFullCaller {
  static int32_t OnDownload(int32_t, int32_t nStatus, char* pszName, const KestoSystemTime*,
                            uint32_t, uint32_t) {
    if (nStatus == 0) std::snprintf(pszName, 256, "/dev/full");
    s_vecStatuses.push_back(nStatus);
    return 1;
  }
  static inline std::vector<int32_t> s_vecStatuses;
};
constexpr uint32_t kControlFrame = 0x10000;

class RecordFileWriterTest : public testing::Test {
 protected:
  void SetUp() override { CDownloadCaller::Instance().Reset(m_cFolder.Path(), 1); }
  void TearDown() override {
    if (tagRecordFile* pFile = m_cTable.RecordFileOf(kStream)) m_cWriter.CloseRecordFile(*pFile);
  }
  tagRecordFile& Open(uint32_t dwMaxBytes, int32_t nFormat = CIU::kFormatRecordFile,
                      int32_t hStream = kStream) {
    EXPECT_GE(m_cTable.Add(hStream, CIU::eStreamKindRecorded, &CDownloadCaller::OnDownload,
                           dwMaxBytes, nFormat),
              0);
    return *m_cTable.RecordFileOf(hStream);
  }
  // A frame of the letter's kind: K key, P predicted, H a file header (of the given width), C a
  // control frame, E the end of the download.
  static CiuTest::tagTestFrame Frame(char cKind, uint32_t dwPayload = 1000, uint16_t wWidth = 640) {
    switch (cKind) {
      case 'K': return CiuTest::MakeFrame(1, 0, dwPayload);
      case 'P': return CiuTest::MakeFrame(2, 0, dwPayload);
      case 'H': {
        CiuTest::tagTestFrame stFrame;
        MediaStreamFormat::StreamFileHeader stHeader;
        stHeader.wWidth = wWidth;
        stFrame.vecBytes.resize(MediaStreamFormat::kFileHeaderSize);
        MediaStreamFormat::EncodeFileHeader(stHeader, stFrame.vecBytes.data());
        stFrame.stInfo.m_dwFrameType = 0x80;
        return stFrame;
      }
      case 'C': {
        CiuTest::tagTestFrame stFrame = CiuTest::MakeFrame(2, 0, 8);
        stFrame.stInfo.m_dwFrameType = kControlFrame;
        return stFrame;
      }
      default: {
        CiuTest::tagTestFrame stFrame;
        stFrame.vecBytes.assign(4, 0);
        stFrame.stInfo.m_dwFrameType = CIU::CRecordFileWriter::kEndFrame;
        return stFrame;
      }
    }
  }

  CiuTest::CTempFolder m_cFolder;
  CIU::ConnectionTable m_cTable;
  SDA::CManageSDA m_cAvi{SDA::kInterfaceUnitBuild};
  CIU::CRecordFileWriter m_cWriter{m_cTable, m_cAvi};
};

struct tagSplitCase {
  const char* pszName;
  const char* pszFrames;  // the letters of Frame()
  uint32_t dwMaxBytes;
  // The frames (by position in pszFrames) each file holds, and the width of the header it starts
  // with (0: the stream's default header of 352).
  std::vector<std::vector<int>> vecFiles;
  std::vector<uint16_t> vecHeaderWidths;
};

class RecordFileSplit : public RecordFileWriterTest,
                        public testing::WithParamInterface<tagSplitCase> {};

TEST_P(RecordFileSplit, FilesBeginWithTheStoredHeaderAndAKeyFrameAndChangeWhereTheyShould) {
  const tagSplitCase& stCase = GetParam();
  tagRecordFile& stFile = Open(stCase.dwMaxBytes);
  std::vector<CiuTest::tagTestFrame> vecFrames;
  for (const char* p = stCase.pszFrames; *p != '\0'; ++p)
    vecFrames.push_back(Frame(*p, 1000, static_cast<uint16_t>(400 + 10 * (p - stCase.pszFrames))));
  uint64_t qwWritten = 0;
  for (auto& stFrame : vecFrames)
    qwWritten += static_cast<uint64_t>(m_cWriter.WriteFrame(stFile, kStream, stFrame.Info()));
  m_cWriter.CloseRecordFile(stFile);

  const std::vector<tagCallbackCall> vecCalls = CDownloadCaller::Instance().Calls();
  ASSERT_EQ(stCase.vecFiles.size(),
            static_cast<std::size_t>(std::count_if(vecCalls.begin(), vecCalls.end(),
                                                   [](const tagCallbackCall& c) { return c.nStatus == 0; })));
  uint64_t qwFrameBytes = 0;
  for (std::size_t nFile = 0; nFile < stCase.vecFiles.size(); ++nFile) {
    std::vector<uint8_t> vecExpected(MediaStreamFormat::kFileHeaderSize);
    if (stCase.vecHeaderWidths[nFile] == 0) {
      vecExpected.assign(CIU::kDefaultFileHeader, CIU::kDefaultFileHeader + CIU::kDefaultFileHeaderLength);
    } else {
      MediaStreamFormat::StreamFileHeader stHeader;
      stHeader.wWidth = stCase.vecHeaderWidths[nFile];
      MediaStreamFormat::EncodeFileHeader(stHeader, vecExpected.data());
    }
    for (int nFrame : stCase.vecFiles[nFile]) {
      const auto& vecBytes = vecFrames[static_cast<std::size_t>(nFrame)].vecBytes;
      vecExpected.insert(vecExpected.end(), vecBytes.begin(), vecBytes.end());
      qwFrameBytes += vecBytes.size();
    }
    EXPECT_EQ(vecExpected, ReadFile(CDownloadCaller::Instance().FileName(static_cast<int>(nFile))))
        << "file " << nFile;
    // The file's first frame is a key frame.
    EXPECT_EQ('K', stCase.pszFrames[stCase.vecFiles[nFile].front()]) << "file " << nFile;
  }
  EXPECT_EQ(qwFrameBytes, qwWritten);
  // The progress counts the frames' bytes of all files, the headers not.
  uint64_t qwLastProgress = 0;
  for (const tagCallbackCall& stCall : vecCalls)
    if (stCall.nStatus == -1) qwLastProgress = stCall.qwBytes;
  EXPECT_EQ(qwFrameBytes, qwLastProgress);
}

INSTANTIATE_TEST_SUITE_P(
    Splits, RecordFileSplit,
    testing::Values(
        tagSplitCase{"FramesBeforeTheFirstKeyFrameAreDropped", "PPKPP", 0x7FFFFFFF, {{2, 3, 4}}, {0}},
        tagSplitCase{"SizeLimitChangesAtTheNextKeyFrame", "KPPKPKP", 2500, {{0, 1, 2}, {3, 4, 5, 6}}, {0, 0}},
        tagSplitCase{"MaximumZeroChangesAtEveryKeyFrameAfterData", "KPKKP", 0, {{0, 1}, {2}, {3, 4}},
                     {0, 0, 0}},
        tagSplitCase{"AControlFrameChangesAtTheNextKeyFrame", "KPCPKP", 0x7FFFFFFF, {{0, 1, 3}, {4, 5}},
                     {0, 0}},
        tagSplitCase{"ANewHeaderStartsTheNextFile", "KPHPKP", 0x7FFFFFFF, {{0, 1, 3}, {4, 5}},
                     {0, 420}}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(RecordFileWriterTest, StatusesComeInOrderAndTheEndIsReportedOnceWithTheLastFilesBytes) {
  CiuTest::CLogCapture cLog;
  tagRecordFile& stFile = Open(0);
  for (char cKind : std::string("PKPPKPE")) {
    CiuTest::tagTestFrame stFrame = Frame(cKind);
    m_cWriter.WriteFrame(stFile, kStream, stFrame.Info());
  }
  const std::vector<tagCallbackCall> vecCalls = CDownloadCaller::Instance().Calls();
  std::vector<int32_t> vecStatuses;
  for (const auto& stCall : vecCalls) vecStatuses.push_back(stCall.nStatus);
  EXPECT_EQ((std::vector<int32_t>{0, -1, -1, -1, 0, -1, -1, 1}), vecStatuses);
  // Status 0: the key frame's time and the bytes of the file just closed (0 for the first).
  EXPECT_TRUE(vecCalls[0].bHasTime);
  EXPECT_EQ(0u, vecCalls[0].qwBytes);
  EXPECT_EQ(3u * 1018, vecCalls[4].qwBytes);
  // Status -1: the bytes of all files so far.
  EXPECT_EQ(5u * 1018, vecCalls[6].qwBytes);
  // Status 1: the name of the last file and its bytes.
  EXPECT_EQ(CDownloadCaller::Instance().FileName(1), vecCalls.back().strName);
  EXPECT_EQ(2u * 1018, vecCalls.back().qwBytes);
  EXPECT_FALSE(vecCalls.back().bHasTime);
  EXPECT_EQ(1, cLog.Count("Download Complete\n"));
  // The last file stays open until the download is destroyed.
  EXPECT_NE(nullptr, stFile.m_pRawFile);
}

struct tagNameCase {
  const char* pszName;
  int32_t nAnswer;
  bool bMissingFolder;
};

class RecordFileNames : public RecordFileWriterTest, public testing::WithParamInterface<tagNameCase> {};

TEST_P(RecordFileNames, FourRequestsThenStatusOneAndTheNextKeyFrameTriesAgain) {
  CiuTest::CLogCapture cLog;
  CDownloadCaller::Instance().Reset(m_cFolder.Path(), GetParam().nAnswer, GetParam().bMissingFolder);
  tagRecordFile& stFile = Open(0x7FFFFFFF);
  CiuTest::tagTestFrame stKey = Frame('K');
  EXPECT_EQ(0, m_cWriter.WriteFrame(stFile, kStream, stKey.Info()));
  CiuTest::tagTestFrame stPredicted = Frame('P');
  EXPECT_EQ(0, m_cWriter.WriteFrame(stFile, kStream, stPredicted.Info()));
  std::vector<int32_t> vecStatuses;
  for (const auto& stCall : CDownloadCaller::Instance().Calls()) vecStatuses.push_back(stCall.nStatus);
  EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0, 1}), vecStatuses);
  EXPECT_EQ(1, cLog.Count("Download Error\n"));
  EXPECT_EQ(GetParam().bMissingFolder ? 4 : 0,
            cLog.Count("打开MP4文件失败，文件名:" + m_cFolder.Path() + "/missing/x.bin\n"));
  // The next key frame starts over with a name request.
  EXPECT_EQ(0, m_cWriter.WriteFrame(stFile, kStream, stKey.Info()));
  EXPECT_EQ(10u, CDownloadCaller::Instance().Calls().size());
}

INSTANTIATE_TEST_SUITE_P(Names, RecordFileNames,
                         testing::Values(tagNameCase{"AFolderThatDoesNotExist", 1, true},
                                         tagNameCase{"ACallerThatRefuses", 0, false}),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(RecordFileWriterTest, AShortWriteEndsTheFileWithStatusOne) {
  KESTO_NEEDS(access("/dev/full", W_OK) == 0, "/dev/full");
  CiuTest::CLogCapture cLog;
  tagRecordFile& stFile = Open(0x7FFFFFFF);
  tagFullCaller::s_vecStatuses.clear();
  stFile.m_pfnCallBack = &tagFullCaller::OnDownload;
  // A key frame larger than the file's buffer goes to the device at once and is refused.
  CiuTest::tagTestFrame stKey = Frame('K', 64 * 1024);
  const int32_t nWritten = m_cWriter.WriteFrame(stFile, kStream, stKey.Info());
  EXPECT_LT(nWritten, static_cast<int32_t>(stKey.vecBytes.size()));
  EXPECT_EQ(nullptr, stFile.m_pRawFile);
  EXPECT_EQ(1, stFile.m_nChangeFile);
  ASSERT_FALSE(tagFullCaller::s_vecStatuses.empty());
  EXPECT_EQ(1, tagFullCaller::s_vecStatuses.back());
  EXPECT_TRUE(cLog.Contains("写下载文件失败,文件名:/dev/full"));
}

TEST_F(RecordFileWriterTest, AnAviDownloadOfH265MakesAFileThatFfprobeReadsAsHevc) {
  KESTO_NEEDS(access("/usr/bin/ffprobe", X_OK) == 0, "ffprobe (package ffmpeg)");
  const CiuTest::tagTestStream stStream = CiuTest::MakeH265TestStream(20);
  ASSERT_EQ(20u, stStream.dwVideoFrames);
  tagRecordFile& stFile = Open(0x7FFFFFFF, CIU::kFormatAvi, 53);
  for (const auto& vecFrame : stStream.vecFrames) {
    MediaFrameInformation stInfo{};
    stInfo.m_pbyData = vecFrame.data();
    stInfo.m_dwLength = static_cast<uint32_t>(vecFrame.size());
    stInfo.m_dwFrameType = vecFrame[4];
    EXPECT_EQ(static_cast<int32_t>(stInfo.m_dwLength), m_cWriter.WriteFrame(stFile, 53, stInfo));
  }
  m_cWriter.CloseRecordFile(stFile);
  m_cTable.Remove(53);
  const std::string strPath = CDownloadCaller::Instance().FileName(0);
  EXPECT_EQ("hevc,176,144\n", CiuTest::ProbeStreams(strPath));
  EXPECT_EQ("20\n", CiuTest::ProbeVideoFrames(strPath));
  // Progress was reported for every frame, and it is in the file.
  std::size_t nProgress = 0;
  for (const tagCallbackCall& stCall : CDownloadCaller::Instance().Calls()) nProgress += stCall.nStatus == -1;
  EXPECT_EQ(20u, nProgress);
}

TEST_F(RecordFileWriterTest, AviDownloadsEachHaveAWriterOfTheirOwn) {
  const CiuTest::tagTestStream stStream = CiuTest::MakeTestStream(20, CiuTest::eTestAudio::None, false);
  tagRecordFile& stFirst = Open(0x7FFFFFFF, CIU::kFormatAvi, 51);
  tagRecordFile& stSecond = Open(0x7FFFFFFF, CIU::kFormatAvi, 52);
  for (std::size_t i = 0; i < stStream.vecFrames.size(); ++i) {
    MediaFrameInformation stInfo{};
    stInfo.m_pbyData = stStream.vecFrames[i].data();
    stInfo.m_dwLength = static_cast<uint32_t>(stStream.vecFrames[i].size());
    stInfo.m_dwFrameType = stStream.vecFrames[i][4];
    EXPECT_EQ(static_cast<int32_t>(stInfo.m_dwLength), m_cWriter.WriteFrame(stFirst, 51, stInfo));
    EXPECT_EQ(static_cast<int32_t>(stInfo.m_dwLength), m_cWriter.WriteFrame(stSecond, 52, stInfo));
  }
  EXPECT_EQ(1, stFirst.m_nAviWriterIndex);
  EXPECT_EQ(2, stSecond.m_nAviWriterIndex);
  m_cWriter.CloseRecordFile(stFirst);
  m_cWriter.CloseRecordFile(stSecond);
  CiuTest::tagAviFile stFile;
  for (int n = 0; n < 2; ++n) {
    ASSERT_TRUE(CiuTest::ReadAvi(CDownloadCaller::Instance().FileName(n), stFile)) << n;
    EXPECT_EQ(stStream.vecFrames.size(), stFile.vecChunks.size()) << n;
  }
  m_cTable.Remove(51);
  m_cTable.Remove(52);
}

}  // namespace
