// Mirrow's edition record, its log line form, and its login export over the 336-byte block.

#include "MirrowEdition.h"

#include <openssl/crypto.h>

#include <cstring>

#include "EditionExports.h"
#include "KestoExport.h"
#include "Mirrow.h"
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

}  // namespace

KESTO_EXPORT int32_t KestoClient_UserLogin(int32_t* phUser, const MirrowUserLoginPara* pPara) {
  if (pPara == nullptr) return ApplicationLayer::UserLogin(phUser, nullptr);
  // The shared login reads the other build's block; bytes 328 to 335 are not read.
  UserLoginPara stLogin{};
  std::memcpy(stLogin.ServerIP, pPara->ServerIP, sizeof stLogin.ServerIP);
  stLogin.CommandPort = pPara->CommandPort;
  std::memcpy(stLogin.UName, pPara->UName, sizeof stLogin.UName);
  std::memcpy(stLogin.UPass, pPara->UPass, sizeof stLogin.UPass);
  stLogin.ProtocolType = pPara->ProtocolType;
  const int32_t nResult = ApplicationLayer::UserLogin(phUser, &stLogin);
  OPENSSL_cleanse(stLogin.UPass, sizeof stLogin.UPass);
  return nResult;
}
