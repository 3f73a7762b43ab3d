#include "CVirtualOnvifDevice.h"

#include <sys/socket.h>

#include <cstring>
#include <ctime>

#include <openssl/evp.h>

#include "CDeviceService.h"
#include "CImagingService.h"
#include "CMediaService.h"
#include "CPTZService.h"
#include "CVirtualOnvifDeviceImpl.h"
#include "httpda.h"
#include "soapH.h"
#include "wsseapi.h"

namespace DeviceSim {

namespace {

constexpr const char* kRealm = "ONVIF virtual device";
// Accept waits this long before it looks at the stop flag again (negative: microseconds).
constexpr int kAcceptTimeoutMicroseconds = -200000;
// How long a connection may stay silent. Before it sends a request with attachments, gSOAP scans
// the attachments for its MIME boundary, which for a large image in the sanitizer build on a
// loaded machine takes many seconds with the connection already open (over 60 s seen beside a
// busy machine), so the limit only ends connections that are gone.
constexpr int kConnectionTimeoutSeconds = 300;

// The operation's name without its prefix ("tds:GetCapabilities" gives "GetCapabilities").
std::string LocalName(const char* pszTag) {
  const char* pszColon = std::strchr(pszTag, ':');
  return pszColon != nullptr ? pszColon + 1 : pszTag;
}

// Seconds since the epoch of a UTC calendar time.
time_t UtcSeconds(const tagOnvifDateTime& stTime) {
  std::tm stCalendar{};
  stCalendar.tm_year = stTime.nYear - 1900;
  stCalendar.tm_mon = stTime.nMonth - 1;
  stCalendar.tm_mday = stTime.nDay;
  stCalendar.tm_hour = stTime.nHour;
  stCalendar.tm_min = stTime.nMinute;
  stCalendar.tm_sec = stTime.nSecond;
  return timegm(&stCalendar);
}

// Operations that ONVIF serves without authentication: a client reads the clock before it can
// make a token that the device takes.
bool IsServedWithoutLogin(const std::string& strOperation) {
  return strOperation == "GetSystemDateAndTime" || strOperation == "GetWsdlUrl" ||
         strOperation == "GetServices" || strOperation == "GetServiceCapabilities" ||
         strOperation == "GetEndpointReference";
}

// Every byte a connection receives goes to the record of the request it belongs to.
std::size_t ReceiveAndKeep(struct soap* pSoap, char* pBuffer, std::size_t capacity) {
  CurrentRequest& current = Current(pSoap);
  const std::size_t received = current.pfnReceive(pSoap, pBuffer, capacity);
  const std::size_t room = tagOnvifRequest::kRawBytes - current.strRaw.size();
  current.strRaw.append(pBuffer, received < room ? received : room);
  return received;
}

// The MIME attachments of a request (the firmware image) arrive here piece by piece.
void* OpenAttachment(struct soap* pSoap, void*, const char* pszId, const char* pszType,
                     const char*, enum soap_mime_encoding) {
  CurrentRequest& current = Current(pSoap);
  ++current.attachments;
  current.pFirmware = std::make_unique<CFirmwareSink>(pszId, pszType);
  return current.pFirmware.get();
}

int WriteAttachment(struct soap*, void* pHandle, const char* pData, std::size_t length) {
  static_cast<CFirmwareSink*>(pHandle)->Add(pData, length);
  return SOAP_OK;
}

void CloseAttachment(struct soap*, void*) {}

}  // namespace

int CVirtualOnvifDevice::CImplementation::Start(const std::string& strAddress) {
  m_strAddress = strAddress;
  m_pMaster = soap_new1(SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE);
  if (m_pMaster == nullptr) return 1;
  soap_register_plugin(m_pMaster, soap_wsse);
  soap_register_plugin(m_pMaster, http_da);
  m_pMaster->bind_flags = SO_REUSEADDR;
  m_pMaster->accept_timeout = kAcceptTimeoutMicroseconds;
  // A client that goes away mid-answer ends that connection, not the test program.
  m_pMaster->socket_flags = MSG_NOSIGNAL;
  m_pMaster->send_timeout = kConnectionTimeoutSeconds;
  m_pMaster->recv_timeout = kConnectionTimeoutSeconds;
  if (!soap_valid_socket(soap_bind(m_pMaster, m_strAddress.c_str(), 0, 64))) {
    soap_free(m_pMaster);
    m_pMaster = nullptr;
    return 1;
  }
  sockaddr_in stLocal{};
  socklen_t length = sizeof stLocal;
  getsockname(m_pMaster->master, reinterpret_cast<sockaddr*>(&stLocal), &length);
  m_wPort = ntohs(stLocal.sin_port);
  m_bStopping = false;
  m_acceptThread = std::thread(&CImplementation::AcceptLoop, this);
  return 0;
}

void CVirtualOnvifDevice::CImplementation::Stop() {
  if (m_pMaster == nullptr) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bStopping = true;
  }
  m_released.notify_all();
  if (m_acceptThread.joinable()) m_acceptThread.join();
  {
    // Connections that wait for a request (a client's kept connection) end now rather than at
    // their time-out; the sockets are still theirs, since a thread clears its own under the lock
    // before closing it.
    std::list<Connection> connections;
    {
      std::lock_guard<std::mutex> guard(m_connectionsLock);
      for (Connection& connection : m_connections) {
        if (connection.hSocket >= 0) shutdown(connection.hSocket, SHUT_RDWR);
      }
      // Joined without the lock, which a closing connection takes; the nodes stay where they are.
      connections.splice(connections.end(), m_connections);
    }
    for (Connection& connection : connections) {
      if (connection.worker.joinable()) connection.worker.join();
    }
  }
  soap_destroy(m_pMaster);
  soap_end(m_pMaster);
  soap_free(m_pMaster);
  m_pMaster = nullptr;
}

