#pragma once

// The inside of the virtual ONVIF device, shared by its frame (CVirtualOnvifDevice.cpp) and its
// services (one file each): the state and faults under one lock, the record of the request being
// answered, and the step every service operation begins with (BeginRequest).

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CVirtualOnvifDevice.h"
#include "stdsoap2.h"

struct _wsse__UsernameToken;

namespace DeviceSim {

// What the device keeps of a firmware image while it arrives (gSOAP streams MIME attachments to
// the device's callbacks, so the image is never held whole): its size, a running SHA-256, its
// first bytes, and the MIME part's content id and type.
class CFirmwareSink {
 public:
  CFirmwareSink(const char* pszId, const char* pszType);
  ~CFirmwareSink();
  CFirmwareSink(const CFirmwareSink&) = delete;
  CFirmwareSink& operator=(const CFirmwareSink&) = delete;
  void Add(const char* pData, std::size_t length);
  // The image as the device state keeps it (the hash is final after this).
  tagOnvifFirmware Finish(std::size_t attachments);

 private:
  void* m_pDigest;  // an OpenSSL EVP_MD_CTX
  tagOnvifFirmware m_stFirmware;
};

class CVirtualOnvifDevice::CImplementation {
 public:
  explicit CImplementation(const tagOnvifDeviceSettings& stSettings) : m_stSettings(stSettings) {}

  int Start(const std::string& strAddress);
  void Stop();
  uint16_t Port() const { return m_wPort; }
  std::string ServiceUrl(const std::string& strName) const {
    return "http://" + m_strAddress + ":" + std::to_string(m_wPort) + "/onvif/" + strName;
  }

  // What the request being answered meets before its operation runs: a scripted fault (a gSOAP
  // fault code), a scripted raw answer (written, then SOAP_STOP), or SOAP_OK.
  int ScriptedAnswer(struct soap* pSoap, const std::string& strOperation);
  // The header and half the body of an answer, then silence until the stall is lifted: SOAP_STOP.
  int SendStalledAnswer(struct soap* pSoap, const std::string& strOperation);
  // The header, then the body a byte at a time as TrickleAnswers says, then silence: SOAP_STOP.
  int SendTrickledAnswer(struct soap* pSoap, const std::string& strOperation);

  // Shared by the connection threads and the test: settings, faults and the record.
  mutable std::mutex m_lock;
  tagOnvifDeviceSettings m_stSettings;
  int m_nFailGetProfiles = 0;
  std::map<std::string, int> m_mapFailures;
  std::map<std::string, std::string> m_mapRawAnswers;
  std::string m_strRefusedProtocol;
  std::map<std::string, std::optional<std::string>> m_mapCapabilityAddresses;
  std::string m_strHeldOperation;
  std::condition_variable m_released;
  bool m_bRequireHttpDigest = false;
  // ONVIF's refusal of a bad token: HTTP 400 with env:Sender / ter:NotAuthorized.
  int m_nBadTokenStatus = 400;
  std::string m_strStalledOperation;
  std::string m_strTrickledOperation;
  int m_nTrickleBytes = 0;
  std::chrono::milliseconds m_trickleStep{1000};
  std::size_t m_trickledBytes = 0;
  // A deque keeps the records where they are while later ones are added: a request's record is
  // kept before its answer leaves and completed in place.
  std::deque<tagOnvifRequest> m_requests;

 private:
  struct Connection {
    std::thread worker;
    std::atomic<bool> bDone{false};
    // The connection's socket until it is closed (cleared under m_connectionsLock as it closes),
    // so that Stop can wake a connection that waits for a request and never touches a socket
    // number that has been handed out again.
    int hSocket = -1;
  };

  void AcceptLoop();
  void Serve(struct soap* pSoap, Connection& connection);
  // gSOAP's close of a connection's socket, which first clears the connection's record of it.
  static int CloseSocket(struct soap* pSoap, SOAP_SOCKET hSocket);
  // Checks the request's credentials and answers the operation. The request's record is filled
  // on the way and kept at the end.
  void HandleRequest(struct soap* pSoap);
  // The HTTP credentials of a request whose body has been read (gSOAP's end-of-receive
  // callback: an HTTP Digest response may cover the body). SOAP_OK, or 401 when Digest
  // credentials are required and do not match. It also keeps the request's raw bytes.
  static int EndReceive(struct soap* pSoap);
  bool CheckUsernameToken(struct soap* pSoap, tagOnvifRequest& stRequest);
  // A token made against the device's own clock (the UTC time of its settings), which a client
  // learns from GetSystemDateAndTime: its digest is checked here, and each is taken once.
  bool CheckTokenOnDeviceClock(struct soap* pSoap, const ::_wsse__UsernameToken& stToken,
                               const std::string& strPassword);

