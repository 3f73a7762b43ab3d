#pragma once

// A client's eight file downloads. When the client's connection stops, every CFileDownload still
// connected is released (its release request goes out while the connection can still carry it);
// when the client stops for good the slots become free.

#include "CFileDownload.h"
#include "IClientServiceTable.h"
#include "TTransferTable.h"

namespace NWFileDownload {

class CFileDownloadManager : public ApplicationLayer::IClientServiceTable,
                             public NWTransfer::TTransferTable<CFileDownload, 8> {
 public:
  int Initialize(ApplicationLayer::CClient&) override {
    FreeAll();
    return 0;
  }
  int StopTable(bool) override {
    ForEachUsed([](uint32_t, CFileDownload& cTransfer) {
      if (cTransfer.IsConnected()) cTransfer.Release();
    });
    return 0;
  }
  int UnInitialize() override {
    FreeAll();
    return 0;
  }
};

}  // namespace NWFileDownload