void CVirtualOnvifDevice::CImplementation::AcceptLoop() {
  while (!m_bStopping) {
    if (!soap_valid_socket(soap_accept(m_pMaster))) continue;
    struct soap* pConnection = soap_copy(m_pMaster);
    m_pMaster->socket = SOAP_INVALID_SOCKET;
    if (pConnection == nullptr) continue;
    std::lock_guard<std::mutex> guard(m_connectionsLock);
    // Connections that ended give back their threads.
    for (auto it = m_connections.begin(); it != m_connections.end();) {
      if (it->bDone) {
        it->worker.join();
        it = m_connections.erase(it);
      } else {
        ++it;
      }
    }
    Connection& connection = m_connections.emplace_back();
    connection.hSocket = pConnection->socket;
    connection.worker = std::thread([this, pConnection, &connection] {
      Serve(pConnection, connection);
      connection.bDone = true;
    });
  }
}

void CVirtualOnvifDevice::CImplementation::Serve(struct soap* pSoap, Connection& connection) {
  CurrentRequest current;
  current.pDevice = this;
  current.pfnReceive = pSoap->frecv;
  pSoap->user = &current;
  pSoap->frecv = &ReceiveAndKeep;
  pSoap->fmimewriteopen = &OpenAttachment;
  pSoap->fmimewrite = &WriteAttachment;
  pSoap->fmimewriteclose = &CloseAttachment;
  current.phSocket = &connection.hSocket;
  current.pfnCloseSocket = pSoap->fclosesocket;
  pSoap->fclosesocket = &CImplementation::CloseSocket;
  pSoap->keep_alive = pSoap->max_keep_alive + 1;
  do {
    if (pSoap->keep_alive > 0 && pSoap->max_keep_alive > 0) --pSoap->keep_alive;
    current.strRaw.clear();
    current.pFirmware.reset();
    current.attachments = 0;
    if (soap_begin_serve(pSoap)) {
      if (pSoap->error >= SOAP_STOP) continue;
      break;
    }
    HandleRequest(pSoap);
    soap_destroy(pSoap);
    soap_end(pSoap);
  } while (pSoap->keep_alive && !m_bStopping);
  soap_destroy(pSoap);
  soap_end(pSoap);
  // The socket is closed here at the latest, through CloseSocket, while current still stands.
  soap_free(pSoap);
}

