#include "VexoDeviceDirectory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace VexoDeviceDirectory {

namespace {

// Holds the file open and locked for the length of a block.
class LockedFile {
 public:
  LockedFile(const std::string& strPath, bool bWrite) {
    m_fd = ::open(strPath.c_str(), (bWrite ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC, 0600);
    if (m_fd >= 0 && ::flock(m_fd, bWrite ? LOCK_EX : LOCK_SH) != 0) {
      ::close(m_fd);
      m_fd = -1;
    }
  }
  ~LockedFile() {
    if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  int fd() const { return m_fd; }

  std::string ReadText() const {
    std::string strText;
    char acBuffer[4096];
    ::lseek(m_fd, 0, SEEK_SET);
    for (;;) {
      const ssize_t n = ::read(m_fd, acBuffer, sizeof acBuffer);
      if (n <= 0) break;
      strText.append(acBuffer, static_cast<std::size_t>(n));
    }
    return strText;
  }
  bool WriteText(const std::string& strText) const {
    if (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0) return false;
    std::size_t written = 0;
    while (written < strText.size()) {
      const ssize_t n = ::write(m_fd, strText.data() + written, strText.size() - written);
      if (n <= 0) return false;
      written += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int m_fd = -1;
};

std::vector<Entry> Parse(const std::string& strText) {
  std::vector<Entry> vecEntries;
  std::istringstream lines(strText);
  std::string strLine;
  while (std::getline(lines, strLine)) {
    std::istringstream fields(strLine);
    Entry entry;
    long lPort = 0;
    if (!(fields >> entry.strDeviceId >> entry.strHost >> lPort) || lPort <= 0 || lPort > 65535) {
      continue;
    }
    entry.wPort = static_cast<uint16_t>(lPort);
    auto it = std::find_if(vecEntries.begin(), vecEntries.end(),
                           [&](const Entry& e) { return e.strDeviceId == entry.strDeviceId; });
    if (it != vecEntries.end()) {
      *it = entry;
    } else {
      vecEntries.push_back(entry);
    }
  }
  return vecEntries;
}

std::string Format(const std::vector<Entry>& vecEntries) {
  std::string strText;
  for (const Entry& entry : vecEntries) {
    strText += entry.strDeviceId + " " + entry.strHost + " " + std::to_string(entry.wPort) + "\n";
  }
  return strText;
}

bool IsWord(const std::string& str) {
  return !str.empty() && std::none_of(str.begin(), str.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
  });
}

}  // namespace

std::string Path() {
  const char* pszPath = std::getenv(kPathVariable);
  return pszPath == nullptr ? std::string() : std::string(pszPath);
}

std::vector<Entry> ReadAllFrom(const std::string& strPath) {
  if (strPath.empty()) return {};
  LockedFile file(strPath, false);
  if (file.fd() < 0) return {};
  return Parse(file.ReadText());
}

std::optional<Entry> FindIn(const std::string& strPath, const std::string& strDeviceId) {
  for (const Entry& entry : ReadAllFrom(strPath)) {
    if (entry.strDeviceId == strDeviceId) return entry;
  }
  return std::nullopt;
}

std::vector<Entry> ReadAll() { return ReadAllFrom(Path()); }

std::optional<Entry> Find(const std::string& strDeviceId) { return FindIn(Path(), strDeviceId); }

bool Add(const std::string& strDeviceId, const std::string& strHost, uint16_t wPort) {
  const std::string strPath = Path();
  if (strPath.empty() || !IsWord(strDeviceId) || !IsWord(strHost) || wPort == 0) return false;
  LockedFile file(strPath, true);
  if (file.fd() < 0) return false;
  std::vector<Entry> vecEntries = Parse(file.ReadText());
  Entry entry{strDeviceId, strHost, wPort};
  auto it = std::find_if(vecEntries.begin(), vecEntries.end(),
                         [&](const Entry& e) { return e.strDeviceId == strDeviceId; });
  if (it != vecEntries.end()) {
    *it = entry;
  } else {
    vecEntries.push_back(entry);
  }
  return file.WriteText(Format(vecEntries));
}

bool Remove(const std::string& strDeviceId) {
  const std::string strPath = Path();
  if (strPath.empty()) return false;
  LockedFile file(strPath, true);
  if (file.fd() < 0) return false;
  std::vector<Entry> vecEntries = Parse(file.ReadText());
  std::erase_if(vecEntries, [&](const Entry& e) { return e.strDeviceId == strDeviceId; });
  return file.WriteText(Format(vecEntries));
}

}  // namespace VexoDeviceDirectory
