#include "CFile.h"

#include <cerrno>

#include "SdkLog.h"

namespace System {

CFile::~CFile() { close(); }

int CFile::create(const char* pszPath, const char* pszMode) {
  if (pszPath == nullptr || pszMode == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  close();
  m_pStream = std::fopen(pszPath, pszMode);
  if (m_pStream == nullptr) {
    SDK_LOG_SYSERR();
    return 1;
  }
  return 0;
}

int CFile::close() {
  if (m_pStream != nullptr) {
    std::fclose(m_pStream);
    m_pStream = nullptr;
  }
  return 0;
}

uint32_t CFile::read(unsigned char* pBuffer) { return read(pBuffer, kReadBlockSize); }

// A closed file or a missing buffer reads and writes nothing: answering 1 there would make the
// caller send or count one byte that does not exist.
uint32_t CFile::read(unsigned char* pBuffer, uint32_t dwCapacity) {
  if (m_pStream == nullptr || pBuffer == nullptr) {
    SDK_LOG_FAILED();
    return 0;
  }
  return static_cast<uint32_t>(std::fread(pBuffer, 1, dwCapacity, m_pStream));
}

uint32_t CFile::write(const void* pData, uint32_t dwLength) {
  if (m_pStream == nullptr || pData == nullptr) {
    SDK_LOG_FAILED();
    return 0;
  }
  return static_cast<uint32_t>(std::fwrite(pData, 1, dwLength, m_pStream));
}

int CFile::eof() {
  if (m_pStream == nullptr) {
    SDK_LOG_FAILED();
    return 0;
  }
  // A read error counts as the end: the stream would otherwise answer 1 for ever while every read
  // gives 0 bytes.
  return std::feof(m_pStream) != 0 || std::ferror(m_pStream) != 0 ? 0 : 1;
}

}  // namespace System
