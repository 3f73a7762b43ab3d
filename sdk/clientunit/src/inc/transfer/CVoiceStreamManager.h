#pragma once

// A client's one voice session. When the client stops for good the session is disconnected (its
// destroy request goes out while the connection can still carry it); a reconnection of the
// client leaves it alone.

#include "CVoiceStream.h"
#include "IClientServiceTable.h"
#include "TTransferTable.h"

namespace ApplicationLayer {

class CVoiceStreamManager : public IClientServiceTable,
                            public NWTransfer::TTransferTable<CVoiceStream, 1> {
 public:
  int Initialize(CClient&) override {
    FreeAll();
    return 0;
  }
  int StopTable(bool bKeepStreams) override {
    if (!bKeepStreams) ForEachUsed([](uint32_t, CVoiceStream& cVoice) { cVoice.Disconnect(true); });
    return 0;
  }
  int UnInitialize() override {
    FreeAll();
    return 0;
  }
};

}  // namespace ApplicationLayer
