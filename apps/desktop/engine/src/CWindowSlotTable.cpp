/*
 * Holds one ChannelRecord per video window, each behind its own lock, with atomic copies of its
 * recording flag and player key. Set and LoadDeviceInfo change records through Update, which
 * refreshes those copies under the same lock as the record. Loading and saving the device list
 * work on a local table copied window by window, so no slot lock is held during file access.
 */
#include "CWindowSlotTable.h"

namespace Orvane {

CWindowSlotTable::CWindowSlotTable() {
  for (int32_t i = 0; i < kWindowCount; ++i) {
    m_anLogin[Index(i)].store(-1);
    m_anMain[Index(i)].store(-1);
    m_anSub[Index(i)].store(-1);
    m_abRecording[Index(i)].store(m_aRecords[Index(i)].IsRecording());
    m_anPlayerKey[Index(i)].store(m_aRecords[Index(i)].m_nPlayerKey);
  }
}

ChannelRecord CWindowSlotTable::Get(int32_t nWindow) const {
  if (!IsWindow(nWindow)) return {};
  std::lock_guard<std::mutex> guard(m_aLocks[Index(nWindow)]);
  return m_aRecords[Index(nWindow)];
}

int32_t CWindowSlotTable::FirstWindowOf(const std::string& strMAC, int32_t nDevChannel) const {
  for (int32_t i = 0; i < kWindowCount; ++i) {
    // Get locks one window at a time and returns a copy, so the comparison runs without a lock.
    // When several windows match, the lowest index wins.
    const ChannelRecord stSlot = Get(i);
    if (stSlot.HasDevice() && stSlot.DeviceKey() == strMAC && stSlot.m_nDevChannel == nDevChannel) {
      return i;
    }
  }
  return -1;
}

void CWindowSlotTable::Update(int32_t nWindow,
                              const std::function<void(ChannelRecord&)>& fnChange) {
  if (!IsWindow(nWindow)) return;
  std::lock_guard<std::mutex> guard(m_aLocks[Index(nWindow)]);
  ChannelRecord& stRecord = m_aRecords[Index(nWindow)];
  // The callback runs with this window's lock held. It must not call Get, Set or Update for the
  // same window, because std::mutex is not recursive.
  fnChange(stRecord);
  m_abRecording[Index(nWindow)].store(stRecord.IsRecording(), std::memory_order_release);
  m_anPlayerKey[Index(nWindow)].store(stRecord.m_nPlayerKey, std::memory_order_release);
}

void CWindowSlotTable::Set(int32_t nWindow, const ChannelRecord& stRecord) {
  Update(nWindow, [&stRecord](ChannelRecord& stSlot) { stSlot = stRecord; });
}

int CWindowSlotTable::LoadDeviceInfo(const std::string& strPath,
                                     KestoPlatform::CSecretBox& secrets, DeviceListLoad* pstLoad) {
  ChannelRecordTable table;
  for (int32_t i = 0; i < kWindowCount; ++i) table[Index(i)] = Get(i);
  const int nRows = CDeviceListFile::Load(strPath, table, secrets, pstLoad);
  // With no rows loaded, the live slots stay as they were.
  if (nRows > 0) {
    for (int32_t i = 0; i < kWindowCount; ++i) Set(i, table[Index(i)]);
  }
  return nRows;
}

bool CWindowSlotTable::SaveDeviceInfo(const std::string& strPath,
                                      KestoPlatform::CSecretBox& secrets) const {
  ChannelRecordTable table;
  for (int32_t i = 0; i < kWindowCount; ++i) table[Index(i)] = Get(i);
  return CDeviceListFile::Save(strPath, table, secrets);
}

}  // namespace Orvane
