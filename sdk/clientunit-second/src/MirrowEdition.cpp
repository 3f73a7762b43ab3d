// Mirrow's edition record, its log line form, its configuration catalogue, and the exports whose
// records carry its 336-byte login block.

#include "MirrowEdition.h"

#include <openssl/crypto.h>

#include <memory>

#include "CCfgCatalogue.h"
#include "EditionExports.h"
#include "KestoExport.h"
#include "Mirrow.h"
#include "MirrowCfgCatalogue.h"
#include "MirrowRecords.h"
#include "SdkLog.h"

namespace ApplicationLayer {

const tagClientEdition& ClientEdition() { return Mirrow::kEdition; }

}  // namespace ApplicationLayer

namespace {

// Every line of this library carries the local time and goes to the host's sink alone, from the
// first one on.
[[maybe_unused]] const bool g_bLineFormSet = [] {
  SdkLogging::SetLineForm(SdkLogging::eLineTimedSinkOnly);
  return true;
}();

// The configuration calls carry Mirrow's catalogue of blocks from the first one on.
[[maybe_unused]] const bool g_bCatalogueSet = [] {
  CmdPacket::CCfgCatalogue::Use(Mirrow::CfgCatalogue());
  return true;
}();

}  // namespace

namespace {

// The shared record of a caller's record, wiped when the call is done: it holds passwords.
template <typename TShared>
class CSharedRecord {
 public:
  CSharedRecord() : m_pRecord(std::make_unique<TShared>()) {}
  ~CSharedRecord() { OPENSSL_cleanse(m_pRecord.get(), sizeof(TShared)); }
  TShared& operator*() { return *m_pRecord; }
  TShared* get() { return m_pRecord.get(); }

 private:
  std::unique_ptr<TShared> m_pRecord;
};

}  // namespace

// Bytes 328 to 335 of the login block are not read.
KESTO_EXPORT int32_t KestoClient_UserLogin(int32_t* phUser, const MirrowUserLoginPara* pPara) {
  if (pPara == nullptr) return ApplicationLayer::UserLogin(phUser, nullptr);
  CSharedRecord<UserLoginPara> cLogin;
  Mirrow::ToShared(*pPara, *cLogin);
  return ApplicationLayer::UserLogin(phUser, cLogin.get());
}

KESTO_EXPORT int32_t KestoClient_DecoderDynamicConnect(
    int32_t hUser, uint32_t dwChannel, const MirrowDecoderDynamicConnectPara* pPara) {
  if (pPara == nullptr) return ApplicationLayer::DecoderDynamicConnect(hUser, dwChannel, nullptr);
  CSharedRecord<DecoderDynamicConnectPara> cPara;
  Mirrow::ToShared(*pPara, *cPara);
  return ApplicationLayer::DecoderDynamicConnect(hUser, dwChannel, cPara.get());
}

KESTO_EXPORT int32_t KestoClient_DecoderGetChannelLoopConfig(int32_t hUser,
                                                             uint32_t dwDecoderChannel,
                                                             MirrowDecoderLoopConfig* pConfig) {
  if (pConfig == nullptr)
    return ApplicationLayer::DecoderGetChannelLoopConfig(hUser, dwDecoderChannel, nullptr);
  CSharedRecord<DecoderLoopConfig> cConfig;
  const int32_t nResult =
      ApplicationLayer::DecoderGetChannelLoopConfig(hUser, dwDecoderChannel, cConfig.get());
  if (nResult == 0) Mirrow::FromShared(*cConfig, *pConfig);
  return nResult;
}

KESTO_EXPORT int32_t KestoClient_DecoderSetChannelLoopConfig(
    int32_t hUser, uint32_t dwChannel, const MirrowDecoderLoopConfig* pConfig) {
  if (pConfig == nullptr)
    return ApplicationLayer::DecoderSetChannelLoopConfig(hUser, dwChannel, nullptr);
  CSharedRecord<DecoderLoopConfig> cConfig;
  Mirrow::ToShared(*pConfig, *cConfig);
  return ApplicationLayer::DecoderSetChannelLoopConfig(hUser, dwChannel, cConfig.get());
}

KESTO_EXPORT int32_t KestoClient_DecoderGetChannelInformation(int32_t hUser, uint32_t dwChannel,
                                                              MirrowDecoderChannelInfo* pInfo) {
  if (pInfo == nullptr)
    return ApplicationLayer::DecoderGetChannelInformation(hUser, dwChannel, nullptr);
  CSharedRecord<DecoderChannelInfo> cInfo;
  const int32_t nResult =
      ApplicationLayer::DecoderGetChannelInformation(hUser, dwChannel, cInfo.get());
  if (nResult == 0) Mirrow::FromShared(*cInfo, *pInfo);
  return nResult;
}

KESTO_EXPORT int32_t KestoClient_TransmitHistoryStreamQueryConnect(
    int32_t* phQuery, uint32_t hUser, const MirrowTransmitHistoryQueryPara* pPara) {
  if (pPara == nullptr)
    return ApplicationLayer::TransmitHistoryStreamQueryConnect(phQuery, hUser, nullptr);
  CSharedRecord<TransmitHistoryQueryPara> cPara;
  Mirrow::ToShared(*pPara, *cPara);
  return ApplicationLayer::TransmitHistoryStreamQueryConnect(phQuery, hUser, cPara.get());
}
