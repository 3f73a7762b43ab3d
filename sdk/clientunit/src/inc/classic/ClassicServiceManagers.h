#pragma once

// The per-client tables of the classic services, one instance of TClassicServiceTable each:
// 32 live streams, 8 playbacks, 1 record-file query, 8 device-log queries, 8 downloads, 8
// uploads, 8 talk-back sessions, 8 transparent channels.

#include "CFileDownloadClassic.h"
#include "CFileQueryClassic.h"
#include "CFileUploadClassic.h"
#include "CHistoryStreamClassic.h"
#include "CLogQueryClassic.h"
#include "CRealStreamClassic.h"
#include "CTransparentChannelClassic.h"
#include "CVoiceStreamClassic.h"
#include "TClassicServiceTable.h"

namespace ApplicationLayer {

using CRealStreamManagerClassic = TClassicServiceTable<CRealStreamClassic, 32>;
using CHistoryStreamManagerClassic = TClassicServiceTable<CHistoryStreamClassic, 8>;
using CVoiceStreamManagerClassic = TClassicServiceTable<CVoiceStreamClassic, 8>;

}  // namespace ApplicationLayer

namespace NWFileQuery {
using CFileQueryManagerClassic = ApplicationLayer::TClassicServiceTable<CFileQueryClassic, 1>;
}
namespace NWLogQuery {
using CLogQueryManagerClassic = ApplicationLayer::TClassicServiceTable<CLogQueryClassic, 8>;
}
namespace NWFileDownload {
using CFileDownloadManagerClassic = ApplicationLayer::TClassicServiceTable<CFileDownloadClassic, 8>;
}
namespace NWFileUpload {
using CFileUploadManagerClassic = ApplicationLayer::TClassicServiceTable<CFileUploadClassic, 8>;
}
namespace NWTransparentChannel {
using CTransparentChannelManagerClassic =
    ApplicationLayer::TClassicServiceTable<CTransparentChannelClassic, 8>;
}
