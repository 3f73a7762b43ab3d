// Feeds arbitrary bytes to the player's two readers of the media stream format. The first byte
// picks the reader: the stream parser (the bytes of a live stream or a file, handed over in pieces
// whose sizes the second byte chooses, then the end of the input) or the frame index of a record
// file (the bytes as the file, held in memory behind a file descriptor). Whatever a reader accepts
// stays within its bytes: a unit never claims more than it was handed, a frame's size is its header
// and its claimed body, and the index's frames lie in the file one after another with times that
// never go back.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CFrameParser.h"
#include "CRecordFileIndex.h"
#include "MediaStreamFormat.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

// A small limit now and then, so that refused lengths are reached too.
constexpr uint32_t kSmallBody = 512;
constexpr uint32_t kLargeBody = 2u << 20;

void ParseStream(const uint8_t* pData, std::size_t size, uint8_t byPiece, uint32_t dwMaxBody) {
  using namespace MediaStreamFormat;
  const MP4Play::CFrameParser parser(dwMaxBody);
  const std::size_t nPiece = 1 + static_cast<std::size_t>(byPiece) * 7;
  std::vector<uint8_t> pending;
  std::size_t nAt = 0;
  bool bEnd = false;
  while (true) {
    const MP4Play::tagParsedUnit unit = parser.Next(pending.data(), pending.size(), bEnd);
    Check(unit.nBytes <= pending.size());
    switch (unit.eKind) {
      case MP4Play::eParsedKind::NeedMore:
        Check(unit.nBytes == 0);
        break;
      case MP4Play::eParsedKind::Garbage:
        Check(unit.nBytes > 0);
        break;
      case MP4Play::eParsedKind::FileHeader:
        Check(unit.nBytes == kFileHeaderSize);
        break;
      case MP4Play::eParsedKind::Frame:
        Check(unit.frameHeader.dwLength <= dwMaxBody);
        Check(unit.nBytes == kFrameHeaderSize + unit.frameHeader.dwLength);
        Check(pending[3] == kFrameMagic[3]);
        break;
    }
    if (unit.nBytes > 0) {
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(unit.nBytes));
      continue;
    }
    if (bEnd) {
      // At the end of the input nothing is left waiting.
      Check(pending.empty());
      break;
    }
    if (nAt == size) {
      bEnd = true;
      continue;
    }
    const std::size_t n = nPiece < size - nAt ? nPiece : size - nAt;
    pending.insert(pending.end(), pData + nAt, pData + nAt + n);
    nAt += n;
  }
}

void IndexFile(const uint8_t* pData, std::size_t size) {
  using namespace MediaStreamFormat;
  const int fd = memfd_create("fuzz-record", 0);
  if (fd < 0) return;
  std::size_t nDone = 0;
  while (nDone < size) {
    const ssize_t n = write(fd, pData + nDone, size - nDone);
    if (n <= 0) break;
    nDone += static_cast<std::size_t>(n);
  }
  MP4Play::CRecordFileIndex index;
  const auto eResult = index.Build(fd, nDone);
  close(fd);
  if (eResult != MP4Play::CRecordFileIndex::eBuildResult::Ok) {
    Check(eResult == MP4Play::CRecordFileIndex::eBuildResult::NotRecordFile);
    return;
  }
  uint64_t u64End = 0;
  uint32_t dwLastTime = 0;
  uint32_t dwVideo = 0;
  for (const MP4Play::tagIndexedFrame& frame : index.Frames()) {
    Check(frame.u64Offset >= u64End);
    Check(frame.dwSize >= kFrameHeaderSize);
    Check(frame.u64Offset + frame.dwSize <= nDone);
    Check(pData[frame.u64Offset + 3] == kFrameMagic[3]);
    Check(frame.u64Offset + frame.dwSize ==
          frame.u64Offset + kFrameHeaderSize + GetLE32(pData + frame.u64Offset + 14));
    Check(frame.dwTimeMs >= dwLastTime);
    if (frame.bIsVideo) {
      Check(frame.dwVideoNumber == dwVideo);
      ++dwVideo;
    }
    u64End = frame.u64Offset + frame.dwSize;
    dwLastTime = frame.dwTimeMs;
  }
  Check(index.VideoFrameCount() == dwVideo);
  for (uint32_t n = 0; n < dwVideo; ++n) {
    Check(index.EntryOfVideo(n) < index.Frames().size());
    Check(index.Frames()[index.EntryOfVideo(n)].bIsVideo);
    uint32_t dwKey = 0;
    if (index.KeyAtOrBefore(n, dwKey)) Check(dwKey <= n && index.Frames()[index.EntryOfVideo(dwKey)].bIsKey);
    if (index.KeyAtOrAfter(n, dwKey)) Check(dwKey >= n && dwKey < dwVideo);
    const uint32_t dwTime = index.TimeOfVideo(n);
    Check(index.VideoAtOrBeforeTime(dwTime) < dwVideo);
    Check(index.VideoAtOrAfterTime(dwTime) <= n);
  }
  Check(index.VideoAtOrAfterTime(UINT32_MAX) <= dwVideo);
  if (dwVideo > 0) Check(index.DurationMs() >= index.TimeOfVideo(dwVideo - 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 2) return 0;
  const uint8_t bySelector = pData[0];
  const uint8_t byPiece = pData[1];
  pData += 2;
  size -= 2;
  if ((bySelector & 1) == 0) {
    ParseStream(pData, size, byPiece, (bySelector & 2) != 0 ? kSmallBody : kLargeBody);
  } else {
    IndexFile(pData, size);
  }
  return 0;
}
