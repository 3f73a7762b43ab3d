// KestoClientUnit's edition: 64 media connections per client, upload status 6 from the 20th tick,
// the HTTP fetch's connect bounded by the call's own time-out, both protocol probes at once, plain
// log lines, the LAN probe's numbers most significant byte first; the exports whose records carry
// the 340-byte login block.

#include "ClientEdition.h"
#include "EditionExports.h"
#include "KestoClient.h"
#include "KestoExport.h"

namespace ApplicationLayer {

const tagClientEdition& ClientEdition() {
  static constexpr tagClientEdition kEdition{
      64, 20, 0, tagClientEdition::eProbeParallel,
      "****************KestoClient_UserLogin Begin\n",
      SerializeObject::CSerializeBinary::eBigEndian};
  return kEdition;
}

}  // namespace ApplicationLayer

KESTO_EXPORT int32_t KestoClient_UserLogin(int32_t* phUser, const UserLoginPara* pPara) {
  return ApplicationLayer::UserLogin(phUser, pPara);
}

KESTO_EXPORT int32_t KestoClient_DecoderDynamicConnect(int32_t hUser, uint32_t dwChannel,
                                                       const DecoderDynamicConnectPara* pPara) {
  return ApplicationLayer::DecoderDynamicConnect(hUser, dwChannel, pPara);
}

KESTO_EXPORT int32_t KestoClient_DecoderGetChannelLoopConfig(int32_t hUser,
                                                             uint32_t dwDecoderChannel,
                                                             DecoderLoopConfig* pConfig) {
  return ApplicationLayer::DecoderGetChannelLoopConfig(hUser, dwDecoderChannel, pConfig);
}

KESTO_EXPORT int32_t KestoClient_DecoderSetChannelLoopConfig(int32_t hUser, uint32_t dwChannel,
                                                             const DecoderLoopConfig* pConfig) {
  return ApplicationLayer::DecoderSetChannelLoopConfig(hUser, dwChannel, pConfig);
}

KESTO_EXPORT int32_t KestoClient_DecoderGetChannelInformation(int32_t hUser, uint32_t dwChannel,
                                                              DecoderChannelInfo* pInfo) {
  return ApplicationLayer::DecoderGetChannelInformation(hUser, dwChannel, pInfo);
}

KESTO_EXPORT int32_t KestoClient_TransmitHistoryStreamQueryConnect(
    int32_t* phQuery, uint32_t hUser, const TransmitHistoryQueryPara* pPara) {
  return ApplicationLayer::TransmitHistoryStreamQueryConnect(phQuery, hUser, pPara);
}
