// The stream file header that callers put before the frames they save: written without a started
// library, exactly 19 bytes, and readable as the head of a stream file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KestoClient.h"
#include "MediaStreamFormat.h"

namespace {

// Asks for a stream file header with the library stopped and a handle of -1, saves it ahead of two
// frames encoded by MediaStreamFormat, then reads the file back and decodes it in the same order.
// The length the export reports ties these steps together: it sets how many header bytes are
// written and where the walk over the frames starts. A second, shorter test passes null pointers.
TEST(FileHeaderTest, HeadsAStreamFileWithoutAStartedLibrary) {
  // A test run earlier in the same process may have left the library started, and then the call
  // below would prove nothing.
  KestoClient_Stop();
  // The buffer is longer than the header, so a write past the end stays inside it and shows up as
  // a changed 0xCC.
  std::vector<uint8_t> vecHeader(32, 0xCC);
  uint32_t dwLength = 0;
  ASSERT_EQ(0, KestoClient_GetFileHeader(-1, vecHeader.data(), &dwLength));
  ASSERT_EQ(MediaStreamFormat::kFileHeaderSize, dwLength);
  // Nothing beyond the 19 bytes is written.
  for (std::size_t i = dwLength; i < vecHeader.size(); ++i) EXPECT_EQ(0xCC, vecHeader[i]) << i;

  // A small stream file: the header, then two frames.
  char acPath[] = "/tmp/kesto-file-header-XXXXXX";
  // mkstemp fills in the X characters in place, which is why acPath is a writable array.
  const int hFile = mkstemp(acPath);
  ASSERT_GE(hFile, 0);
  close(hFile);
  const std::vector<uint8_t> vecKeyFrame = {0x00, 0x00, 0x00, 0x01, 0x65, 0x88, 0x84};
  const std::vector<uint8_t> vecNextFrame = {0x00, 0x00, 0x00, 0x01, 0x41, 0x9A};
  {
    // The stream lives in its own block, so its destructor flushes and closes the file before it
    // is read below.
    std::ofstream cOut(acPath, std::ios::binary);
    cOut.write(reinterpret_cast<const char*>(vecHeader.data()), dwLength);
    uint32_t dwTime = 0;
    for (const std::vector<uint8_t>* pFrame : {&vecKeyFrame, &vecNextFrame}) {
      MediaStreamFormat::StreamFrameHeader stFrame;
      stFrame.byFrameType = pFrame == &vecKeyFrame ? MediaStreamFormat::kFrameKey
                                                   : MediaStreamFormat::kFramePredicted;
      stFrame.dwTimeStamp90kHz = dwTime;
      stFrame.byCodec = MediaStreamFormat::kCodecH264;
      stFrame.dwLength = static_cast<uint32_t>(pFrame->size());
      uint8_t abyFrameHeader[MediaStreamFormat::kFrameHeaderSize];
      MediaStreamFormat::EncodeFrameHeader(stFrame, abyFrameHeader);
      cOut.write(reinterpret_cast<const char*>(abyFrameHeader), sizeof abyFrameHeader);
      cOut.write(reinterpret_cast<const char*>(pFrame->data()),
                 static_cast<std::streamsize>(pFrame->size()));
      // 3600 ticks of a 90 kHz clock are 40 ms.
      dwTime += 3600;
    }
  }
  std::ifstream cIn(acPath, std::ios::binary);
  const std::vector<uint8_t> vecFile((std::istreambuf_iterator<char>(cIn)),
                                     std::istreambuf_iterator<char>());
  // Removed before the assertions on the content, since a failed ASSERT returns from the test and
  // would leave the file behind.
  std::remove(acPath);

  MediaStreamFormat::StreamFileHeader stHeader;
  ASSERT_TRUE(MediaStreamFormat::DecodeFileHeader(vecFile.data(), vecFile.size(), stHeader));
  EXPECT_EQ(std::string("MPG4"), std::string(stHeader.acCodecTag, 4));
  EXPECT_EQ(1u, stHeader.wVersion);
  EXPECT_EQ(26u, stHeader.byFrameRate);
  EXPECT_EQ(2048000u, stHeader.dwReserved);
  EXPECT_EQ(352u, stHeader.wWidth);
  EXPECT_EQ(288u, stHeader.wHeight);
  // The frames follow the header at once.
  std::size_t nOffset = dwLength;
  std::vector<uint8_t> vecTypes;
  while (nOffset < vecFile.size()) {
    MediaStreamFormat::StreamFrameHeader stFrame;
    ASSERT_TRUE(MediaStreamFormat::DecodeFrameHeader(vecFile.data() + nOffset,
                                                     vecFile.size() - nOffset, stFrame));
    vecTypes.push_back(stFrame.byFrameType);
    nOffset += MediaStreamFormat::kFrameHeaderSize + stFrame.dwLength;
  }
  // The loop also ends when a length points past the end of the file; only equality shows that the
  // last frame fits exactly.
  EXPECT_EQ(vecFile.size(), nOffset);
  EXPECT_EQ((std::vector<uint8_t>{MediaStreamFormat::kFrameKey, MediaStreamFormat::kFramePredicted}),
            vecTypes);
}

TEST(FileHeaderTest, MissingBuffersAreRefused) {
  uint8_t abyHeader[19] = {};
  uint32_t dwLength = 0;
  EXPECT_EQ(4, KestoClient_GetFileHeader(0, nullptr, &dwLength));
  EXPECT_EQ(4, KestoClient_GetFileHeader(0, abyHeader, nullptr));
  EXPECT_EQ(0u, dwLength);
}

}  // namespace
