#pragma once

// The library's fields beside every SOAP context it makes (gSOAP plugin data: struct soap stays as
// the runtime was built), and what the library changes in the SOAP stack through the context's
// callbacks:
// - Requests. Each request begins with empty nonce and created texts (gSOAP's request-start
//   callback). A context whose security switch is on then gets a fresh SOAP header holding the
//   session's security record; the record's writer (WriteSecurityHeader) makes the nonce and the
//   time when they are empty and writes the UsernameToken, so that both passes gSOAP makes over one
//   request (counting the length, then sending) write the same nonce, time and digest, and the
//   next request new ones.
// - UDP, for WS-Discovery only. Opening a soap.udp:// endpoint makes the connection socket and,
// when
//   the multicast time-to-live is set, a socket bound to the chosen local address with port 0 (the
//   bound socket, closed with the context). In a probe mode the datagram goes out on the bound
//   socket after the multicast group 239.255.255.250 is joined on every local address (waiting
//   100 ms after the last), and is received there: a multicast probe hands every datagram that
//   arrives to the context's datagram sink until one receive time-out passes without any and then
//   reports the end of input; a directed probe gives its answer to gSOAP to parse.
// TCP exchanges are gSOAP's own. A context is used by one thread at a time.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>

#include "SecurityToken.h"

struct soap;
struct soap_plugin;
struct OnvifHeaderRecord;

namespace SoapStack {

enum eProbeMode {
  PROBE_MODE_NONE = 0,       // an ordinary exchange
  PROBE_MODE_MULTICAST = 1,  // a multicast discovery probe: answers go to the datagram sink
  PROBE_MODE_DIRECTED = 2,   // a directed discovery probe: the answer is parsed by gSOAP
};

// Receives one datagram of a multicast probe on the probing thread: the sender's address (dotted),
// its port and the bytes (not terminated), valid during the call.
using DatagramSink = void (*)(const char* pszSender, uint16_t wPort, const char* pData,
                              std::size_t length, void* pUser);

// Where a context takes its nonce bytes and its time from; tests give their own.
using NonceSource = bool (*)(uint8_t (&abyNonce)[kNonceBytes], void* pUser);
using Clock = std::time_t (*)(void* pUser);

class CContextPlugin {
 public:
  static const char kId[];

  // Registers the plugin on a context (after soap_new or soap_init). SOAP_OK or a gSOAP error.
  static int Register(struct soap* pSoap);
  // The fields of a context, or null when the plugin is not registered on it.
  static CContextPlugin* Of(struct soap* pSoap);

  // The writer that a security record names: the UsernameToken of the request under way, from the
  // context's nonce and created texts (made here when empty). A gSOAP result code.
  static int WriteSecurityHeader(struct soap* pSoap, const OnvifHeaderRecord* pRecord);

  // Switch on with the record (it outlives the context): every request carries its header. With
  // bHeader false the record only lends its login to an HTTP Digest retry and requests carry no
  // header (a device's clock is read so, before any token can be made by it).
  void SetSecurity(const OnvifHeaderRecord* pRecord, bool bHeader = true);
  int SecuritySwitch() const { return m_nSecuritySwitch; }
  const OnvifHeaderRecord* Record() const { return m_pRecord; }

  // A probe context: the mode, the local address to bind and send from (network order; 0 any) and,
  // for the multicast mode, the sink of the answers.
  void SetProbe(eProbeMode eMode, uint32_t dwLocalAddress, DatagramSink pfnSink, void* pSinkUser);
  eProbeMode ProbeMode() const { return m_eProbeMode; }
  // The bound socket of a probe context, -1 before the first exchange.
  int BoundSocket() const { return m_hBoundSocket; }

  void SetTokenSources(NonceSource pfnNonce, Clock pfnClock, void* pUser);
  // Seconds added to the clock's time when a token's Created is stamped: the device's clock less
  // the PC's, so that a device whose clock is off takes the token.
  void SetClockOffset(std::time_t tOffset) { m_tClockOffset = tOffset; }
  std::time_t ClockOffset() const { return m_tClockOffset; }
  // Asked when a request with the security header failed: whether the device's clock moved since
  // its offset was read (another client set it, or it reached its time server), in which case the
  // check has set the context's new offset and the request is worth sending once more.
  using ClockCheck = bool (*)(struct soap* pRefused, void* pOwner);
  void SetClockCheck(ClockCheck pfnCheck, void* pOwner) {
    m_pfnClockCheck = pfnCheck;
    m_pClockOwner = pOwner;
  }
  bool ClockMoved(struct soap* pRefused) {
    return m_nSecuritySwitch != 0 && m_pfnClockCheck != nullptr &&
           m_pfnClockCheck(pRefused, m_pClockOwner);
  }

