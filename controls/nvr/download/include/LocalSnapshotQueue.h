#pragma once

// Snapshots of the picture a local playback shows: the dialog queues a BMP path for its player
// port, and the display callback writes the next picture of that port there. The window that owns
// the snapshots' notices is told by a post, so the player's thread never waits for a message box.
//
//   MP4Play_SetDisplayCallBack(31, &LocalSnapshotDisplayCallback);   (through Player())
//   LocalSnapshotQueue::Instance().SetPointerMember(&dialog);
//   LocalSnapshotQueue::Instance().Add(31, "/home/u/Pictures/20250601-101112.bmp");
//
// One process-wide lock guards the requests and the owner; any thread.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace NvrDownload {

// The window that shows a finished snapshot's notice (the path as its text, the caption, an
// information icon). Post the notice to the window's thread and return at once.
class ISnapshotOwner {
 public:
  virtual ~ISnapshotOwner() = default;
  virtual void PostSnapshotSaved(const std::string& strPath, const std::string& strCaption) = 0;
};

class LocalSnapshotQueue {
 public:
  static LocalSnapshotQueue& Instance();

  // Requests of one port are taken in the order they were added.
  void Add(int32_t nPort, const std::string& strPath);
  // The port's first request, removed; false when it has none.
  bool Take(int32_t nPort, std::string& strPath);
  void SetPointerMember(ISnapshotOwner* pOwner);
  ISnapshotOwner* GetOwner() const;
  // Tells the owner of a written snapshot (under the lock, so that an owner going away waits).
  void NotifySaved(const std::string& strPath);
  // Drops every request and the owner (tests).
  void Reset();

 private:
  LocalSnapshotQueue() = default;

  mutable std::mutex m_lock;
  std::multimap<int32_t, std::string> m_mapRequests;
  ISnapshotOwner* m_pOwner = nullptr;
};

// The display callback of a local playback's port: writes the picture for the port's first
// request, if any, as a BMP file and tells the owner when it was written.
void LocalSnapshotDisplayCallback(int32_t nPort, const uint8_t* pbyBuffer, int32_t nSize, int32_t nWidth,
                                  int32_t nHeight, uint32_t dwStamp, int32_t nType, int32_t nReserved);

}  // namespace NvrDownload
