#include "CUser.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstring>

#include "CGlobalObject.h"
#include "CPacketLogin.h"
#include "CPacketLoginGetFlag.h"
#include "CPacketLoginGetFlagReply.h"
#include "CPacketLoginReply.h"
#include "CPacketLogout.h"
#include "CPacketLogoutReply.h"
#include "CPacketQueryLinkIDReply.h"
#include "CPacketQueryLinkIDRequest.h"
#include "CSocketFacade.h"
#include "CTripleDES.h"
#include "SdkLog.h"

namespace ApplicationLayer {

namespace {

constexpr uint32_t kPrivateServiceNotStarted = 28;
constexpr uint32_t kChallengeSize = 16;
constexpr uint32_t kCipherKeyMax = 16;

// The random value of a challenge, 1 to 32767. It comes from the system's cryptographic
// generator, not from a generator seeded with the time: a value that can be predicted would let
// a recorded login be answered again.
uint32_t ChallengeRandom() {
  uint16_t wRandom = 0;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&wRandom), sizeof wRandom) != 1) {
    SDK_LOG_FAILED();
  }
  uint32_t dwRandom = wRandom & 0x7FFFu;
  return dwRandom == 0 ? 1 : dwRandom;
}

// Copies a text into a fixed field, cut to the field and always terminated.
template <std::size_t N>
void CopyText(char (&acTarget)[N], const char* pszSource) {
  std::size_t length = strnlen(pszSource, N - 1);
  std::memcpy(acTarget, pszSource, length);
  std::memset(acTarget + length, 0, N - length);
}

}  // namespace

CUser::CUser() { Reset(); }

CUser::~CUser() { Reset(); }

void CUser::Reset() {
  m_pSession.store(nullptr);
  OPENSSL_cleanse(m_acUserName, sizeof m_acUserName);
  OPENSSL_cleanse(m_acPassword, sizeof m_acPassword);
  {
    std::lock_guard<std::mutex> guard(m_lockVersions);
    for (tagFunctionVersion& stVersion : m_astDeviceVersion) stVersion = tagFunctionVersion{};
  }
  {
    std::lock_guard<std::mutex> guard(m_lockHeartBeat);
    m_dwHeartBeat = 1;
  }
  m_dwDeleteUserForce.store(0);
}

uint32_t CUser::SessionHandle(NWCommunicationEngine::ICommandSession* pSession) {
  uint32_t hUser = 0xFFFFFFFF;
  if (pSession != nullptr) pSession->GetUserData(hUser);
  return hUser;
}

