#pragma once

// The service tables every client holds, one line each: X(class, name). The class implements
// IClientServiceTable; the line gives CClient a member m_c<name> and an accessor Get<name>(), and
// the table is initialised, stopped and un-initialised with the client, in the order of the
// lines (stopped in this order too: queries and transfers before the streams that share their
// media clients).
//
//   #define KESTO_CLIENT_SERVICE_LIST(X) X(CRealStreamManager, RealStreamManager) ...

#include "CFileQueryManager.h"
#include "CHistoryQueryManager.h"
#include "CHistoryStreamManager.h"
#include "CLogQueryManager.h"
#include "CRealStreamManager.h"
#include "CTransmitHistoryStreamQueryManager.h"
// Transfers: transparent channels, file downloads and uploads, the voice session, stream transfers.
#include "CFileDownloadManager.h"
#include "CFileUploadManager.h"
#include "CStreamTransferManager.h"
#include "CTransparentChannelManager.h"
#include "CVoiceStreamManager.h"

#define KESTO_CLIENT_SERVICE_LIST(X)                                                   \
  X(NWHistoryQuery::CHistoryQueryManager, HistoryQueryManager)                         \
  X(NWTransmitHistoryStreamQuery::CTransmitHistoryStreamQueryManager,                  \
    TransmitHistoryStreamQueryManager)                                                 \
  X(NWLogQuery::CLogQueryManager, LogQueryManager)                                     \
  X(NWFileQuery::CFileQueryManager, FileQueryManager)                                  \
  X(CRealStreamManager, RealStreamManager)                                             \
  X(StreamPacket::CHistoryStreamManager, HistoryStreamManager)                         \
  X(NWTransparentChannel::CTransparentChannelManager, TransparentChannelManager)       \
  X(NWFileDownload::CFileDownloadManager, FileDownloadManager)                         \
  X(NWFileUpload::CFileUploadManager, FileUploadManager)                               \
  X(ApplicationLayer::CStreamTransferManager, StreamTransferManager)                   \
  X(ApplicationLayer::CVoiceStreamManager, VoiceStreamManager)
