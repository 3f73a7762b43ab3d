#pragma once

// The descriptor of a logo upload (item kind, second word) on the media connection: type id 11, the
// 8-byte layout of CMediaPacketCommandDepict.

#include "CMediaPacketCommandDepict.h"

namespace NWLogoUpload {

class CMediaPacketLogoUploadDepict : public NWCommunicationEngine::CMediaPacketCommandDepict {
 public:
  static constexpr uint32_t kTypeID = 11;
  CMediaPacketLogoUploadDepict() : CMediaPacketCommandDepict(kTypeID) {}
  ~CMediaPacketLogoUploadDepict() override = default;
};

}  // namespace NWLogoUpload
