#pragma once

// The descriptor of a file upload (command, length) on the media connection: type id 4, the
// 8-byte layout of CMediaPacketCommandDepict.

#include "CMediaPacketCommandDepict.h"

namespace NWFileUpload {

class CMediaPacketFileUploadDepict : public NWCommunicationEngine::CMediaPacketCommandDepict {
 public:
  static constexpr uint32_t kTypeID = 4;
  CMediaPacketFileUploadDepict() : CMediaPacketCommandDepict(kTypeID) {}
  ~CMediaPacketFileUploadDepict() override = default;
};

}  // namespace NWFileUpload
