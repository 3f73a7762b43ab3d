#pragma once

// A client's eight transparent channels. When the client's connection stops, every channel's
// media connection ends; when the client stops for good the slots become free.

#include "CTransparentChannel.h"
#include "IClientServiceTable.h"
#include "TTransferTable.h"

namespace NWTransparentChannel {

class CTransparentChannelManager : public ApplicationLayer::IClientServiceTable,
                                   public NWTransfer::TTransferTable<CTransparentChannel, 8> {
 public:
  int Initialize(ApplicationLayer::CClient&) override {
    FreeAll();
    return 0;
  }
  int StopTable(bool bKeepStreams) override;
  int UnInitialize() override {
    FreeAll();
    return 0;
  }
};

}  // namespace NWTransparentChannel
