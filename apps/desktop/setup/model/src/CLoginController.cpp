#include "CLoginController.h"

#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "CPasswordHash.h"
#include "CSettingsFile.h"
#include "CXmlFile.h"

namespace OrvaneSetup {

namespace {

constexpr int32_t kFreeAttempts = 3;
constexpr int64_t kFirstDelayMs = 1000;
constexpr int64_t kLongestDelayMs = 30000;

// An account counts only with a password: a settings file made for a new data root names the
// user and leaves the password to the first start, and an empty password never unlocks.
bool HasPassword(const Orvane::ConfigLogin& stLogin) {
  return stLogin.bFound && !stLogin.strStoredPassword.empty() &&
         !KestoPlatform::CPasswordHash::Matches("", stLogin.strStoredPassword);
}

int64_t SteadyNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

CLoginController::CLoginController(Orvane::CRuntimeSettings& settings,
                                   Orvane::CLogStore& operationLog, Orvane::IClock& clock,
                                   ILoginShell& shell, std::string strConfigXmlPath,
                                   MillisecondClock fnNowMs)
    : m_settings(settings),
      m_operationLog(operationLog),
      m_clock(clock),
      m_shell(shell),
      m_strConfigXmlPath(std::move(strConfigXmlPath)),
      m_fnNowMs(fnNowMs ? std::move(fnNowMs) : MillisecondClock(SteadyNowMs)) {}

CLoginController::Opening CLoginController::Open() {
  Opening stOpening;
  Orvane::ConfigLogin stLogin;
  m_bRemembered = false;
  if (!Orvane::CSettingsFile::ReadLogin(m_strConfigXmlPath, stLogin) || !stLogin.bFound) {
    return stOpening;
  }
  // A user without a password is offered for the account to be set.
  stOpening.strUser = stLogin.strUser;
  if (!HasPassword(stLogin)) return stOpening;
  stOpening.bAccountFound = true;
  if (stLogin.strType == "1") {
    stOpening.bRemember = true;
    m_bRemembered = true;
    m_strFilledUser = stLogin.strUser;
  }
  return stOpening;
}

int64_t CLoginController::DelayLeftMs() const {
  return std::max<int64_t>(0, m_qwNextAttemptMs - m_fnNowMs());
}

CLoginController::Outcome CLoginController::Ok(const std::string& strUser,
                                               const std::string& strPassword, bool bRemember) {
  if (DelayLeftMs() > 0) return {eResult::eStayOpen, "IDS_TIP_LOGIN_WAIT", true};
  Orvane::ConfigLogin stLogin;
  if (!Orvane::CSettingsFile::ReadLogin(m_strConfigXmlPath, stLogin)) {
    return {eResult::eStayOpen, "IDS_TIP_CONFIG_UNREADABLE"};
  }
  if (!HasPassword(stLogin)) return {eResult::eStayOpen, "IDS_TIP_NO_ACCOUNT_SET_ONE"};
  const bool bByRemembered = m_bRemembered && strUser == m_strFilledUser;
  const bool bMatches =
      strUser == stLogin.strUser && (bByRemembered || !strPassword.empty()) &&
      (bByRemembered || KestoPlatform::CPasswordHash::Matches(strPassword, stLogin.strStoredPassword));
  if (!bMatches) {
    ++m_nFailures;
    if (m_nFailures >= kFreeAttempts) {
      const int32_t nShift = std::min(m_nFailures - kFreeAttempts, 5);
      m_qwNextAttemptMs = m_fnNowMs() + std::min(kFirstDelayMs << nShift, kLongestDelayMs);
    }
    return {eResult::eStayOpen, "IDS_TIP_USERNAME_OR_PASSWORD_WRONG", true};
  }
  m_nFailures = 0;
  m_qwNextAttemptMs = 0;
  std::vector<Orvane::ConfigValue> vecValues;
  const std::string strType = bRemember ? "1" : "0";
  if (strType != stLogin.strType) vecValues.push_back({"Login", "type", strType});
  // A clear password of an older file is replaced by its hashed form (the remembered login
  // matched the stored value itself).
  if (!KestoPlatform::CPasswordHash::IsHashed(stLogin.strStoredPassword)) {
    const std::string strHashed = KestoPlatform::CPasswordHash::Hash(
        bByRemembered ? stLogin.strStoredPassword : strPassword);
    if (!strHashed.empty()) vecValues.push_back({"Login", "pwd", strHashed});
  }
  // A failed save still logs in; the file keeps its old values.
  if (!vecValues.empty()) Orvane::CSettingsFile::Write(m_strConfigXmlPath, vecValues);
  return LoggedIn(stLogin.strUser);
}

CLoginController::Outcome CLoginController::LoggedIn(const std::string& strUser) {
  m_settings.SetCurrentUser(strUser);
  m_shell.SetLoginUser(m_shell.Text("IDS_CURRENT_USER") + strUser);
  m_shell.Unlock();
  m_operationLog.Write(strUser, m_clock.Now(), Orvane::eLogUserLogin, strUser);
  return {eResult::eLoggedIn};
}

CLoginController::Outcome CLoginController::LockProgram() {
  Orvane::ConfigLogin stLogin;
  if (Orvane::CSettingsFile::ReadLogin(m_strConfigXmlPath, stLogin) && stLogin.bFound &&
      stLogin.strType != "0") {
    std::vector<Orvane::ConfigValue> vecValues = {{"Login", "type", "0"}};
    Orvane::CSettingsFile::Write(m_strConfigXmlPath, vecValues);
  }
  m_bRemembered = false;
  m_shell.SetLoginUser(m_shell.Text("IDS_HAVE_LOCK"));
  m_shell.Lock();
  return {eResult::eClosed};
}

CLoginController::Outcome CLoginController::SetAccount(const std::string& strUser,
                                                       const std::string& strPassword,
                                                       const std::string& strPasswordAgain) {
  if (strUser.empty()) return {eResult::eStayOpen, "IDS_TIP_ACCOUNT_USER_EMPTY"};
  if (strPassword.empty()) return {eResult::eStayOpen, "IDS_TIP_ACCOUNT_PASSWORD_EMPTY"};
  if (strPassword != strPasswordAgain) {
    return {eResult::eStayOpen, "IDS_TIP_PASSWORD_NEW_ADD_CONFIRM_DIFFERENCE"};
  }
  TiXmlDocument document;
  TiXmlElement* pConfig = nullptr;
  if (KestoPlatform::CXmlFile::Load(m_strConfigXmlPath, document)) {
    pConfig = KestoPlatform::CXmlFile::Root(document, "Config");
  } else if (access(m_strConfigXmlPath.c_str(), F_OK) != 0) {
    pConfig = KestoPlatform::CXmlFile::Reset(document, "Config");
  }
  // A file that is there but cannot be read is the user's: it is not replaced.
  if (pConfig == nullptr) return {eResult::eStayOpen, "IDS_TIP_CONFIG_UNREADABLE"};
  // An account set meanwhile (another dialog, another start) is not replaced by the offer.
  Orvane::ConfigLogin stLogin;
  if (Orvane::CSettingsFile::ReadLogin(m_strConfigXmlPath, stLogin) && HasPassword(stLogin)) {
    return {eResult::eStayOpen, "IDS_TIP_ACCOUNT_ALREADY_SET"};
  }
  const std::string strHashed = KestoPlatform::CPasswordHash::Hash(strPassword);
  if (strHashed.empty()) return {eResult::eStayOpen, "IDS_TIP_SAVE_FAILED"};
  TiXmlElement* pLogin = pConfig->FirstChildElement("Login");
  if (pLogin == nullptr) {
    // In its place of the file's order: after Path when there is one, else first.
    TiXmlElement login("Login");
    TiXmlElement* pPath = pConfig->FirstChildElement("Path");
    TiXmlNode* pNode = pPath != nullptr ? pConfig->InsertAfterChild(pPath, login)
                       : pConfig->FirstChild() != nullptr
                           ? pConfig->InsertBeforeChild(pConfig->FirstChild(), login)
                           : pConfig->InsertEndChild(login);
    pLogin = pNode->ToElement();
  }
  pLogin->SetAttribute("user", strUser);
  pLogin->SetAttribute("pwd", strHashed);
  pLogin->SetAttribute("type", "0");
  // The settings file holds the login hash: it is the user's alone.
  if (!KestoPlatform::CXmlFile::Save(m_strConfigXmlPath, document,
                                     KestoPlatform::CXmlFile::eAccess::eOwnerOnly)) {
    return {eResult::eStayOpen, "IDS_TIP_SAVE_FAILED"};
  }
  return LoggedIn(strUser);
}

}  // namespace OrvaneSetup
