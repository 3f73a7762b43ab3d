/*
 * Saves the picture now shown in a playback window as a bitmap and records it in the snapshot
 * index. SnapshotTargetOf turns a window into the port and device MAC that Take needs. Take then
 * grabs the picture into memory, writes it under a folder per day and device, and adds the index
 * row last.
 */
#include "CReplySnapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "CSafePath.h"
#include "CSnapshotTaker.h"
#include "FolderHelpers.h"

namespace Ostrel {

namespace {

bool EnsureFolder(const std::string& strPath) {
  return Orvane::FolderExist(strPath) || Orvane::CreateFolder(strPath);
}

}  // namespace

std::optional<SnapshotTarget> SnapshotTargetOf(const CPlaybackEngine& engine, int nWindow) {
  // -1 is the engine's mark for a port without a window, so a negative number must not reach the
  // comparison below.
  if (nWindow < 0) return std::nullopt;
  for (const PlayEntry& entry : engine.Entries()) {
    // A channel plays on the port of its own number.
    if (entry.m_bActive && entry.m_bOpen && engine.WindowOfPort(entry.m_nChannel) == nWindow) {
      return SnapshotTarget{entry.m_nChannel, entry.m_strDeviceMAC};
    }
  }
  return std::nullopt;
}

CReplySnapshot::CReplySnapshot(std::string strProgramFolder, SnapFunction fnSnap, Orvane::IClock& clock)
    : m_strProgramFolder(std::move(strProgramFolder)),
      m_fnSnap(std::move(fnSnap)),
      m_clock(clock),
      m_index(m_strProgramFolder, "replysnap") {}

std::string CReplySnapshot::FileName(const std::string& strMac, int32_t nPort, const std::tm& stLocal,
                                     int32_t nMilliseconds) {
  char acName[64];
  // Milliseconds are padded with spaces, not zeros: port 3 at 09:05:07 and 42 ms gives "_3-090507-
  // 42.bmp" after the MAC.
  std::snprintf(acName, sizeof acName, "_%d-%02d%02d%02d-%3d.bmp", nPort, stLocal.tm_hour,
                stLocal.tm_min, stLocal.tm_sec, nMilliseconds);
  return strMac + acName;
}

std::string CReplySnapshot::SnapshotRoot() const {
  return Orvane::CSnapshotTaker::SnapshotRootOf(m_strProgramFolder);
}

std::optional<ReplySnapshotTaken> CReplySnapshot::Take(int32_t nPort, const std::string& strDeviceMAC) {
  std::vector<uint8_t> vecBuffer(kBufferBytes, 0);
  // Holds the buffer's capacity going in and the picture's size coming out. A size of 0 or above
  // the capacity counts as no picture.
  uint32_t dwSize = kBufferBytes;
  int32_t nWidth = 0, nHeight = 0, nBitCount = 0;
  if (m_fnSnap(nPort, vecBuffer.data(), &dwSize, &nWidth, &nHeight, &nBitCount) == 0 || dwSize == 0 ||
      dwSize > kBufferBytes) {
    return std::nullopt;
  }
  // The clock is read once, so folder, file name and index row agree even at midnight. 5042 ms
  // splits into 5 seconds and 42 ms.
  const int64_t qwNowMs = m_clock.NowMs();
  const int64_t qwSeconds = qwNowMs / 1000;
  const auto nMilliseconds = static_cast<int32_t>(qwNowMs % 1000);
  const std::tm stLocal = Orvane::LocalTime(qwSeconds);
  // The MAC comes from the record index: one path component, never a way out of the folder.
  const std::string strMac = KestoPlatform::CSafePath::SafeComponent(strDeviceMAC);
  std::string strFolder = SnapshotRoot() + "/replysnap";
  bool bFolders = Orvane::CreateFolders(strFolder);
  strFolder += "/" + Orvane::DayKey(qwSeconds);
  bFolders = bFolders && EnsureFolder(strFolder);
  strFolder += "/" + strMac;
  bFolders = bFolders && EnsureFolder(strFolder);
  const std::string strPath = strFolder + "/" + FileName(strMac, nPort, stLocal, nMilliseconds);
  // O_NOFOLLOW makes the open fail if the file name is already a symbolic link. An existing
  // regular file of that name is overwritten.
  const int fd =
      bFolders ? ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644) : -1;
  if (fd < 0) return std::nullopt;
  // The bytes first, then the index row: an index never names a picture that was not written.
  const bool bWritten = Orvane::CSnapshotTaker::WriteAll(fd, vecBuffer.data(), dwSize);
  // A failed close counts as a failed write, since some file systems report write errors only
  // then; the incomplete file is removed.
  const bool bClosed = ::close(fd) == 0;
  if (!bWritten || !bClosed) {
    ::unlink(strPath.c_str());
    return std::nullopt;
  }
  const std::string strChannel = std::to_string(nPort);
  m_index.InitSnapshotIndex();
  // The row keeps the MAC as it was passed in, while the path uses its sanitised form.
  m_index.AddSnapshotIndexRow(qwSeconds, qwNowMs, strDeviceMAC, strDeviceMAC, strChannel, strPath);
  return ReplySnapshotTaken{strPath, strChannel};
}

}  // namespace Ostrel
