#pragma once

// The link id of a download (kind 7) for the shared link id export: 1 when the handle names no such
// transfer or its client is gone, 3 when its slot holds no object, otherwise the result of the
// request (a failed call's code, 1 when the device refuses, 0). The stored media flag is not
// changed: the device keeps naming the transfer by it.

#include <cstdint>

namespace NWFileDownload {

class CFileDownloadOperation {
 public:
  static int SetLinkID(uint32_t hStream, uint32_t dwLinkID);
};

}  // namespace NWFileDownload
