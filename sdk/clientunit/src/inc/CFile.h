#pragma once

// A buffered file stream for the file download and upload. Used by one thread at a time.

#include <cstdint>
#include <cstdio>

namespace System {

class CFile {
 public:
  // The most that read(buffer) reads at once; its buffer must have room for this many bytes.
  static constexpr uint32_t kReadBlockSize = 4096;

  CFile() = default;
  // Closes the stream when still open.
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens pszPath with an fopen mode text ("rb", "wb", ...); a stream open before is closed first.
  // 0; 1 for a null path or mode ("Failed") or when the open fails (system error logged).
  int create(const char* pszPath, const char* pszMode);
  // Closes the stream when open; 0.
  int close();
  // Reads up to kReadBlockSize bytes; the number read. A closed file logs "Failed" and gives 0.
  uint32_t read(unsigned char* pBuffer);
  // Reads up to dwCapacity bytes; the number read. A closed file logs "Failed" and gives 0.
  uint32_t read(unsigned char* pBuffer, uint32_t dwCapacity);
  // Writes the bytes; the number written. A closed file logs "Failed" and gives 0.
  uint32_t write(const void* pData, uint32_t dwLength);
  // 1 while the stream is not at its end, 0 at the end or after a read error; a closed file logs
  // "Failed" and gives 0.
  int eof();

 private:
  std::FILE* m_pStream = nullptr;
};

}  // namespace System
