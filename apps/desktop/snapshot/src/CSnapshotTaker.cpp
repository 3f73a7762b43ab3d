/*
 * Saves the picture of a streaming window as a BMP file and enters it in the snapshot index. Take
 * asks the player for the picture, works out the folder and name from one reading of the clock,
 * writes the file and only then adds the row. A failure on the way ends it early, so the index
 * gets no row for a file that was not written whole.
 */
#include "CSnapshotTaker.h"

#include <fcntl.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "CSafePath.h"
#include "CXmlFile.h"
#include "FolderHelpers.h"
#include "OrvaneLog.h"

namespace Orvane {

namespace {

// Creates the folder when it is not there; true when it exists afterwards.
bool EnsureFolder(const std::string& strPath) { return FolderExist(strPath) || CreateFolder(strPath); }

}  // namespace

bool CSnapshotTaker::WriteAll(int fd, const uint8_t* pbyData, std::size_t nCount) {
  std::size_t nWritten = 0;
  while (nWritten < nCount) {
    // A write may take fewer bytes than asked for, so each round goes on behind those already
    // taken.
    const ssize_t n = ::write(fd, pbyData + nWritten, nCount - nWritten);
    if (n <= 0) return false;
    nWritten += static_cast<std::size_t>(n);
  }
  return true;
}

std::string CSnapshotTaker::FileName(const std::string& strMac, const std::tm& stLocal, int32_t nMilliseconds) {
  char acName[64];
  // tm_year counts from 1900 and tm_mon from 0. For the MAC text AABBCC on 5 March 2024 at
  // 14:07:09 and 42 ms the name is "AABBCC_20240305-140709- 42.bmp".
  std::snprintf(acName, sizeof acName, "_%d%02d%02d-%02d%02d%02d-%3d.bmp", stLocal.tm_year + 1900,
                stLocal.tm_mon + 1, stLocal.tm_mday, stLocal.tm_hour, stLocal.tm_min, stLocal.tm_sec,
                nMilliseconds);
  return strMac + acName;
}

std::string CSnapshotTaker::SnapshotRootOf(const std::string& strDataRoot) {
  const std::string strDefault = strDataRoot + "/config";
  TiXmlDocument document;
  if (!KestoPlatform::CXmlFile::Load(strDefault + "/Config.xml", document)) return strDefault;
  const TiXmlElement* pRoot = KestoPlatform::CXmlFile::Root(document, "Config");
  const TiXmlElement* pPath = pRoot != nullptr ? pRoot->FirstChildElement("Path") : nullptr;
  const char* pszSnapPath = pPath != nullptr ? pPath->Attribute("snapPath") : nullptr;
  // Only an absolute folder is a root here (a drive letter names nothing).
  if (pszSnapPath == nullptr || pszSnapPath[0] != '/') return strDefault;
  return pszSnapPath;
}

std::optional<SnapshotTaken> CSnapshotTaker::Take(int32_t nWindow) {
  if (!CWindowSlotTable::IsWindow(nWindow) || !m_services.slots.StreamingWindows().Contains(nWindow)) {
    return std::nullopt;
  }
  std::vector<uint8_t> vecBuffer(kBufferBytes, 0);
  // Goes in as the buffer's size and is afterwards used as the picture's. A result above the
  // buffer is refused below, as WriteAll would read past the end.
  uint32_t dwSize = kBufferBytes;
  int32_t nWidth = 0, nHeight = 0, nBitCount = 0;
  if (m_services.player.SnapBMP(nWindow, vecBuffer.data(), &dwSize, &nWidth, &nHeight, &nBitCount) == 0 ||
      dwSize == 0 || dwSize > kBufferBytes) {
    return std::nullopt;
  }
  // The clock is read once, so folder, file name and index row agree on the moment even at
  // midnight: 1700000000123 gives 1700000000 s and 123 ms.
  const int64_t qwNowMs = m_services.clock.NowMs();
  const int64_t qwSeconds = qwNowMs / 1000;
  const auto nMilliseconds = static_cast<int32_t>(qwNowMs % 1000);
  const std::tm stLocal = LocalTime(qwSeconds);
  const ChannelRecord stSlot = m_services.slots.Get(nWindow);
  // The MAC text comes from the device list: one path component, never a way out of the folder.
  // A device added by hand has none: its address names it instead.
  const std::string strMac =
      KestoPlatform::CSafePath::SafeComponent(!stSlot.m_strMAC.empty() ? stSlot.m_strMAC : stSlot.m_strIp);
  std::string strFolder = SnapshotRoot() + "/snap";
  bool bFolders = EnsureFolder(strFolder);
  strFolder += "/" + DayKey(qwSeconds);
  // Each folder is tried only when the one above it exists.
  bFolders = bFolders && EnsureFolder(strFolder);
  strFolder += "/" + strMac;
  bFolders = bFolders && EnsureFolder(strFolder);
  const std::string strPath = strFolder + "/" + FileName(strMac, stLocal, nMilliseconds);
  // O_NOFOLLOW makes the open fail when the name is a symbolic link, and O_TRUNC replaces a file
  // of the same name.
  const int fd = bFolders ? ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644) : -1;
  if (fd < 0) {
    ORVANE_LOG("the snapshot of window %d cannot be written", nWindow);
    return std::nullopt;
  }
  const bool bWritten = WriteAll(fd, vecBuffer.data(), dwSize);
  ::close(fd);
  if (!bWritten) {
    ORVANE_LOG("the snapshot of window %d could not be written whole", nWindow);
    ::unlink(strPath.c_str());
    return std::nullopt;
  }
  char acKey[16];
  std::snprintf(acKey, sizeof acKey, "%d", nWindow);
  m_services.index.InitSnapshotIndex();
  // The row keeps the device's own MAC text, empty for a device without one, although the folder
  // then bears the address.
  m_services.index.AddSnapshotIndexRow(qwSeconds, qwNowMs, stSlot.m_strMAC, stSlot.m_strIp, acKey, strPath);
  return SnapshotTaken{strPath, acKey};
}

}  // namespace Orvane
