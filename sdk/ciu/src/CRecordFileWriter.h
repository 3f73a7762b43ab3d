#pragma once

// Download to file: the frames of a download stream written as record files (the stream's file
// header, then the frames as the device sent them) or as AVI files through the unit's AVI writer.
// A download is split into files at a size limit, a control frame and a new file header, each
// time at the next key frame; every file's name is asked of the caller's RecordDownloadCB, which
// also hears of progress and of the end.
//
// WriteFrame runs on the client SDK's media thread of the download; the download's destroy closes
// the file only after the SDK stream is gone.

#include <cstdint>
#include <cstdio>

#include "CManageSDA.h"
#include "ConnectionTable.h"
#include "IRecordFileWriter.h"

namespace CIU {

class CRecordFileWriter : public IRecordFileWriter {
 public:
  // Name requests, refused or failed, before an opening gives up.
  static constexpr int kNameRequests = 4;
  // The largest frame an AVI download writes: a 4K camera's key frames are well above the
  // writer's usual 1,024,000 bytes, so the parser grows to the frame up to this; a larger frame is
  // refused (logged, and reported with kStatusFrameRefused) and the download goes on.
  static constexpr uint32_t kAviFrameLimit = 16 * 1024 * 1024;
  // The parser capacity of an AVI download's writer: the largest frame and what of a frame
  // header search may wait in front of it.
  static constexpr uint32_t kAviCapacity = kAviFrameLimit + 0x10000;
  // The callback's status for a frame that was not written because it is larger than
  // kAviFrameLimit: not the end of the download; the bytes are those of the current file.
  static constexpr int32_t kStatusFrameRefused = 2;
  // The end-of-download control frame.
  static constexpr uint32_t kEndFrame = 0x4000000;

  CRecordFileWriter(ConnectionTable& rTable, SDA::CManageSDA& rAvi);

  int32_t WriteFrame(tagRecordFile& stFile, int32_t hStream,
                     const MediaFrameInformation& stFrame) override;
  void CloseRecordFile(tagRecordFile& stFile) override;

 private:
  // 1 when a file or an AVI output is open afterwards, 0 when none could be opened.
  int OpenRecordFile(tagRecordFile& stFile, int32_t hStream, const KestoSystemTime* pTime);
  // The bytes taken: what the file write took, or for an AVI output the whole length or 0.
  uint32_t WriteRecordData(tagRecordFile& stFile, const uint8_t* pbyData, uint32_t dwLength);
  // The stream's kept file header at the start of a record file; not counted.
  void WriteStoredHeader(FILE* pFile, int32_t hStream);
  // Ends the current file after a write that did not take the whole frame.
  void EndAfterShortWrite(tagRecordFile& stFile, int32_t hStream);
  void Report(tagRecordFile& stFile, int32_t hStream, int32_t nStatus, char* pszName,
              const KestoSystemTime* pTime, uint64_t qwBytes);

  ConnectionTable& m_rTable;
  SDA::CManageSDA& m_rAvi;
};

}  // namespace CIU
