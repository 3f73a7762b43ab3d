#pragma once

// A client's 32 stream transfers. When the client stops for good every transfer is disconnected;
// a reconnection of the client leaves them alone.

#include "CStreamTransfer.h"
#include "IClientServiceTable.h"
#include "TTransferTable.h"

namespace ApplicationLayer {

class CStreamTransferManager : public IClientServiceTable,
                               public NWTransfer::TTransferTable<CStreamTransfer, 32> {
 public:
  int Initialize(CClient&) override {
    FreeAll();
    return 0;
  }
  int StopTable(bool bKeepStreams) override {
    if (!bKeepStreams)
      ForEachUsed([](uint32_t, CStreamTransfer& cTransfer) { cTransfer.Disconnect(true); });
    return 0;
  }
  int UnInitialize() override {
    FreeAll();
    return 0;
  }
};

}  // namespace ApplicationLayer