int CVirtualOnvifDevice::CImplementation::CloseSocket(struct soap* pSoap, SOAP_SOCKET hSocket) {
  CurrentRequest& current = Current(pSoap);
  {
    std::lock_guard<std::mutex> guard(current.pDevice->m_connectionsLock);
    if (*current.phSocket == hSocket) *current.phSocket = -1;
  }
  return current.pfnCloseSocket(pSoap, hSocket);
}

int CVirtualOnvifDevice::CImplementation::EndReceive(struct soap* pSoap) {
  CurrentRequest& current = Current(pSoap);
  CImplementation& device = *current.pDevice;
  if (current.pfnEndReceive != nullptr) {
    if (int nError = current.pfnEndReceive(pSoap)) return nError;
  }
  std::lock_guard<std::mutex> guard(device.m_lock);
  tagOnvifRequest& stRequest = *current.pRequest;
  stRequest.strRaw = current.strRaw;
  if (pSoap->userid != nullptr && pSoap->passwd != nullptr) stRequest.bHttpBasic = true;
  if (pSoap->authrealm != nullptr && pSoap->userid != nullptr &&
      std::strcmp(pSoap->authrealm, kRealm) == 0) {
    for (const auto& [strUser, strPassword] : device.m_stSettings.vecUsers) {
      if (strUser == pSoap->userid && http_da_verify_post(pSoap, strPassword.c_str()) == SOAP_OK) {
        stRequest.bHttpDigest = true;
      }
    }
  }
  if (!device.m_bRequireHttpDigest || stRequest.bHttpDigest) return SOAP_OK;
  pSoap->authrealm = kRealm;
  return 401;
}

bool CVirtualOnvifDevice::CImplementation::CheckUsernameToken(struct soap* pSoap,
                                                              tagOnvifRequest& stRequest) {
  _wsse__UsernameToken* pToken = soap_wsse_UsernameToken(pSoap, nullptr);
  if (pToken == nullptr) {
    soap_wsse_fault(pSoap, wsse__FailedAuthentication, "Username authentication required");
    return false;
  }
  if (pToken->Username != nullptr) stRequest.strUser = pToken->Username;
  if (pToken->Nonce != nullptr && pToken->Nonce->__item != nullptr) {
    stRequest.strNonce = pToken->Nonce->__item;
  }
  if (pToken->wsu__Created != nullptr) stRequest.strCreated = pToken->wsu__Created;
  if (pToken->Password != nullptr && pToken->Password->Type != nullptr) {
    stRequest.strPasswordType = pToken->Password->Type;
  }
  std::string strPassword;
  bool bKnownUser = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& [strUser, strUserPassword] : m_stSettings.vecUsers) {
      if (strUser == stRequest.strUser) {
        strPassword = strUserPassword;
        bKnownUser = true;
      }
    }
  }
  // A token timed by the device's clock where that clock is not the host's; any other is left to
  // gSOAP's plugin, which times it by the host's clock, unless the device takes its own clock only.
  bool bOwnClockOnly = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    bOwnClockOnly = m_stSettings.stClock.bTokensByThisClockOnly;
  }
  stRequest.bTokenValid = bKnownUser && CheckTokenOnDeviceClock(pSoap, *pToken, strPassword);
  if (bKnownUser && !stRequest.bTokenValid && !bOwnClockOnly) {
    stRequest.bTokenValid = soap_wsse_verify_Password(pSoap, strPassword.c_str()) == SOAP_OK;
  }
  if (!stRequest.bTokenValid && pSoap->error == SOAP_OK) {
    soap_wsse_fault(pSoap, wsse__FailedAuthentication, nullptr);
  }
  // The answer carries no security header of its own.
  soap_wsse_delete_Security(pSoap);
  return stRequest.bTokenValid;
}

