#pragma once

// How the command connection's processes find the library's clients and its forced-logout
// callback. The library registers its directory while it is started (SetLibraryDirectory); a
// program without one (the virtual device) leaves it null, and the processes then do nothing.

#include <atomic>
#include <cstdint>

#include "ClientApiTypes.h"
#include "IClient.h"

namespace ApplicationLayer {

class IClientDirectory {
 public:
  virtual ~IClientDirectory() = default;
  // 0 with the client of a user handle in use; 1 for a handle beyond the table or a free slot.
  virtual int Client(uint32_t hUser, IClient*& pClient) = 0;
  // The process-wide callback for users that a device forced off, and its user data (null when
  // none is set).
  virtual void GetDeleteUserForce(DeleteUserForceCallBack& pfnCallBack, void*& pUser) = 0;

  static void SetLibraryDirectory(IClientDirectory* pDirectory) {
    LibraryDirectory().store(pDirectory);
  }
  static IClientDirectory* GetLibraryDirectory() { return LibraryDirectory().load(); }

 private:
  static std::atomic<IClientDirectory*>& LibraryDirectory() {
    static std::atomic<IClientDirectory*> s_pDirectory{nullptr};
    return s_pDirectory;
  }
};

}  // namespace ApplicationLayer