int CUser::Login(NWCommunicationEngine::ICommandSession* pSession, const char* pszUserName,
                 const char* pszPassword) {
  if (pSession == nullptr || pszUserName == nullptr || pszPassword == nullptr) {
    SDK_LOG_FAILED();
    return 4;
  }
  CmdPacket::CPacketLoginGetFlag getFlag;
  CmdPacket::CPacketLoginGetFlagReply flagReply;
  if (int iResult = pSession->Call(&getFlag, &flagReply)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  if (flagReply.m_dwRet == kPrivateServiceNotStarted) {
    SdkLog("Get Login Flag PrivateService Have Not Been Started\n");
    return kPrivateServiceNotStarted;
  }

  // The challenge: the device's word plus one, then the random value, each as "%8x". Neither the
  // challenge, nor the key, nor the cipher text is ever logged: with the cipher text and the
  // challenge known, a password could be searched for.
  const uint32_t dwRandom = ChallengeRandom();
  char acChallenge[kChallengeSize + 1];
  std::snprintf(acChallenge, sizeof acChallenge, "%8x%8x", flagReply.m_dwLoginFlag + 1u, dwRandom);
  unsigned char abyKey[kTextSize] = {};
  const std::size_t keyLength = strnlen(pszPassword, kTextSize);
  std::memcpy(abyKey, pszPassword, keyLength);
  unsigned char abyCipher[kChallengeSize] = {};
  CommonKit::CTripleDES cCipher;
  if (cCipher.Encrypt(abyCipher, abyKey,
                      static_cast<uint32_t>(keyLength < kCipherKeyMax ? keyLength : kCipherKeyMax),
                      reinterpret_cast<const unsigned char*>(acChallenge)) != 0) {
    SDK_LOG_FAILED();
  }
  OPENSSL_cleanse(abyKey, sizeof abyKey);

  CopyText(m_acUserName, pszUserName);
  CopyText(m_acPassword, pszPassword);

  CmdPacket::CPacketLogin login;
  CopyText(login.m_acUserName, pszUserName);
  pSession->GetSocketAddress(login.m_acUserIP);
  char acAdapter[System::CSocketFacade::kAdapterNameSize] = {};
  System::CSocketFacade().IP_to_MAC(acAdapter, login.m_acUserIP, login.m_acUserMAC);
  for (uint32_t i = 0; i < kChallengeSize; ++i)
    std::snprintf(login.m_acLoginFlag + 2 * i, 3, "%02x", abyCipher[i]);
  OPENSSL_cleanse(abyCipher, sizeof abyCipher);

  CmdPacket::CPacketLoginReply reply;
  int iResult = pSession->Call(&login, &reply);
  OPENSSL_cleanse(login.m_acLoginFlag, sizeof login.m_acLoginFlag);
  if (iResult != 0) {
    SDK_LOG_FAILED();
    return iResult;
  }
  switch (reply.m_dwCmdReply) {
    case 0:
      break;
    case 21:
      SdkLog("CUser::Login User Name Error\n");
      return 21;
    case 22:
      SdkLog("CUser::Login User Pass Error\n");
      return 22;
    case 23:
      SdkLog("CUser::Login User IP Limited\n");
      return 23;
    case 24:
      SdkLog("CUser::Login User MAC Limited\n");
      return 24;
    case 25:
      SdkLog("CUser::Login User Overflow\n");
      return 25;
    case 26:
      SdkLog("CUser::Login User HeartBeart Failed\n");
      return 26;
    case 27:
      SdkLog("CUser::Login User Get Configuration Port Failed\n");
      return 27;
    case 28:
      SdkLog("CUser::Login PrivateService Have Not Been Started\n");
      return 28;
    default:
      SdkLog("CUser::Login Other Error : %d \n", static_cast<int>(reply.m_dwCmdReply));
      return static_cast<int>(reply.m_dwCmdReply);
  }
  // An accepted login is trusted only when the device proves that it could read the challenge,
  // which takes the password.
  if (reply.m_dwLoginFlagClient != dwRandom + 1) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_pSession.store(pSession);
  {
    std::lock_guard<std::mutex> guard(m_lockVersions);
    for (uint32_t i = 0; i < kLoginFeatureCount; ++i) {
      m_astDeviceVersion[i] = {reply.m_aFuncInfo[i].m_dwMajor, reply.m_aFuncInfo[i].m_dwMinor,
                               reply.m_aFuncInfo[i].m_dwRevision, 0};
    }
  }
  AddHeartBeat();
  CGlobalObject::Instance().HeartBeatCheck().AddUser(SessionHandle(pSession));
  m_dwDeleteUserForce.store(0);
  return 0;
}

int CUser::Logout() {
  NWCommunicationEngine::ICommandSession* pSession = m_pSession.load();
  if (pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  CGlobalObject::Instance().HeartBeatCheck().DeleteUser(SessionHandle(pSession));
  CmdPacket::CPacketLogout logout;
  CmdPacket::CPacketLogoutReply reply;
  if (int iResult = pSession->Call(&logout, &reply)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  if (reply.m_byCmdReply != 0) {
    SDK_LOG_FAILED();
    return reply.m_byCmdReply;
  }
  return 0;
}

int CUser::GetSession(NWCommunicationEngine::ICommandSession*& pSession) {
  pSession = m_pSession.load();
  return pSession != nullptr ? 0 : 1;
}

int CUser::Recover(NWCommunicationEngine::ICommandSession* pSession) {
  // The name only: the password stays out of every line.
  SdkLog("CUser::Recover session %u user %s\n", SessionHandle(pSession), m_acUserName);
  AddHeartBeat();
  char acUserName[kTextSize];
  char acPassword[kTextSize];
  std::memcpy(acUserName, m_acUserName, sizeof acUserName);
  std::memcpy(acPassword, m_acPassword, sizeof acPassword);
  int iResult = Login(pSession, acUserName, acPassword);
  OPENSSL_cleanse(acPassword, sizeof acPassword);
  if (iResult != 0) SDK_LOG_FAILED();
  return iResult;
}

int CUser::VersionCheck(uint32_t dwIndex) {
  if (dwIndex >= kFeatureCount) {
    SDK_LOG_FAILED();
    return 4;
  }
  tagFunctionVersion stLibrary{};
  CGlobalObject::Instance().Functions().GetVersion(dwIndex, stLibrary);
  tagFunctionVersion stDevice{};
  GetFuncVersion(dwIndex, stDevice);
  const uint32_t adwLibrary[3] = {stLibrary.m_dwMajor, stLibrary.m_dwMinor,
                                  stLibrary.m_dwRevision};
  const uint32_t adwDevice[3] = {stDevice.m_dwMajor, stDevice.m_dwMinor, stDevice.m_dwRevision};
  int iResult = 0;
  for (int i = 0; i < 3 && iResult == 0; ++i) {
    if (adwLibrary[i] < adwDevice[i]) iResult = 10;
    if (adwLibrary[i] > adwDevice[i]) iResult = 11;
  }
  if (iResult != 0) {
    SdkSysLog("[Sarvo] %s %s %d Version[%d] Client[%d.%d.%d.%d] Server[%d.%d.%d.%d].\n",
              SdkLogging::BaseName(__FILE__), "ApplicationLayer::CUser::VersionCheck", __LINE__,
              static_cast<int>(dwIndex), static_cast<int>(stLibrary.m_dwMajor),
              static_cast<int>(stLibrary.m_dwMinor), static_cast<int>(stLibrary.m_dwRevision),
              static_cast<int>(stLibrary.m_dwReserved), static_cast<int>(stDevice.m_dwMajor),
              static_cast<int>(stDevice.m_dwMinor), static_cast<int>(stDevice.m_dwRevision),
              static_cast<int>(stDevice.m_dwReserved));
  }
  return iResult;
}

int CUser::GetFuncVersion(uint32_t dwIndex, tagFunctionVersion& stVersion) {
  if (dwIndex >= kFeatureCount) return 1;
  std::lock_guard<std::mutex> guard(m_lockVersions);
  stVersion = m_astDeviceVersion[dwIndex];
  return 0;
}

int CUser::QueryStreamMediaLinkID(uint32_t dwMediaType, uint32_t (&adwValues)[kMaxLinkIDs]) {
  NWCommunicationEngine::ICommandSession* pSession = m_pSession.load();
  if (pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  CmdPacket::CPacketQueryLinkIDRequest request;
  request.m_dwMediaType = dwMediaType;
  CmdPacket::CPacketQueryLinkIDReply reply;
  if (int iResult = pSession->Call(&request, &reply)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  if (reply.m_dwResult != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  adwValues[0] = reply.m_dwNumber;
  if (reply.m_dwNumber > kMaxLinkIDs - 1) {
    SdkLog("QueryResult Number >= MAX_LINK_ID_QUERY_NUM : %d\n",
           static_cast<int>(reply.m_dwNumber));
    return 0;
  }
  for (uint32_t i = 0; i < reply.m_dwNumber; ++i) adwValues[i + 1] = reply.m_arrLinkID[i];
  return 0;
}

int CUser::AddHeartBeat() {
  std::lock_guard<std::mutex> guard(m_lockHeartBeat);
  ++m_dwHeartBeat;
  return 0;
}

int CUser::GetHeartBeat(uint32_t& dwCount) {
  std::lock_guard<std::mutex> guard(m_lockHeartBeat);
  dwCount = m_dwHeartBeat;
  return 0;
}

int CUser::ResetHeartBeat() {
  std::lock_guard<std::mutex> guard(m_lockHeartBeat);
  m_dwHeartBeat = 0;
  return 0;
}

int CUser::SetDeleteUserForce() {
  m_dwDeleteUserForce.store(1);
  return 0;
}

int CUser::GetDeleteUserForce(uint32_t& dwFlag) {
  dwFlag = m_dwDeleteUserForce.load();
  return 0;
}

}  // namespace ApplicationLayer
