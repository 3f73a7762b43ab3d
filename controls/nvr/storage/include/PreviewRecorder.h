#pragma once

// The recording of one live stream (one NCL::Preview): the record file it writes, or the last one
// it wrote, and the marks the store sets on it. A recorder has a file exactly while its file
// handle is open.
//
// The store's recorder lock guards the recorder's place in the map; m_lockWrite lets one thread at
// a time write it (the stream's media thread, or the offline worker). The marks are set under the
// exclusive recorder lock, when no writer holds the recorder.

#include <cstdint>
#include <mutex>
#include <string>

namespace NvrStorage {

class PreviewRecorder {
 public:
  PreviewRecorder(std::string strDeviceKey, int32_t nChannelNumber)
      : m_strDeviceKey(std::move(strDeviceKey)), m_nChannelNumber(nChannelNumber) {}
  ~PreviewRecorder();
  PreviewRecorder(const PreviewRecorder&) = delete;
  PreviewRecorder& operator=(const PreviewRecorder&) = delete;

  bool HasFile() const { return m_hFile >= 0; }
  // Creates the file (never replacing one: false with errno EEXIST when the name is taken) and
  // makes it the open file.
  bool Create(const std::string& strPath, uint64_t qwOpenTickMs);
  // Appends all the bytes; false when the file took fewer (m_qwBytesWritten counts what it took).
  bool Append(const uint8_t* pbyData, std::size_t nLength);
  // Closes the open file; the path stays as the last file's.
  void Close();

  // Where the files go: the device's folder name and the channel number (index + 1), fixed when
  // the recording starts.
  const std::string m_strDeviceKey;
  const int32_t m_nChannelNumber;

  std::mutex m_lockWrite;
  std::string m_strFilePath;     // the open file's path, or the last one's
  uint64_t m_qwBytesWritten = 0;  // bytes in the open file, its first bytes included
  uint64_t m_qwOpenTickMs = 0;    // the tick when the open file began
  bool m_bDiskChanged = false;    // the file's disk is full or no longer listed
  bool m_bHeaderChanged = false;  // a file header block reached the recorder

 private:
  int m_hFile = -1;
};

}  // namespace NvrStorage