bool CVirtualOnvifDevice::CImplementation::CheckTokenOnDeviceClock(
    struct soap* pSoap, const _wsse__UsernameToken& stToken, const std::string& strPassword) {
  if (stToken.wsu__Created == nullptr || stToken.Nonce == nullptr ||
      stToken.Nonce->__item == nullptr || stToken.Password == nullptr ||
      stToken.Password->__item == nullptr || stToken.Password->Type == nullptr ||
      std::strstr(stToken.Password->Type, "#PasswordDigest") == nullptr) {
    return false;
  }
  time_t created = 0;
  if (soap_s2dateTime(pSoap, stToken.wsu__Created, &created) != SOAP_OK) {
    pSoap->error = SOAP_OK;
    return false;
  }
  std::optional<time_t> deviceNow;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stSettings.stClock.utc.has_value()) deviceNow = UtcSeconds(*m_stSettings.stClock.utc);
  }
  // The windows of gSOAP's own check: at most 300 s ahead of the clock, at most 540 s behind it.
  // The device's clock stands at the time its settings name, so that what a test sets is what
  // GetSystemDateAndTime answers.
  constexpr time_t kAheadSeconds = 300;
  constexpr time_t kBehindSeconds = 540;
  const auto Within = [&](time_t now) {
    return created <= now + kAheadSeconds && created + kBehindSeconds > now;
  };
  if (!deviceNow.has_value() || !Within(*deviceNow)) return false;
  // Where both clocks take the token, gSOAP's plugin checks it (by the host's), unless the device
  // times tokens by its own alone.
  bool bOwnClockOnly = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    bOwnClockOnly = m_stSettings.stClock.bTokensByThisClockOnly;
  }
  if (!bOwnClockOnly && Within(std::time(nullptr))) return false;
  int nonceBytes = 0;
  const char* pNonce = soap_base642s(pSoap, stToken.Nonce->__item, nullptr, 0, &nonceBytes);
  int digestBytes = 0;
  const char* pDigest = soap_base642s(pSoap, stToken.Password->__item, nullptr, 0, &digestBytes);
  pSoap->error = SOAP_OK;
  if (pNonce == nullptr || pDigest == nullptr || nonceBytes < 0) return false;
  // PasswordDigest = SHA-1 of the nonce's bytes, the Created text and the password.
  std::string strDigested(pNonce, static_cast<std::size_t>(nonceBytes));
  strDigested += stToken.wsu__Created;
  strDigested += strPassword;
  unsigned char expected[EVP_MAX_MD_SIZE];
  unsigned int expectedBytes = 0;
  if (EVP_Digest(strDigested.data(), strDigested.size(), expected, &expectedBytes, EVP_sha1(),
                 nullptr) != 1 ||
      static_cast<unsigned int>(digestBytes) != expectedBytes ||
      std::memcmp(expected, pDigest, expectedBytes) != 0) {
    return false;
  }
  std::lock_guard<std::mutex> guard(m_lock);
  return m_setDeviceClockTokens.insert(std::string(stToken.Nonce->__item) + " " +
                                       stToken.wsu__Created)
      .second;
}

int CVirtualOnvifDevice::CImplementation::ScriptedAnswer(struct soap* pSoap,
                                                         const std::string& strAsked) {
  // A copy: the record the name may come from can be cleared by a test while this waits.
  const std::string strOperation = strAsked;
  std::string strRaw;
  {
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_strStalledOperation.empty() && m_strStalledOperation == strOperation) {
      lock.unlock();
      return SendStalledAnswer(pSoap, strOperation);
    }
    if (!m_strTrickledOperation.empty() && m_strTrickledOperation == strOperation) {
      lock.unlock();
      return SendTrickledAnswer(pSoap, strOperation);
    }
    auto failure = m_mapFailures.find(strOperation);
    if (failure != m_mapFailures.end() && failure->second > 0) {
      --failure->second;
      return soap_sender_fault(pSoap, "A scripted fault", nullptr);
    }
    auto raw = m_mapRawAnswers.find(strOperation);
    if (raw == m_mapRawAnswers.end()) return SOAP_OK;
    strRaw = raw->second;
  }
  return SendRawAnswer(pSoap, strRaw);
}

