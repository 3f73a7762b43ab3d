/*
 * Runs the login of the shell: it asks the device for its command port over HTTP, checks the typed
 * input, hands the login to DeviceManager and turns the outcome into a result kind with a message
 * key. QueryDevicePort stores the configuration address that Login asks again, so it comes before
 * Login. A successful login commits the auto-open choice, and ResetFields goes back to the
 * committed value.
 */
#include "CLoginController.h"

#include <string.h>

#include "ClientApiTypes.h"
#include "DebugLogMessage.h"
#include "DeviceManager.h"
#include "ICiu.h"
#include "ShellRules.h"

namespace NvrShell {

namespace {
// The login error of a device whose web server does not answer.
constexpr int32_t kWebServerUnreachable = 14;
}  // namespace

// nPort is written only on success, so a caller's own fallback survives a failure. A reported port
// of zero counts as no answer.
bool CLoginController::AskCommandPort(int32_t& nPort) const {
  if (!IsHttpAddress(m_strConfigAddress)) return false;
  DeviceHttpConfig stConfig{};
  if (NCL::Ciu().GetDeviceConfigFromHttp(m_strConfigAddress.c_str(), &stConfig) != 0) return false;
  if (stConfig.m_wCommandPort == 0) return false;
  nPort = stConfig.m_wCommandPort;
  return true;
}

bool CLoginController::QueryDevicePort(std::string strConfigAddress) {
  m_strConfigAddress = std::move(strConfigAddress);
  int32_t nPort = 0;
  if (AskCommandPort(nPort)) {
    m_nPort = nPort;
    m_bPortBoxShown = false;
    return true;
  }
  m_nPort = kDefaultCommandPort;
  m_bPortBoxShown = true;
  return false;
}

CLoginController::tagLoginResult CLoginController::Login(const std::string& strUser,
                                                         std::string strPassword,
                                                         const std::string& strPortText) {
  tagLoginResult stResult;
  const tagLoginInputCheck stCheck = CheckLoginInput(strUser, strPortText);
  if (!stCheck.IsValid()) {
    stResult.pszMessageKey = stCheck.pszMessageKey;
    explicit_bzero(strPassword.data(), strPassword.size());
    return stResult;
  }
  int32_t nPort = stCheck.nPort;
  int32_t nAsked = 0;
  // A port reported by the device wins over the typed one. Without an answer the typed port is
  // used, unless an answer is required; then the login stops before any device is added.
  if (AskCommandPort(nAsked)) {
    nPort = nAsked;
  } else if (m_bPortAnswerRequired) {
    explicit_bzero(strPassword.data(), strPassword.size());
    stResult.eKind = eOutcome::eLoginFailed;
    stResult.nError = kWebServerUnreachable;
    stResult.pszMessageKey = LoginErrorKey(kWebServerUnreachable);
    return stResult;
  }
  // Must start at zero: AddDevice can return -1 without writing it, and the test of nError comes
  // before the test for -1.
  int32_t nError = 0;
  const int32_t nId =
      DeviceManager::Instance().AddDevice(m_strAddress, strUser, strPassword, nPort, nError);
  // strPassword is this function's own copy. explicit_bzero is used because a plain memset before
  // the end of a string's life may be optimised away.
  explicit_bzero(strPassword.data(), strPassword.size());
  stResult.nError = nError;
  if (nError != 0) {
    stResult.eKind = eOutcome::eLoginFailed;
    stResult.pszMessageKey = LoginErrorKey(nError);
    return stResult;
  }
  if (nId == -1) {
    stResult.eKind = eOutcome::eOnlyOneLogin;
    stResult.pszMessageKey = "IDS_ONLYONELOGIN";
    return stResult;
  }
  NVR_DEBUG_LOG << strUser << " logined " << m_strAddress;
  m_bCommittedAutoOpen = m_bAutoOpen;
  stResult.eKind = eOutcome::eLoggedIn;
  stResult.nDeviceId = nId;
  return stResult;
}

bool CLoginController::ResetFields() {
  m_nPort = kDefaultCommandPort;
  m_bAutoOpen = m_bCommittedAutoOpen;
  return m_bCommittedAutoOpen;
}

}  // namespace NvrShell
