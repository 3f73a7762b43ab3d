#pragma once

// CommandInfo::CUploadSlotTable: the firmware upload slots (UploadSlotTable) with their lock
// (UploadLock), made when the library starts and emptied when it stops. An upload handle is a
// slot's index; slots are never removed while the library runs, and a closed slot is reused by the
// next connect. While a slot for a device is open, a second upload to that device and logins to it
// are refused. Every look-up and change takes the lock; callbacks are called without it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CMutex.h"
#include "ClientApiTypes.h"

namespace CommandInfo {

struct UploadSlot {
  FileUploadCallBack pfnCallBack = nullptr;
  void* pUser = nullptr;
  int hUser = -1;
  std::string strLocalPath;
  int nInUse = 0;
  // The session's device service URL at the time of the upload.
  std::string strDeviceAddress;
};

// What an upgrade needs of its slot, copied under the lock.
struct tagUploadJob {
  int hUser = -1;
  std::string strLocalPath;
};

class CUploadSlotTable {
 public:
  enum eLookup {
    SLOT_OPEN = 0,
    SLOT_CLOSED = 1,
    SLOT_NO_SUCH_HANDLE = 2,  // outside the table (logged by the caller as a handle error)
  };

  // Makes the lock; 0, or 1 when it cannot be made.
  int Create();
  // Deletes every slot and closes the lock.
  void Destroy();

  // Whether an open slot's device is the device of a login address (a dotted address, a host name
  // or a URL): their hosts are compared whole, without letter case, so that 10.0.0.1 never
  // matches the device 10.0.0.10.
  bool IsDeviceBusy(const char* pszLoginAddress) const;

  // Opens a slot for the user's upload: the first closed one, or a new one. false when an open
  // slot holds the same device address (the device is being upgraded) or the table is not made.
  bool Open(int hUser, const std::string& strLocalPath, const std::string& strDeviceAddress,
            int& nHandle);
  // Appends a slot as it is (the tests of the login refusal open one this way); its index.
  int AddUploadSlot(const UploadSlot& stSlot);

  eLookup SetCallBack(int nHandle, FileUploadCallBack pfnCallBack, void* pUser);
  // Closes the slot and drops its callback; a closed slot stays closed.
  eLookup Close(int nHandle);
  // The slot's job when it is open.
  eLookup Job(int nHandle, tagUploadJob& stJob) const;
  // Calls the callback the slot holds at this moment, if any, with the handle and its user data.
  void Report(int nHandle, const FileUploadStatus& stStatus) const;

 private:
  // Under the lock: the slot of a handle, or null.
  UploadSlot* Find(int nHandle) const;

  mutable System::CMutex m_lock;
  std::vector<std::unique_ptr<UploadSlot>> m_vecSlots;
};

// The host of an address: the text between "://" (when present) and the next '/', without a user
// part and a port; a bare dotted address or host name as it stands.
std::string HostOf(const std::string& strAddress);

}  // namespace CommandInfo
