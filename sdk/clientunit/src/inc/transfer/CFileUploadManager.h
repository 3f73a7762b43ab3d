#pragma once

// A client's eight file uploads. When the client's connection stops, every CFileUpload still
// connected is released (its release request goes out while the connection can still carry it);
// when the client stops for good the slots become free.

#include "CFileUpload.h"
#include "IClientServiceTable.h"
#include "TTransferTable.h"

namespace NWFileUpload {

class CFileUploadManager : public ApplicationLayer::IClientServiceTable,
                           public NWTransfer::TTransferTable<CFileUpload, 8> {
 public:
  int Initialize(ApplicationLayer::CClient&) override {
    FreeAll();
    return 0;
  }
  int StopTable(bool) override {
    ForEachUsed([](uint32_t, CFileUpload& cTransfer) {
      if (cTransfer.IsConnected()) cTransfer.FileUploadDisconnect();
    });
    return 0;
  }
  int UnInitialize() override {
    FreeAll();
    return 0;
  }
};

}  // namespace NWFileUpload
