#pragma once

// The base library's two file wrappers: LogFile, a buffered stream for the logs, and OutputFile,
// a plain descriptor for the files the viewer writes.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Technic {

class LogFile {
 public:
  static constexpr uint32_t kRead = 1, kWrite = 2, kReadWrite = 4, kAppendRead = 0x20, kTruncate = 0x40;
  static constexpr std::size_t kBufferBytes = 2'097'160;

  LogFile() = default;
  ~LogFile() { close(); }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // 1 read ("rb"); 2 write ("ab", "wb" with 0x40); 4 read and write ("r+b", "a+b" with 0x20,
  // "w+b" with 0x20 and 0x40). More than one of 1, 2 and 4, or none, is refused.
  bool open(const std::string& strPath, uint32_t dwFlags);
  // The byte count, or -1 without data, without a file or on a stream error.
  int64_t write(const void* pData, std::size_t length);
  bool flush();
  // -1 without a file.
  int64_t size() const;
  // True when nothing was open or the close succeeded.
  bool close();
  bool isOpen() const { return m_pFile != nullptr; }
  // The stdio mode of a flag set, or nullptr when it is refused.
  static const char* modeOf(uint32_t dwFlags);

 private:
  std::FILE* m_pFile = nullptr;
  std::vector<char> m_vecBuffer;
};

class OutputFile {
 public:
  static constexpr uint32_t kShareRead = 1, kWrite = 2, kReadWrite = 4, kCreate = 0x20, kTruncate = 0x40,
                            kShareWrite = 0x80;

  OutputFile() = default;
  ~OutputFile() { close(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // 2 write, 4 read and write; 0x20 creates a missing file and keeps an existing file's contents
  // unless 0x40 is given too (then it is truncated). Without 0x20 the file must exist. The share
  // flags (1, 0x80) need nothing here: other processes may always open the file.
  bool open(const std::string& strUtf8Path, uint32_t dwFlags);
  // The count, or -1 on a file error or without a file.
  int64_t write(const void* pData, std::size_t length);
  void close();
  bool isOpen() const { return m_iDescriptor >= 0; }

 private:
  int m_iDescriptor = -1;
};

}  // namespace Technic
