#include "PreviewRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace NvrStorage {

PreviewRecorder::~PreviewRecorder() { Close(); }

bool PreviewRecorder::Create(const std::string& strPath, uint64_t qwOpenTickMs) {
  Close();
  // Recordings are the user's: readable and writable by the user only. O_EXCL: a file of the same
  // name (an earlier file of the same second) is never truncated.
  const int hFile = open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (hFile < 0) return false;
  m_hFile = hFile;
  m_strFilePath = strPath;
  m_qwBytesWritten = 0;
  m_qwOpenTickMs = qwOpenTickMs;
  m_bDiskChanged = false;
  m_bHeaderChanged = false;
  return true;
}

bool PreviewRecorder::Append(const uint8_t* pbyData, std::size_t nLength) {
  if (m_hFile < 0) return false;
  std::size_t nDone = 0;
  while (nDone < nLength) {
    const ssize_t nWritten = write(m_hFile, pbyData + nDone, nLength - nDone);
    if (nWritten < 0 && errno == EINTR) continue;
    if (nWritten <= 0) break;
    nDone += static_cast<std::size_t>(nWritten);
  }
  m_qwBytesWritten += nDone;
  return nDone == nLength;
}

void PreviewRecorder::Close() {
  if (m_hFile >= 0) {
    close(m_hFile);
    m_hFile = -1;
  }
}

}  // namespace NvrStorage