  // Whether the answer under way ended at its deadline (bytes came too slowly, or stopped): gSOAP
  // may report such an answer as the HTTP status of its header rather than as a time-out.
  bool AnswerTimedOut() const { return m_bAnswerTimedOut; }

  // The texts of the request under way; the nonce is empty (0 bytes) until the header is written.
  const uint8_t* Nonce() const { return m_abyNonce; }
  std::size_t NonceLength() const { return m_nonceLength; }
  const char* Created() const { return m_acCreated; }

  ~CContextPlugin();
  CContextPlugin(const CContextPlugin&) = delete;
  CContextPlugin& operator=(const CContextPlugin&) = delete;

 private:
  CContextPlugin() = default;

  static int Create(struct soap* pSoap, struct soap_plugin* pPlugin, void* pArgument);
  static int Copy(struct soap* pSoap, struct soap_plugin* pTo, struct soap_plugin* pFrom);
  static void Delete(struct soap* pSoap, struct soap_plugin* pPlugin);

  static int BeginRequest(struct soap* pSoap);
  // The start of an answer (gSOAP's receive-start callback): its deadline, one receive time-out
  // from now.
  static int BeginAnswer(struct soap* pSoap);
  static int OpenUdp(struct soap* pSoap, const char* pszEndpoint, const char* pszHost, int nPort);
  static int SendUdp(struct soap* pSoap, const char* pData, std::size_t length);
  static std::size_t ReceiveUdp(struct soap* pSoap, char* pBuffer, std::size_t capacity);

  // The connection socket's hooks that gSOAP calls; each hands TCP to the callback it replaced.
  static int OpenHook(struct soap* pSoap, const char* pszEndpoint, const char* pszHost, int nPort);
  static int SendHook(struct soap* pSoap, const char* pData, std::size_t length);
  static std::size_t ReceiveHook(struct soap* pSoap, char* pBuffer, std::size_t capacity);

  bool MakeTokenTexts();
  void CloseBoundSocket();

  int m_nSecuritySwitch = 0;
  eProbeMode m_eProbeMode = PROBE_MODE_NONE;
  uint8_t m_abyNonce[kNonceBytes] = {};
  std::size_t m_nonceLength = 0;
  char m_acCreated[kCreatedCapacity] = {};
  const OnvifHeaderRecord* m_pRecord = nullptr;

  uint32_t m_dwLocalAddress = 0;
  int m_hBoundSocket = -1;
  DatagramSink m_pfnSink = nullptr;
  void* m_pSinkUser = nullptr;

  NonceSource m_pfnNonce = nullptr;
  Clock m_pfnClock = nullptr;
  void* m_pTokenUser = nullptr;
  std::time_t m_tClockOffset = 0;
  ClockCheck m_pfnClockCheck = nullptr;
  void* m_pClockOwner = nullptr;

  // When the answer under way must have arrived whole: gSOAP's receive time-out bounds each wait
  // for bytes, so a device that sends a byte now and then and stops would hold a request for up
  // to twice its time-out; each wait here ends at this deadline instead. Absent with no time-out.
  std::optional<std::chrono::steady_clock::time_point> m_answerDeadline;
  bool m_bAnswerTimedOut = false;

  // The callbacks this plugin replaced.
  int (*m_pfnBeginRequest)(struct soap*) = nullptr;
  int (*m_pfnBeginAnswer)(struct soap*) = nullptr;
  int (*m_pfnOpen)(struct soap*, const char*, const char*, int) = nullptr;
  int (*m_pfnSend)(struct soap*, const char*, std::size_t) = nullptr;
  std::size_t (*m_pfnReceive)(struct soap*, char*, std::size_t) = nullptr;
};

// Gives the request under way a fresh SOAP header that holds the record (RequestHeaders.cpp, beside
// the generated types). SOAP_OK, or SOAP_EOM.
int AttachHeaderRecord(struct soap* pSoap, const OnvifHeaderRecord* pRecord);

}  // namespace SoapStack
