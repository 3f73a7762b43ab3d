#include "CUploadSlotTable.h"

#include <strings.h>

#include "CGuard.h"

namespace CommandInfo {

std::string HostOf(const std::string& strAddress) {
  std::size_t begin = strAddress.find("://");
  begin = begin == std::string::npos ? 0 : begin + 3;
  std::size_t end = strAddress.find_first_of("/?#", begin);
  std::string strAuthority =
      strAddress.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  std::size_t at = strAuthority.rfind('@');
  if (at != std::string::npos) strAuthority.erase(0, at + 1);
  if (!strAuthority.empty() && strAuthority.front() == '[') {
    std::size_t close = strAuthority.find(']');
    return strAuthority.substr(0, close == std::string::npos ? std::string::npos : close + 1);
  }
  return strAuthority.substr(0, strAuthority.find(':'));
}

int CUploadSlotTable::Create() { return m_lock.IsCreated() || m_lock.create() == 0 ? 0 : 1; }

void CUploadSlotTable::Destroy() {
  if (!m_lock.IsCreated()) return;
  {
    System::CGuard guard(m_lock);
    m_vecSlots.clear();
  }
  m_lock.destroy();
}

bool CUploadSlotTable::IsDeviceBusy(const char* pszLoginAddress) const {
  if (pszLoginAddress == nullptr || !m_lock.IsCreated()) return false;
  const std::string strHost = HostOf(pszLoginAddress);
  if (strHost.empty()) return false;
  System::CGuard guard(m_lock);
  for (const std::unique_ptr<UploadSlot>& pSlot : m_vecSlots) {
    if (pSlot->nInUse != 0 &&
        strcasecmp(HostOf(pSlot->strDeviceAddress).c_str(), strHost.c_str()) == 0) {
      return true;
    }
  }
  return false;
}

bool CUploadSlotTable::Open(int hUser, const std::string& strLocalPath,
                            const std::string& strDeviceAddress, int& nHandle) {
  if (!m_lock.IsCreated()) return false;
  System::CGuard guard(m_lock);
  UploadSlot* pFree = nullptr;
  for (std::size_t i = 0; i < m_vecSlots.size(); ++i) {
    UploadSlot& stSlot = *m_vecSlots[i];
    if (stSlot.nInUse != 0 && stSlot.strDeviceAddress == strDeviceAddress) return false;
    if (stSlot.nInUse == 0 && pFree == nullptr) {
      pFree = &stSlot;
      nHandle = static_cast<int>(i);
    }
  }
  if (pFree == nullptr) {
    m_vecSlots.push_back(std::make_unique<UploadSlot>());
    pFree = m_vecSlots.back().get();
    nHandle = static_cast<int>(m_vecSlots.size() - 1);
  }
  *pFree = UploadSlot{};
  pFree->hUser = hUser;
  pFree->strLocalPath = strLocalPath;
  pFree->nInUse = 1;
  pFree->strDeviceAddress = strDeviceAddress;
  return true;
}

int CUploadSlotTable::AddUploadSlot(const UploadSlot& stSlot) {
  System::CGuard guard(m_lock);
  m_vecSlots.push_back(std::make_unique<UploadSlot>(stSlot));
  return static_cast<int>(m_vecSlots.size() - 1);
}

UploadSlot* CUploadSlotTable::Find(int nHandle) const {
  if (nHandle < 0 || static_cast<std::size_t>(nHandle) >= m_vecSlots.size()) return nullptr;
  return m_vecSlots[static_cast<std::size_t>(nHandle)].get();
}

CUploadSlotTable::eLookup CUploadSlotTable::SetCallBack(int nHandle, FileUploadCallBack pfnCallBack,
                                                        void* pUser) {
  if (!m_lock.IsCreated()) return SLOT_NO_SUCH_HANDLE;
  System::CGuard guard(m_lock);
  UploadSlot* pSlot = Find(nHandle);
  if (pSlot == nullptr) return SLOT_NO_SUCH_HANDLE;
  if (pSlot->nInUse == 0) return SLOT_CLOSED;
  pSlot->pfnCallBack = pfnCallBack;
  pSlot->pUser = pUser;
  return SLOT_OPEN;
}

CUploadSlotTable::eLookup CUploadSlotTable::Close(int nHandle) {
  if (!m_lock.IsCreated()) return SLOT_NO_SUCH_HANDLE;
  System::CGuard guard(m_lock);
  UploadSlot* pSlot = Find(nHandle);
  if (pSlot == nullptr) return SLOT_NO_SUCH_HANDLE;
  pSlot->pfnCallBack = nullptr;
  pSlot->pUser = nullptr;
  pSlot->nInUse = 0;
  return SLOT_OPEN;
}

CUploadSlotTable::eLookup CUploadSlotTable::Job(int nHandle, tagUploadJob& stJob) const {
  if (!m_lock.IsCreated()) return SLOT_NO_SUCH_HANDLE;
  System::CGuard guard(m_lock);
  const UploadSlot* pSlot = Find(nHandle);
  if (pSlot == nullptr) return SLOT_NO_SUCH_HANDLE;
  if (pSlot->nInUse == 0) return SLOT_CLOSED;
  stJob.hUser = pSlot->hUser;
  stJob.strLocalPath = pSlot->strLocalPath;
  return SLOT_OPEN;
}

void CUploadSlotTable::Report(int nHandle, const FileUploadStatus& stStatus) const {
  FileUploadCallBack pfnCallBack = nullptr;
  void* pUser = nullptr;
  {
    if (!m_lock.IsCreated()) return;
    System::CGuard guard(m_lock);
    if (const UploadSlot* pSlot = Find(nHandle)) {
      pfnCallBack = pSlot->pfnCallBack;
      pUser = pSlot->pUser;
    }
  }
  // Called without the lock: the callback may close the slot or open another.
  if (pfnCallBack != nullptr) pfnCallBack(nHandle, stStatus, pUser);
}

}  // namespace CommandInfo