  // The tokens taken on the device's clock (nonce and creation time), against replays.
  std::set<std::string> m_setDeviceClockTokens;

  struct soap* m_pMaster = nullptr;
  std::string m_strAddress;
  uint16_t m_wPort = 0;
  std::thread m_acceptThread;
  std::atomic<bool> m_bStopping{false};
  std::mutex m_connectionsLock;
  std::list<Connection> m_connections;
};

// What the device keeps of a connection (its context's user data): the request being answered,
// the bytes of that request as they arrive, and the firmware attachment being received.
struct CurrentRequest {
  CVirtualOnvifDevice::CImplementation* pDevice = nullptr;
  tagOnvifRequest* pRequest = nullptr;  // null between requests
  int (*pfnEndReceive)(struct soap*) = nullptr;  // gSOAP's end-of-receive callback
  std::size_t (*pfnReceive)(struct soap*, char*, std::size_t) = nullptr;  // gSOAP's receive
  std::string strRaw;
  std::unique_ptr<CFirmwareSink> pFirmware;  // made by the first attachment of a request
  std::size_t attachments = 0;               // MIME parts of the request
  int* phSocket = nullptr;                   // the connection's record of its socket
  int (*pfnCloseSocket)(struct soap*, SOAP_SOCKET) = nullptr;  // gSOAP's close
};

inline CurrentRequest& Current(struct soap* pSoap) {
  return *static_cast<CurrentRequest*>(pSoap->user);
}

// Writes an HTTP answer (200 unless told) with these bytes as its body and closes the connection:
// SOAP_STOP.
int SendRawAnswer(struct soap* pSoap, const std::string& strRaw,
                  const std::string& strStatus = "200 OK");
// An answer whose element (prefix:name in the namespace) is empty: what the generated server side
// cannot send when the schema makes the element's content required (it writes an empty child),
// for a device that leaves that content out. SOAP_STOP.
int AnswerWithoutContent(struct soap* pSoap, const std::string& strAnswerElement,
                         const std::string& strNamespace);

// An XML text flattened as tagOnvifRequest::vecFields describes, below its root element.
std::vector<std::pair<std::string, std::string>> FlattenXml(const std::string& strXml);

// A decoded request written out again, as XML text, by a context of its own.
template <typename TRequest>
std::string WriteAgain(const TRequest& stRequest) {
  struct soap* pSoap = soap_new1(SOAP_C_UTFSTRING | SOAP_XML_NOTYPE);
  std::ostringstream stream;
  pSoap->os = &stream;
  if (soap_begin_send(pSoap) == SOAP_OK) {
    stRequest.soap_serialize(pSoap);
    stRequest.soap_put(pSoap, nullptr, nullptr);
    soap_end_send(pSoap);
  }
  soap_destroy(pSoap);
  soap_end(pSoap);
  soap_free(pSoap);
  return stream.str();
}

// The first step of every service operation: the request's body goes into its record as gSOAP
// decoded it, then the scripted answers come. SOAP_OK to go on, else the operation's result.
template <typename TRequest>
int BeginRequest(struct soap* pSoap, const TRequest* pRequest) {
  CurrentRequest& current = Current(pSoap);
  std::vector<std::pair<std::string, std::string>> vecFields;
  if (pRequest != nullptr) vecFields = FlattenXml(WriteAgain(*pRequest));
  {
    std::lock_guard<std::mutex> guard(current.pDevice->m_lock);
    current.pRequest->vecFields = std::move(vecFields);
  }
  return current.pDevice->ScriptedAnswer(pSoap, current.pRequest->strOperation);
}

// The device's state, locked for one operation.
class CLockedSettings {
 public:
  explicit CLockedSettings(struct soap* pSoap)
      : m_guard(Current(pSoap).pDevice->m_lock), m_stSettings(Current(pSoap).pDevice->m_stSettings) {}
  tagOnvifDeviceSettings& operator*() { return m_stSettings; }
  tagOnvifDeviceSettings* operator->() { return &m_stSettings; }

 private:
  std::lock_guard<std::mutex> m_guard;
  tagOnvifDeviceSettings& m_stSettings;
};

}  // namespace DeviceSim
