#pragma once

// The descriptor of a file download (command, length) on the media connection: type id 5, the
// 8-byte layout of CMediaPacketCommandDepict.

#include "CMediaPacketCommandDepict.h"

namespace NWFileDownload {

class CMediaPacketFileDownloadDepict : public NWCommunicationEngine::CMediaPacketCommandDepict {
 public:
  static constexpr uint32_t kTypeID = 5;
  CMediaPacketFileDownloadDepict() : CMediaPacketCommandDepict(kTypeID) {}
  ~CMediaPacketFileDownloadDepict() override = default;
};

}  // namespace NWFileDownload
