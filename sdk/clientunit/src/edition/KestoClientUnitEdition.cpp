// KestoClientUnit's edition: 64 media connections per client, upload status 6 from the 20th tick,
// the HTTP fetch's connect bounded by the call's own time-out, both protocol probes at once, plain
// log lines; the exports whose records it takes in the 340-byte login block layout.

#include "ClientEdition.h"
#include "EditionExports.h"
#include "KestoClient.h"
#include "KestoExport.h"

namespace ApplicationLayer {

const tagClientEdition& ClientEdition() {
  static constexpr tagClientEdition kEdition{
      64, 20, 0, tagClientEdition::eProbeParallel,
      "****************KestoClient_UserLogin Begin\n"};
  return kEdition;
}

}  // namespace ApplicationLayer

KESTO_EXPORT int32_t KestoClient_UserLogin(int32_t* phUser, const UserLoginPara* pPara) {
  return ApplicationLayer::UserLogin(phUser, pPara);
}