namespace {

void SendAll(struct soap* pSoap, const std::string& strBytes) {
  std::size_t sent = 0;
  while (sent < strBytes.size()) {
    const ssize_t nSent =
        send(pSoap->socket, strBytes.data() + sent, strBytes.size() - sent, MSG_NOSIGNAL);
    if (nSent <= 0) break;
    sent += static_cast<std::size_t>(nSent);
  }
}

std::string AnswerHead(const std::string& strStatus, std::size_t bodyBytes) {
  return "HTTP/1.1 " + strStatus +
         "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(bodyBytes) + "\r\nConnection: close\r\n\r\n";
}

// The refusal of a bad token as cameras send it.
const char kNotAuthorizedFault[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:ter=\"http://www.onvif.org/ver10/error\"><env:Body><env:Fault>"
    "<env:Code><env:Value>env:Sender</env:Value><env:Subcode><env:Value>ter:NotAuthorized"
    "</env:Value></env:Subcode></env:Code><env:Reason><env:Text xml:lang=\"en\">Sender not "
    "Authorized</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>";

std::string StatusLine(int nStatus) {
  switch (nStatus) {
    case 400: return "400 Bad Request";
    case 401: return "401 Unauthorized";
    default: return std::to_string(nStatus) + " Internal Server Error";
  }
}

}  // namespace

int SendRawAnswer(struct soap* pSoap, const std::string& strRaw, const std::string& strStatus) {
  SendAll(pSoap, AnswerHead(strStatus, strRaw.size()) + strRaw);
  pSoap->keep_alive = 0;
  return SOAP_STOP;
}

int CVirtualOnvifDevice::CImplementation::SendStalledAnswer(struct soap* pSoap,
                                                            const std::string& strOperation) {
  // A whole envelope is announced; its first half leaves, then the device falls silent.
  const std::string strBody =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\""
      "http://www.w3.org/2003/05/soap-envelope\"><SOAP-ENV:Body>" +
      std::string(512, ' ') + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  SendAll(pSoap, AnswerHead("200 OK", strBody.size()) + strBody.substr(0, strBody.size() / 2));
  std::unique_lock<std::mutex> lock(m_lock);
  m_released.wait(lock, [&] { return m_bStopping || m_strStalledOperation != strOperation; });
  pSoap->keep_alive = 0;
  return SOAP_STOP;
}

int CVirtualOnvifDevice::CImplementation::SendTrickledAnswer(struct soap* pSoap,
                                                             const std::string& strOperation) {
  const std::string strBody =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\""
      "http://www.w3.org/2003/05/soap-envelope\"><SOAP-ENV:Body>" +
      std::string(4096, ' ') + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  SendAll(pSoap, AnswerHead("200 OK", strBody.size()));
  std::unique_lock<std::mutex> lock(m_lock);
  const auto Lifted = [&] { return m_bStopping || m_strTrickledOperation != strOperation; };
  for (int i = 0; i < m_nTrickleBytes && i < static_cast<int>(strBody.size()); ++i) {
    if (m_released.wait_for(lock, m_trickleStep, Lifted)) break;
    lock.unlock();
    const bool bSent = send(pSoap->socket, strBody.data() + i, 1, MSG_NOSIGNAL) == 1;
    lock.lock();
    if (!bSent) break;
    ++m_trickledBytes;
  }
  m_released.wait(lock, Lifted);
  pSoap->keep_alive = 0;
  return SOAP_STOP;
}

int AnswerWithoutContent(struct soap* pSoap, const std::string& strAnswerElement,
                         const std::string& strNamespace) {
  const std::string::size_type colon = strAnswerElement.find(':');
  const std::string strPrefix = strAnswerElement.substr(0, colon);
  return SendRawAnswer(
      pSoap, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:" +
                 strPrefix + "=\"" + strNamespace + "\"><SOAP-ENV:Body><" + strAnswerElement +
                 "/></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

void CVirtualOnvifDevice::CImplementation::HandleRequest(struct soap* pSoap) {
  CurrentRequest& current = Current(pSoap);
  tagOnvifRequest stChecked;
  soap_peek_element(pSoap);
  stChecked.strOperation = LocalName(pSoap->tag);
  // Without a token an operation served without login is answered; a token that comes with it
  // is checked as any other.
  const bool bTokenAccepted = (IsServedWithoutLogin(stChecked.strOperation) &&
                               soap_wsse_UsernameToken(pSoap, nullptr) == nullptr) ||
                              CheckUsernameToken(pSoap, stChecked);
  // Kept before the answer leaves, so that a client that has its answer finds the record.
  tagOnvifRequest* pRequest = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pRequest = &m_requests.emplace_back(std::move(stChecked));
  }
  if (!bTokenAccepted) {
    int nStatus = 0;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      nStatus = m_nBadTokenStatus;
    }
    if (nStatus != 0) {
      SendRawAnswer(pSoap, kNotAuthorizedFault, StatusLine(nStatus));
    } else {
      soap_send_fault(pSoap);
    }
    return;
  }
  {
    const std::string strOperation = pRequest->strOperation;
    std::unique_lock<std::mutex> lock(m_lock);
    m_released.wait(lock, [&] { return m_bStopping || m_strHeldOperation != strOperation; });
  }
  current.pRequest = pRequest;
  current.pfnEndReceive = pSoap->fpreparefinalrecv;
  pSoap->fpreparefinalrecv = &CImplementation::EndReceive;
  CDeviceService device(pSoap);
  CMediaService media(pSoap);
  CPTZService ptz(pSoap);
  CImagingService imaging(pSoap);
  // The next service looks at the request only while its body is unread: an operation that a
  // service knows but the device does not serve has been read, and is answered with the fault at
  // once instead of the next service waiting for a body that never comes.
  int nError = device.dispatch(pSoap);
  if (nError == SOAP_NO_METHOD && pSoap->peeked) nError = media.dispatch(pSoap);
  if (nError == SOAP_NO_METHOD && pSoap->peeked) nError = ptz.dispatch(pSoap);
  if (nError == SOAP_NO_METHOD && pSoap->peeked) nError = imaging.dispatch(pSoap);
  if (nError != SOAP_OK && pSoap->error != SOAP_OK && pSoap->error < SOAP_STOP) {
    soap_send_fault(pSoap);
  }
  pSoap->fpreparefinalrecv = current.pfnEndReceive;
  current.pRequest = nullptr;
}

CVirtualOnvifDevice::CVirtualOnvifDevice(const tagOnvifDeviceSettings& stSettings)
    : m_pImplementation(std::make_unique<CImplementation>(stSettings)) {}

CVirtualOnvifDevice::~CVirtualOnvifDevice() { Stop(); }

int CVirtualOnvifDevice::Start(const std::string& strAddress) {
  return m_pImplementation->Start(strAddress);
}
void CVirtualOnvifDevice::Stop() { m_pImplementation->Stop(); }
uint16_t CVirtualOnvifDevice::Port() const { return m_pImplementation->Port(); }

std::string CVirtualOnvifDevice::DeviceServiceUrl() const {
  return m_pImplementation->ServiceUrl("device_service");
}

std::string CVirtualOnvifDevice::ServiceUrl(const std::string& strName) const {
  return m_pImplementation->ServiceUrl(strName);
}

void CVirtualOnvifDevice::FailGetProfiles(int nCount) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_nFailGetProfiles = nCount;
}

