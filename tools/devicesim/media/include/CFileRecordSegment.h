#pragma once

// An existing record file in the stream format, given as input. Opening scans it once for its
// frames: the segment ends at the last complete, well-formed frame (a damaged or cut tail is left
// out), and its key frames form the index. Frame times follow the file's 90 kHz time stamps from
// the start time that the caller gives (the file itself holds no wall-clock time).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "IRecordSegment.h"

namespace DeviceSimMedia {

class CFileRecordSegment : public IRecordSegment {
 public:
  // Null with the reason when the file cannot be opened, does not start with a StreamFileHeader or
  // holds no complete frame.
  static std::shared_ptr<CFileRecordSegment> Open(const std::string& strPath, uint32_t dwChannel,
                                                  uint64_t qwStartMs, uint32_t dwRecordType = 1,
                                                  std::string* pstrError = nullptr);
  ~CFileRecordSegment() override;
  CFileRecordSegment(const CFileRecordSegment&) = delete;
  CFileRecordSegment& operator=(const CFileRecordSegment&) = delete;

  uint32_t Channel() const override { return m_info.dwChannel; }
  uint64_t StartMs() const override { return m_info.qwStartMs; }
  uint64_t EndMs() const override { return m_info.qwEndMs; }
  RecordSegmentInfo Info() const override { return m_info; }
  std::vector<KeyFrameEntry> KeyFrames() const override { return m_vecKeyFrames; }
  uint64_t ReadAt(uint64_t qwOffset, uint8_t* pbyOut, uint64_t qwSize) const override;

  uint64_t FrameCount() const { return m_qwFrames; }

 private:
  explicit CFileRecordSegment(int nFd) : m_nFd(nFd) {}

  int m_nFd;
  RecordSegmentInfo m_info;
  std::vector<KeyFrameEntry> m_vecKeyFrames;
  uint64_t m_qwFrames = 0;
};

}  // namespace DeviceSimMedia
