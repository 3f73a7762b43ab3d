#pragma once

// Opens a playback of a bit set of record types (element "HistoryStreamCreateMultiType", command
// id 185); the fields of the single-type request.

#include <cstdint>

#include "CPacketHistoryStreamCreate.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketHistoryStreamCreateMultiType : public CPacketHistoryStreamCreate {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryStreamCreateMultiType;

  CPacketHistoryStreamCreateMultiType() : CPacketHistoryStreamCreate(kCommandID) {}

  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryStreamCreateMultiType";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
};

}  // namespace StreamPacket