void CVirtualOnvifDevice::RefuseStreamProtocol(const std::string& strProtocol) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_strRefusedProtocol = strProtocol;
}

void CVirtualOnvifDevice::SetCapabilityAddress(const std::string& strService,
                                               std::optional<std::string> address) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_mapCapabilityAddresses[strService] = std::move(address);
}

void CVirtualOnvifDevice::ClearCapabilityAddresses() {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_mapCapabilityAddresses.clear();
}

void CVirtualOnvifDevice::HoldAnswers(const std::string& strOperation) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_strHeldOperation = strOperation;
}

void CVirtualOnvifDevice::ReleaseAnswers() {
  {
    std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
    m_pImplementation->m_strHeldOperation.clear();
    m_pImplementation->m_strStalledOperation.clear();
    m_pImplementation->m_strTrickledOperation.clear();
  }
  m_pImplementation->m_released.notify_all();
}

void CVirtualOnvifDevice::StallAnswers(const std::string& strOperation) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_strStalledOperation = strOperation;
}

void CVirtualOnvifDevice::TrickleAnswers(const std::string& strOperation, int nBytes,
                                         std::chrono::milliseconds step) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_strTrickledOperation = strOperation;
  m_pImplementation->m_nTrickleBytes = nBytes;
  m_pImplementation->m_trickleStep = step;
}

