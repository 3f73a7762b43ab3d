#include "CRecordFileIndex.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "CFrameParser.h"
#include "MediaStreamFormat.h"

namespace MP4Play {

namespace {

// The largest frame body taken from a file; a longer length field is corrupt.
constexpr uint32_t kMaxBodyBytes = 16u << 20;
constexpr uint64_t kMaxStepTicks = 5ull * 90000;
constexpr uint64_t kDefaultStepTicks = 40ull * 90;
constexpr std::size_t kSearchBlock = 64 * 1024;
// Bounds the index of a pathological file (a run of tiny fake frames): about 320 MB of entries.
constexpr std::size_t kMaxFrames = 10'000'000;

// Reads up to `size` bytes at `offset`; the count read, or -1 on an error.
ssize_t ReadAt(int fd, uint8_t* pOut, std::size_t size, uint64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, pOut + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

bool IsVideoType(uint8_t type) { return type == 1 || type == 2 || type == 4 || type == 32; }

}  // namespace

CRecordFileIndex::eBuildResult CRecordFileIndex::Build(int fd, uint64_t fileSize) {
  using namespace MediaStreamFormat;
  *this = CRecordFileIndex();
  m_u64FileSize = fileSize;

  uint8_t head[kFrameHeaderExSize] = {};
  ssize_t got = ReadAt(fd, head, kFileHeaderSize, 0);
  if (got < 0) return eBuildResult::ReadError;
  if (static_cast<std::size_t>(got) < 4 || !CFrameParser::StartsUnit(head, 4)) {
    return eBuildResult::NotRecordFile;
  }

  uint64_t stepTicks = kDefaultStepTicks;
  uint64_t videoTicks = 0;
  uint32_t lastStamp = 0;
  uint32_t videoCount = 0;
  std::vector<uint8_t> block(kSearchBlock);

  // Moves `pos` to the next magic at or after `from`; false at the end of the file.
  const auto resync = [&](uint64_t from, uint64_t& pos) -> int {
    while (from + 4 <= fileSize) {
      const ssize_t read = ReadAt(fd, block.data(), block.size(), from);
      if (read < 0) return -1;
      if (read < 4) return 0;
      const std::size_t at =
          CFrameParser::FindMagic(block.data(), static_cast<std::size_t>(read), 0);
      if (at < static_cast<std::size_t>(read)) {
        pos = from + at;
        return 1;
      }
      // Keep 3 bytes: a magic may straddle the blocks.
      from += static_cast<uint64_t>(read) - 3;
    }
    return 0;
  };

  uint64_t pos = 0;
  while (pos + 4 <= fileSize && m_frames.size() < kMaxFrames) {
    got = ReadAt(fd, head, kFrameHeaderSize, pos);
    if (got < 0) return eBuildResult::ReadError;
    if (static_cast<std::size_t>(got) < 4 || !CFrameParser::StartsUnit(head, 4)) {
      const int found = resync(pos, pos);
      if (found < 0) return eBuildResult::ReadError;
      if (found == 0) break;
      continue;
    }
    if (head[3] == 0xC6) {  // a file header, at the start or where two recordings were joined
      pos += kFileHeaderSize;
      continue;
    }
    if (static_cast<std::size_t>(got) < kFrameHeaderSize) break;  // cut off at the end
    StreamFrameHeader header;
    DecodeFrameHeader(head, kFrameHeaderSize, header);
    const uint64_t end = pos + kFrameHeaderSize + header.dwLength;
    bool isFrame = header.dwLength <= kMaxBodyBytes && end <= fileSize;
    if (isFrame && end < fileSize) {
      uint8_t next[4] = {};
      const ssize_t nextGot = ReadAt(fd, next, sizeof(next), end);
      if (nextGot < 0) return eBuildResult::ReadError;
      if (!CFrameParser::StartsUnit(next, static_cast<std::size_t>(nextGot))) {
        // Junk behind the frame, or a wrong length: the same look inside the body as the
        // stream parser's decides (the body and what follows it are read only in this case).
        const uint64_t span = std::min<uint64_t>(fileSize - pos, end - pos + kSearchBlock);
        std::vector<uint8_t> around(static_cast<std::size_t>(span));
        const ssize_t aroundGot = ReadAt(fd, around.data(), around.size(), pos);
        if (aroundGot < 0) return eBuildResult::ReadError;
        isFrame =
            !CFrameParser::HasUnitInside(around.data(), static_cast<std::size_t>(aroundGot), 4,
                                         static_cast<std::size_t>(end - pos), kMaxBodyBytes);
      }
    }
    if (!isFrame) {
      // A last frame cut short finds no further magic either.
      const int found = resync(pos + 4, pos);
      if (found < 0) return eBuildResult::ReadError;
      if (found == 0) break;
      continue;
    }

    tagIndexedFrame frame;
    frame.u64Offset = pos;
    frame.dwSize = static_cast<uint32_t>(end - pos);
    frame.byType = header.byFrameType & 0x7F;
    frame.bIsVideo = IsVideoType(frame.byType);
    frame.bIsKey = frame.byType == 1;
    if (frame.bIsVideo) {
      if (videoCount > 0) {
        const uint64_t step = static_cast<uint32_t>(header.dwTimeStamp90kHz - lastStamp);
        if (step > 0 && step <= kMaxStepTicks) stepTicks = step;
        videoTicks += stepTicks;
      }
      lastStamp = header.dwTimeStamp90kHz;
      frame.dwVideoNumber = videoCount++;
      m_videoEntries.push_back(static_cast<uint32_t>(m_frames.size()));
      if (frame.bIsKey) m_keyNumbers.push_back(frame.dwVideoNumber);
    } else {
      frame.dwVideoNumber = videoCount;
    }
    frame.dwTimeMs = static_cast<uint32_t>(std::min<uint64_t>(videoTicks / 90, UINT32_MAX));
    m_frames.push_back(frame);
    pos = end;
  }
  if (videoCount > 0) {
    m_dwDurationMs =
        static_cast<uint32_t>(std::min<uint64_t>((videoTicks + stepTicks) / 90, UINT32_MAX));
  }
  return eBuildResult::Ok;
}

bool CRecordFileIndex::KeyAtOrBefore(uint32_t number, uint32_t& keyNumber) const {
  auto it = std::upper_bound(m_keyNumbers.begin(), m_keyNumbers.end(), number);
  if (it == m_keyNumbers.begin()) return false;
  keyNumber = *std::prev(it);
  return true;
}

bool CRecordFileIndex::KeyAtOrAfter(uint32_t number, uint32_t& keyNumber) const {
  auto it = std::lower_bound(m_keyNumbers.begin(), m_keyNumbers.end(), number);
  if (it == m_keyNumbers.end()) return false;
  keyNumber = *it;
  return true;
}

uint32_t CRecordFileIndex::VideoAtOrBeforeTime(uint32_t ms) const {
  auto it =
      std::upper_bound(m_videoEntries.begin(), m_videoEntries.end(), ms,
                       [this](uint32_t t, uint32_t entry) { return t < m_frames[entry].dwTimeMs; });
  if (it == m_videoEntries.begin()) return 0;
  return static_cast<uint32_t>(std::prev(it) - m_videoEntries.begin());
}

uint32_t CRecordFileIndex::VideoAtOrAfterTime(uint32_t ms) const {
  auto it =
      std::lower_bound(m_videoEntries.begin(), m_videoEntries.end(), ms,
                       [this](uint32_t entry, uint32_t t) { return m_frames[entry].dwTimeMs < t; });
  return static_cast<uint32_t>(it - m_videoEntries.begin());
}

}  // namespace MP4Play
