#pragma once

// One AVI file as the writer makes it: a 2048-byte header area written first as zeros, then the
// chunks ("00db" video, "01wb" audio, each padded to an even length) gathered in a buffer of up
// to 2 MiB and written in large pieces, then at close the idx1 index (absolute chunk offsets,
// flag 0x10 on every video entry) and the header in the 2048 bytes at the start.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CGrowingBuffer.h"

namespace SDA {

class CAviOutput {
 public:
  static constexpr uint32_t kHeaderBytes = 2048;
  // The write buffer's limit: when a chunk would fill it past this, it is written out first.
  // The buffer itself starts at kFirstBufferBytes and grows with the chunks, up to the limit.
  static constexpr uint32_t kBufferBytes = 0x200000;
  static constexpr uint32_t kFirstBufferBytes = 0x10000;
  static constexpr uint64_t kSizeLimit = 2000000000;

  // The write buffer's first part is taken here (bad_alloc when there is no memory). A file takes
  // chunks up to qwSizeLimit bytes.
  explicit CAviOutput(uint64_t qwSizeLimit = kSizeLimit);
  ~CAviOutput();
  CAviOutput(const CAviOutput&) = delete;
  CAviOutput& operator=(const CAviOutput&) = delete;

  // Creates the file and writes the header area: true when both worked (on false no file stays
  // open).
  bool Open(const std::string& strName, int32_t nWidth, int32_t nHeight, const char* pszFourcc);
  bool IsOpen() const { return m_pFile != nullptr; }

  // A video or audio chunk: 0, or -1 when it was not taken (not open, the size limit, or the
  // buffer could not be written).
  // bKeyFrame decides the index flag; the stream writer marks every frame as its players expect.
  int WriteFrame(const uint8_t* pbyData, uint32_t dwLength, bool bKeyFrame = true);
  int WriteAudio(const uint8_t* pbyData, uint32_t dwLength);
  // The video rate named in the header (Open sets 25).
  void SetFramesPerSecond(double dFramesPerSecond) { m_dFramesPerSecond = dFramesPerSecond; }
  // The audio format named in the header (PCM: tag 1).
  void SetAudioFormat(uint16_t wFormatTag, uint16_t wChannels, uint32_t dwRate, uint16_t wBits);

  // Writes what is buffered through to the file: 0, or -1 when the file took less (a full disk
  // shows here, not only at Close).
  int Sync();
  // Writes what is buffered, the index and the header, and closes the file: 0, or -1 when a
  // write failed (the file is closed all the same).
  int Close();

  uint32_t VideoFrames() const { return m_dwVideoFrames; }
  uint32_t AudioBytes() const { return m_dwAudioBytes; }
  uint32_t Position() const { return m_dwPosition; }

 private:
  struct tagIndexEntry {
    char acFourcc[4];
    uint32_t dwFlags;
    uint32_t dwOffset;
    uint32_t dwLength;
  };
  int WriteChunk(const char* pszFourcc, uint32_t dwFlags, const uint8_t* pbyData,
                 uint32_t dwLength, const char* pszWarning);
  // Writes the buffer's bytes to the file: false when the file took fewer.
  bool Flush(const char* pszFailure);
  std::vector<uint8_t> BuildHeader(bool bIndexWritten) const;

  FILE* m_pFile = nullptr;
  int32_t m_nMode = 0;  // 2 while open for writing
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  double m_dFramesPerSecond = 25.0;
  char m_acFourcc[5] = {};
  uint32_t m_dwVideoFrames = 0;
  uint16_t m_wAudioFormat = 0;
  uint16_t m_wAudioChannels = 0;
  uint32_t m_dwAudioRate = 0;
  uint16_t m_wAudioBits = 0;
  uint32_t m_dwAudioBytes = 0;
  uint32_t m_dwPosition = 0;  // the next byte to be written, the buffered ones counted
  std::vector<tagIndexEntry> m_vecIndex;
  uint32_t m_dwLastVideoPosition = 0;
  uint32_t m_dwLastVideoLength = 0;
  int32_t m_nMustUseIndex = 0;
  // Only the m_nBuffered bytes the chunks wrote (pad bytes included) go to the file.
  CGrowingBuffer m_cBuffer{kFirstBufferBytes};
  std::size_t m_nBuffered = 0;
  uint64_t m_qwSizeLimit;
};

}  // namespace SDA
