#pragma once

// Opens a record query for a bit set of record types (element "HistoryQueryCreateMultiType",
// command id 187); the fields of the single-type request, RecordType carrying the bits 1 to 15.

#include <cstdint>

#include "CPacketHistoryQueryCreate.h"
#include "eCommandID.h"

namespace NWHistoryQuery {

class CPacketHistoryQueryCreateMutiType : public CPacketHistoryQueryCreate {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryQueryCreateMultiType;

  CPacketHistoryQueryCreateMutiType() : CPacketHistoryQueryCreate(kCommandID) {}

  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryQueryCreateMultiType";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
};

}  // namespace NWHistoryQuery
