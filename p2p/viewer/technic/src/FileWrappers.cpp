/*
 * Wraps a stdio stream with a large buffer of its own and a plain POSIX descriptor. Both open
 * calls first close what was open, so a failed open leaves the object closed. Bytes written to a
 * LogFile may wait in its buffer until flush, size or close, while OutputFile hands them to the
 * system at once.
 */
#include "FileWrappers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Technic {

const char* LogFile::modeOf(uint32_t dwFlags) {
  const uint32_t dwKinds = dwFlags & (kRead | kWrite | kReadWrite);
  if (dwKinds == kRead) return "rb";
  if (dwKinds == kWrite) return (dwFlags & kTruncate) ? "wb" : "ab";
  if (dwKinds == kReadWrite) {
    if (!(dwFlags & kAppendRead)) return "r+b";
    return (dwFlags & kTruncate) ? "w+b" : "a+b";
  }
  return nullptr;  // none, or more than one kind
}

bool LogFile::open(const std::string& strPath, uint32_t dwFlags) {
  close();
  const char* pszMode = modeOf(dwFlags);
  if (pszMode == nullptr) return false;
  m_pFile = std::fopen(strPath.c_str(), pszMode);
  if (m_pFile == nullptr) return false;
  // One buffer large enough that a line is a single write.
  m_vecBuffer.resize(kBufferBytes);
  // setvbuf has to come before any other operation on the stream, and the stream uses this memory
  // until fclose.
  std::setvbuf(m_pFile, m_vecBuffer.data(), _IOFBF, m_vecBuffer.size());
  return true;
}

int64_t LogFile::write(const void* pData, std::size_t length) {
  if (pData == nullptr || length == 0 || m_pFile == nullptr) return -1;
  const std::size_t written = std::fwrite(pData, 1, length, m_pFile);
  if (written != length || std::ferror(m_pFile)) return -1;
  return static_cast<int64_t>(written);
}

bool LogFile::flush() { return m_pFile != nullptr && std::fflush(m_pFile) == 0; }

int64_t LogFile::size() const {
  if (m_pFile == nullptr) return -1;
  // fstat sees only what has reached the file, so buffered bytes are pushed out first.
  std::fflush(m_pFile);
  struct stat info {};
  if (::fstat(fileno(m_pFile), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

bool LogFile::close() {
  if (m_pFile == nullptr) return true;
  const bool bClosed = std::fclose(m_pFile) == 0;
  m_pFile = nullptr;
  // The buffer is released only after fclose, which still writes from it.
  m_vecBuffer.clear();
  m_vecBuffer.shrink_to_fit();
  return bClosed;
}

bool OutputFile::open(const std::string& strUtf8Path, uint32_t dwFlags) {
  close();
  int iFlags = 0;
  // Read and write wins when both access flags are given.
  if (dwFlags & kReadWrite) {
    iFlags = O_RDWR;
  } else if (dwFlags & kWrite) {
    iFlags = O_WRONLY;
  } else {
    return false;
  }
  if (dwFlags & kCreate) {
    iFlags |= O_CREAT;
    if (dwFlags & kTruncate) iFlags |= O_TRUNC;
  }
  m_iDescriptor = ::open(strUtf8Path.c_str(), iFlags | O_CLOEXEC, 0644);
  return m_iDescriptor >= 0;
}

// The loop carries on after a short write or an interrupting signal. A length of 0 gives 0, and an
// error gives -1 even if some bytes were already written.
int64_t OutputFile::write(const void* pData, std::size_t length) {
  if (m_iDescriptor < 0 || pData == nullptr) return -1;
  const char* pBytes = static_cast<const char*>(pData);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(m_iDescriptor, pBytes + done, length - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<int64_t>(done);
}

void OutputFile::close() {
  if (m_iDescriptor >= 0) ::close(m_iDescriptor);
  // Resetting to -1 makes a second close harmless, so the number is not closed again after the
  // system has reused it.
  m_iDescriptor = -1;
}

}  // namespace Technic
