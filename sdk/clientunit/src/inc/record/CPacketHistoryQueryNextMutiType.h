#pragma once

// Asks for the next segment of a multi-type record query (element "HistoryQueryNextMultiType",
// command id 188).

#include <cstdint>

#include "CPacketHistoryQueryNext.h"
#include "eCommandID.h"

namespace NWHistoryQuery {

class CPacketHistoryQueryNextMutiType : public CPacketHistoryQueryNext {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryQueryNextMultiType;

  CPacketHistoryQueryNextMutiType() : CPacketHistoryQueryNext(kCommandID) {}

  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryQueryNextMultiType";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
};

}  // namespace NWHistoryQuery
