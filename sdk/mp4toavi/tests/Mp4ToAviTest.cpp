// libkesto_mp4toavi.so as the record player uses it: writer indexes 0..49, an index never created
// or outside the table, a writer closed before its first frame, one recording fed a byte at a time
// and in 4,096-byte pieces, two exports at once on two threads, the 2560 x 1920 header, the
// library's exports and its entry and exit lines; H.265 written as HEVC, and video of a codec it
// cannot name refused.

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AviTestSupport.h"
#include "KestoTestEnvironment.h"
#include "QW_MP4_AVI.h"

namespace {

using CiuTest::tagAviFile;

std::string ProgramFolder() {
  char acPath[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", acPath, sizeof acPath - 1);
  const std::string strPath(acPath, static_cast<std::size_t>(length > 0 ? length : 0));
  return strPath.substr(0, strPath.rfind('/'));
}

// The chunks that hold data, as fourcc and bytes.
std::vector<std::pair<std::string, std::vector<uint8_t>>> FullChunks(const tagAviFile& stFile) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> vecChunks;
  for (const auto& stChunk : stFile.vecChunks)
    if (stChunk.dwLength > 0) vecChunks.emplace_back(stChunk.strFourcc, stChunk.vecData);
  return vecChunks;
}

void FeedPieces(int32_t nIndex, const std::vector<uint8_t>& vecBytes, std::size_t nPiece) {
  for (std::size_t nAt = 0; nAt < vecBytes.size(); nAt += nPiece) {
    const std::size_t n = std::min(nPiece, vecBytes.size() - nAt);
    ASSERT_EQ(1, QW_MP4_AVI_InputData(nIndex, vecBytes.data() + nAt, static_cast<int32_t>(n)));
  }
}

TEST(Mp4ToAvi, IndexesOutsideTheTableOrNeverCreatedChangeNothing) {
  const uint8_t abyBytes[4] = {0, 0, 1, 0xC6};
  // Before any writer exists, and after.
  EXPECT_EQ(0, QW_MP4_AVI_InputData(3, abyBytes, 4));
  EXPECT_EQ(3, QW_MP4_AVI_CloseOutput(3));
  EXPECT_EQ(-1, QW_MP4_AVI_CreateStream(50, "/tmp/never.avi"));
  EXPECT_EQ(-1, QW_MP4_AVI_CreateStream(-1, "/tmp/never.avi"));
  EXPECT_EQ(0, QW_MP4_AVI_InputData(50, abyBytes, 4));
  EXPECT_EQ(0, QW_MP4_AVI_InputData(49, abyBytes, 4));
  EXPECT_EQ(50, QW_MP4_AVI_CloseOutput(50));
  EXPECT_NE(0, access("/tmp/never.avi", F_OK));
}

TEST(Mp4ToAvi, AWriterClosedBeforeItsFirstFrameLeavesNoFile) {
  CiuTest::CTempFolder cFolder;
  const std::string strPath = cFolder.File("none.avi");
  ASSERT_EQ(0, QW_MP4_AVI_CreateStream(0, strPath.c_str()));
  // The stream header alone opens nothing.
  ASSERT_EQ(1, QW_MP4_AVI_InputData(0, CiuTest::MakeTestStream(0, CiuTest::eTestAudio::None).vecBytes.data(), 19));
  EXPECT_EQ(0, QW_MP4_AVI_CloseOutput(0));
  EXPECT_NE(0, access(strPath.c_str(), F_OK));
  // The writer is free again.
  EXPECT_EQ(0, QW_MP4_AVI_InputData(0, reinterpret_cast<const uint8_t*>("x"), 1));
}

TEST(Mp4ToAvi, ByteByByteAndPiecesOf4096GiveTheSameFramesIn2560x1920) {
  CiuTest::CTempFolder cFolder;
  const CiuTest::tagTestStream stStream = CiuTest::MakeTestStream(40, CiuTest::eTestAudio::ImaAdpcm);
  const std::string strBytes = cFolder.File("bytes.avi");
  const std::string strPieces = cFolder.File("pieces.avi");
  ASSERT_EQ(10, QW_MP4_AVI_CreateStream(10, strBytes.c_str()));
  FeedPieces(10, stStream.vecBytes, 1);
  EXPECT_EQ(10, QW_MP4_AVI_CloseOutput(10));
  ASSERT_EQ(11, QW_MP4_AVI_CreateStream(11, strPieces.c_str()));
  FeedPieces(11, stStream.vecBytes, 4096);
  EXPECT_EQ(11, QW_MP4_AVI_CloseOutput(11));

  tagAviFile stBytes, stPieces;
  ASSERT_TRUE(CiuTest::ReadAvi(strBytes, stBytes));
  ASSERT_TRUE(CiuTest::ReadAvi(strPieces, stPieces));
  EXPECT_EQ(2560u, stBytes.Word(64));
  EXPECT_EQ(1920u, stBytes.Word(68));
  EXPECT_EQ(2560u * 1920u, stBytes.Word(200));
  // The same frames in the same order; the frame clock, counted per call, adds empty video
  // chunks only where a piece holds several frames.
  EXPECT_EQ(FullChunks(stBytes), FullChunks(stPieces));
  EXPECT_EQ(stStream.vecFrames.size(), stBytes.vecChunks.size());
  EXPECT_GE(stPieces.vecChunks.size(), stBytes.vecChunks.size());
}

TEST(Mp4ToAvi, AnH265RecordingBecomesAnAviThatFfprobeReadsAsHevc) {
  KESTO_NEEDS(access("/usr/bin/ffprobe", X_OK) == 0, "ffprobe (package ffmpeg)");
  CiuTest::CTempFolder cFolder;
  const CiuTest::tagTestStream stStream = CiuTest::MakeH265TestStream(20);
  ASSERT_EQ(20u, stStream.dwVideoFrames);
  const std::string strPath = cFolder.File("h265.avi");
  ASSERT_EQ(12, QW_MP4_AVI_CreateStream(12, strPath.c_str()));
  FeedPieces(12, stStream.vecBytes, 4096);
  EXPECT_EQ(12, QW_MP4_AVI_CloseOutput(12));
  tagAviFile stFile;
  ASSERT_TRUE(CiuTest::ReadAvi(strPath, stFile));
  EXPECT_EQ("HEVC", stFile.Fourcc(112));
  EXPECT_EQ(stStream.vecFrames.size(), FullChunks(stFile).size());
  EXPECT_EQ("hevc,176,144\n", CiuTest::ProbeStreams(strPath));
  EXPECT_EQ("20\n", CiuTest::ProbeVideoFrames(strPath));
  int nExit = -1;
  EXPECT_EQ("", CiuTest::DecodeErrors(strPath, &nExit));
  EXPECT_EQ(0, nExit);
}

TEST(Mp4ToAvi, VideoOfAnUnknownCodecIsRefusedAndLeavesNoFile) {
  CiuTest::CTempFolder cFolder;
  const std::string strPath = cFolder.File("unknown.avi");
  const std::vector<uint8_t> vecFrame = CiuTest::MakeFrameBytes(1, 9, std::vector<uint8_t>(300, 1));
  ASSERT_EQ(13, QW_MP4_AVI_CreateStream(13, strPath.c_str()));
  EXPECT_EQ(0, QW_MP4_AVI_InputData(13, vecFrame.data(), static_cast<int32_t>(vecFrame.size())));
  EXPECT_EQ(13, QW_MP4_AVI_CloseOutput(13));
  EXPECT_NE(0, access(strPath.c_str(), F_OK));
}

TEST(Mp4ToAvi, TwoExportsOnTwoThreadsEachMakeTheirFile) {
  CiuTest::CTempFolder cFolder;
  const CiuTest::tagTestStream stStream = CiuTest::MakeTestStream(30, CiuTest::eTestAudio::G726);
  auto exportTo = [&](int32_t nIndex, const std::string& strPath) {
    ASSERT_EQ(nIndex, QW_MP4_AVI_CreateStream(nIndex, strPath.c_str()));
    FeedPieces(nIndex, stStream.vecBytes, 4096);
    EXPECT_EQ(nIndex, QW_MP4_AVI_CloseOutput(nIndex));
  };
  std::thread first(exportTo, 20, cFolder.File("a.avi"));
  std::thread second(exportTo, 21, cFolder.File("b.avi"));
  first.join();
  second.join();
  tagAviFile stFirst, stSecond;
  ASSERT_TRUE(CiuTest::ReadAvi(cFolder.File("a.avi"), stFirst));
  ASSERT_TRUE(CiuTest::ReadAvi(cFolder.File("b.avi"), stSecond));
  EXPECT_EQ(stFirst.vecBytes, stSecond.vecBytes);
  EXPECT_EQ(stStream.vecFrames.size(), FullChunks(stFirst).size());
}

TEST(Mp4ToAvi, TheLibraryExportsItsThreeFunctionsAndTheVoiceKitsSeven) {
  const std::string strOutput = CiuTest::RunProgram(
      "nm -D --defined-only '" + ProgramFolder() + "/libkesto_mp4toavi.so' | awk '{print $NF}'");
  std::set<std::string> setSymbols;
  std::size_t nAt = 0;
  while (nAt < strOutput.size()) {
    const std::size_t nEnd = strOutput.find('\n', nAt);
    setSymbols.insert(strOutput.substr(nAt, nEnd - nAt));
    if (nEnd == std::string::npos) break;
    nAt = nEnd + 1;
  }
  setSymbols.erase("");
  EXPECT_EQ((std::set<std::string>{"QW_MP4_AVI_CreateStream", "QW_MP4_AVI_InputData",
                                   "QW_MP4_AVI_CloseOutput", "HI_VOICE_GetVersion",
                                   "HI_VOICE_EncReset", "HI_VOICE_DecReset",
                                   "HI_VOICE_EncodeFrame", "HI_VOICE_DecodeFrame",
                                   "HI_VOICE_TransCodeReset", "HI_VOICE_TransCodeFrame"}),
            setSymbols);
}

TEST(Mp4ToAvi, TheLibraryWritesItsEntryAndExitLines) {
  // This program links the library: its start and its end show the two lines.
  const std::string strOutput = CiuTest::RunProgram(
      "'" + ProgramFolder() + "/KestoMp4ToAviTests' --gtest_filter=NoSuchTest 2>&1");
  const std::size_t nEntry = strOutput.find("kesto_mp4toavi DLL Running based process\n");
  const std::size_t nExit = strOutput.find("kesto_mp4toavi DLL Exited based process\n");
  ASSERT_NE(std::string::npos, nEntry);
  ASSERT_NE(std::string::npos, nExit);
  EXPECT_LT(nEntry, nExit);
}

}  // namespace
