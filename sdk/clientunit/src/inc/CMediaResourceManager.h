#pragma once

// A stream handle table: 512 entries (tagMediaResource), each free or in use. The library keeps
// two: one for its own protocol, whose stream handle is the entry index, and one for the classic
// protocol, whose handle is 512 + entry index. A service that opens a stream or session takes an
// entry with CreateMedia and frees it with DestroyMedia; the entry says which client and which
// slot of that client's table own the stream:
//
//   tagMediaResource stRecord{eMediaResourceRealStream, hUser, dwSlot};
//   uint32_t hStream = 0;
//   if (table.CreateMedia(hStream, stRecord) != 0) { /* release the slot */ return 8; }
//   pClient->AddMediaResource(hStream, stRecord);
//   ...
//   tagMediaResource stEntry{};
//   if (table.GetMediaResource(hStream, stEntry) != 0 || stEntry.m_dwKind != ...) return 3;
//   pClient->DelMediaResource(hStream);
//   table.DestroyMedia(hStream);
//
// Every operation takes the table's lock for the table operation only; any thread.

#include <cstdint>
#include <mutex>

#include "tagMediaResource.h"

namespace ApplicationLayer {

class CMediaResourceManager {
 public:
  static constexpr uint32_t kEntryCount = 512;
  enum eSlotState { eSlotFree = 1, eSlotUsed = 2 };

  CMediaResourceManager();
  virtual ~CMediaResourceManager();
  CMediaResourceManager(const CMediaResourceManager&) = delete;
  CMediaResourceManager& operator=(const CMediaResourceManager&) = delete;

  // Every entry free; a second initialisation logs "Warning" and goes on. 0.
  int Initialize();
  // Every entry free, not initialised. 0; 1 (logged) when not initialised.
  int Destroy();
  // The lowest free entry takes a copy of the record; its index is the handle. 0; 1 (logged)
  // when not initialised or full.
  int CreateMedia(uint32_t& hStream, const tagMediaResource& stRecord);
  // Frees an entry in use. 0; 1 (logged) when not initialised, beyond the table or free.
  int DestroyMedia(uint32_t hStream);
  // A copy of the entry of an index below 512, in use or not (a free entry reads as zeros). 0;
  // 1 (logged) when not initialised or beyond the table.
  int GetMediaResource(uint32_t hStream, tagMediaResource& stRecord);
  // Whether the entry is in use.
  bool IsInUse(uint32_t hStream);
  // How many entries are in use.
  uint32_t UsedCount();
  CMediaResourceManager* GetObject() { return this; }

 private:
  std::mutex m_lock;
  bool m_bInitialized = false;
  tagMediaResource m_astEntry[kEntryCount];
  int m_aiSlotState[kEntryCount];
};

}  // namespace ApplicationLayer