std::size_t CVirtualOnvifDevice::TrickledBytes() const {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  return m_pImplementation->m_trickledBytes;
}

void CVirtualOnvifDevice::RefuseBadTokenWith(int nHttpStatus) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_nBadTokenStatus = nHttpStatus;
}

void CVirtualOnvifDevice::RequireHttpDigest(bool bRequired) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_bRequireHttpDigest = bRequired;
}

void CVirtualOnvifDevice::SetProfiles(const std::vector<tagOnvifProfile>& vecProfiles) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_stSettings.vecProfiles = vecProfiles;
}

void CVirtualOnvifDevice::SetStreamUri(const std::string& strToken, const std::string& strUri) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_stSettings.mapStreamUris[strToken] = strUri;
}

void CVirtualOnvifDevice::SetDefaultStreamUri(const std::string& strUri) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_stSettings.strStreamUri = strUri;
}

void CVirtualOnvifDevice::FailOperation(const std::string& strOperation, int nCount) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_mapFailures[strOperation] = nCount;
}

void CVirtualOnvifDevice::AnswerRaw(const std::string& strOperation,
                                    const std::string& strEnvelope) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  if (strEnvelope.empty()) {
    m_pImplementation->m_mapRawAnswers.erase(strOperation);
  } else {
    m_pImplementation->m_mapRawAnswers[strOperation] = strEnvelope;
  }
}

tagOnvifDeviceSettings CVirtualOnvifDevice::Settings() const {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  return m_pImplementation->m_stSettings;
}

void CVirtualOnvifDevice::ChangeSettings(
    const std::function<void(tagOnvifDeviceSettings&)>& change) {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  change(m_pImplementation->m_stSettings);
}

std::vector<tagOnvifRequest> CVirtualOnvifDevice::Requests() const {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  return {m_pImplementation->m_requests.begin(), m_pImplementation->m_requests.end()};
}

std::vector<std::string> CVirtualOnvifDevice::Operations() const {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  std::vector<std::string> vecOperations;
  for (const tagOnvifRequest& stRequest : m_pImplementation->m_requests) {
    vecOperations.push_back(stRequest.strOperation);
  }
  return vecOperations;
}

std::size_t CVirtualOnvifDevice::CountOf(const std::string& strOperation) const {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  std::size_t count = 0;
  for (const tagOnvifRequest& stRequest : m_pImplementation->m_requests) {
    if (stRequest.strOperation == strOperation) ++count;
  }
  return count;
}

void CVirtualOnvifDevice::ClearRequests() {
  std::lock_guard<std::mutex> guard(m_pImplementation->m_lock);
  m_pImplementation->m_requests.clear();
}

}  // namespace DeviceSim
