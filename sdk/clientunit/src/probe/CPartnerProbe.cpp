/*
 * Finds devices on the local network with UDP datagrams and reads or writes their settings.
 * Callers send under m_cRequestLock, while the receive task runs RunTask, which waits for a
 * datagram and lets Dispatch decode it and pass it to the processor of its command. Discovery
 * replies end in callbacks; a configuration reply is matched by key to a waiter that Call put in
 * m_listWaiters. A multicast and a broadcast probe can be joined through m_pPartner, so a reply
 * received by one can serve the other. Create comes before any request, and Destroy ends both
 * requests and reception.
 */
#include "CPartnerProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "CGuard.h"
#include "CPacketPartnerProbeHeader.h"
#include "CPartnerProbeDatagram.h"
#include "SdkLog.h"
#include "SystemPlatform.h"

namespace ApplicationLayer {

namespace {

using NWPartnerProbe::CPartnerProbeDatagram;

constexpr uint8_t kEveryDevice[CPartnerProbeDatagram::kMacSize] = {0xFF, 0xFF, 0xFF,
                                                                   0xFF, 0xFF, 0xFF};

// A configuration write reply is read for its extended header only.
bool IsWriteReply(uint16_t wCommand) {
  // The main command is the high byte, so 0x1234 has the main command 0x12.
  return (wCommand >> 8) == CPartnerProbeDatagram::kMainWrite;
}

}  // namespace

CPartnerProbe::CPartnerProbe() {
  // A failure is only logged here; Create tests both locks again and refuses to start without
  // them.
  if (m_cRequestLock.create() != 0 || m_cWaiterLock.create() != 0) SDK_LOG_FAILED();
  m_cReceiveSerializer.SetByteOrder(m_eByteOrder);
  m_cReceiveSerializer.SetCountPrefix(0);
  m_cRender.SetFactory(&m_cFactory);
  // The tables are filled once here and emptied only by the destructor, so the receive task
  // reads them without a lock.
  struct tagEntry {
    uint16_t wCommand;
    CommonKit::IFactory<NWCommunicationEngine::IBinaryPacketBase>* pFactory;
    NWCommunicationEngine::IBinaryPacketProcess* pProcess;
  };
  const tagEntry astEntries[] = {
      {CPartnerProbeDatagram::eRequestConfig, &m_cRequestConfigFactory, &m_cRequestConfigProcess},
      {CPartnerProbeDatagram::eReplyConfig, &m_cReplyConfigFactory, &m_cReplyConfigProcess},
      {CPartnerProbeDatagram::eSetConfig, &m_cSetConfigFactory, &m_cSetConfigProcess},
      // Requests and sets of the second-IP probe from other hosts need nothing either.
      {CPartnerProbeDatagram::e2ndIPRequestConfig, &m_c2ndIPRequestFactory,
       &m_cRequestConfigProcess},
      {CPartnerProbeDatagram::e2ndIPReplyConfig, &m_c2ndIPReplyFactory, &m_c2ndIPReplyProcess},
      {CPartnerProbeDatagram::e2ndIPSetConfig, &m_c2ndIPSetFactory, &m_cRequestConfigProcess},
      {CPartnerProbeDatagram::eGetBaseNetConfig, &m_cGetBaseNetFactory, &m_cGetBaseNetProcess},
      {CPartnerProbeDatagram::eGetWlanConnectionConfig, &m_cGetWlanConnectionFactory,
       &m_cGetWlanConnectionProcess},
      {CPartnerProbeDatagram::eGetWlanAPListConfig, &m_cGetWlanAPListFactory,
       &m_cGetWlanAPListProcess},
      {CPartnerProbeDatagram::eSetBaseNetConfig, &m_cSetBaseNetFactory, &m_cSetBaseNetProcess},
      {CPartnerProbeDatagram::eSetWlanConnectionConfig, &m_cSetWlanConnectionFactory,
       &m_cSetWlanConnectionProcess},
      {CPartnerProbeDatagram::eSetWlanAPListConfig, &m_cSetWlanAPListFactory,
       &m_cSetWlanAPListProcess},
  };
  // Factory and processor are registered under the same command because Dispatch uses that one
  // number to create, process and destroy a packet.
  for (const tagEntry& stEntry : astEntries) {
    m_cFactory.Register(stEntry.wCommand, stEntry.pFactory);
    m_cProcessor.Register(stEntry.wCommand, stEntry.pProcess);
  }
}

CPartnerProbe::~CPartnerProbe() {
  // A Create that failed has already released its socket and buffers, so only a started probe
  // needs stopping. The locks go last because Destroy still takes them.
  if (m_bStarted.load()) Destroy();
  m_cRequestLock.destroy();
  m_cWaiterLock.destroy();
}

// The order is kept twice: m_eByteOrder serves encoding and the header, the serializer decodes the
// body. No lock is taken, so call this before Create, while no receive task runs.
void CPartnerProbe::SetByteOrder(CPartnerProbeDatagram::ByteOrder eOrder) {
  m_eByteOrder = eOrder;
  m_cReceiveSerializer.SetByteOrder(eOrder);
}

// The route is copied, and null turns it off. Opening, sending and closing each look at
// m_bUnicastRoute, so it must not change between Create and Destroy; otherwise the socket would be
// closed in a different way from how it was opened.
void CPartnerProbe::SetUnicastRoute(const tagUnicastRoute* pRoute) {
  m_bUnicastRoute = pRoute != nullptr;
  m_stRoute = pRoute != nullptr ? *pRoute : tagUnicastRoute{};
}

// Asks the system for the bound port, which also gives the real number when the socket was bound
// to port 0. The result is 0 when there is no socket or the query fails.
uint16_t CPartnerProbe::GetLocalPort() const {
  if (m_hSocket < 0) return 0;
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
  return ntohs(local.sin_port);
}

// The mode written into the header follows the multicast flag alone; a unicast route changes where
// a datagram goes, not this value.
uint32_t CPartnerProbe::Mode() const {
  return m_bMulticast.load() ? NWPartnerProbe::CPacketPartnerProbeHeader::kModeMulticast
                             : NWPartnerProbe::CPacketPartnerProbeHeader::kModeBroadcast;
}

// A unicast route takes precedence over the multicast flag. pszAddress is used for multicast only.
int CPartnerProbe::OpenSocket(const char* pszAddress) {
  if (m_bUnicastRoute) {
    return m_cFacade.Server(m_stRoute.wLocalPort, System::CSocketFacade::eServerUdp,
                            m_stRoute.dwLocalAddress, m_hSocket) == 0
               ? 0
               : 1;
  }
  if (m_bMulticast.load()) {
    return m_cFacade.Multicast(m_adwLocalAddress, m_dwLocalAddressCount, pszAddress, m_hSocket) == 0
               ? 0
               : 1;
  }
  return m_cFacade.Broadcast(m_hSocket) == 0 ? 0 : 1;
}

void CPartnerProbe::CloseSocket() {
  // The multicast socket leaves its group as it closes.
  if (m_bMulticast.load() && !m_bUnicastRoute) {
    m_cFacade.Close(&m_hSocket, kMulticastGroup);
  } else {
    m_cFacade.Close(&m_hSocket);
  }
}

int CPartnerProbe::Create(const char* pszAddress, DeviceProbeCallBack pfnCallBack,
                          bool bMulticast) {
  tagCallBacks stCallBacks;
  stCallBacks.pfnBasic = pfnCallBack;
  return Create(pszAddress, stCallBacks, bMulticast);
}

// Returns 13 when the probe is already running, 1 when a resource cannot be had, and the task's
// own code when the receive task does not start. Each failure after the socket is open releases
// what was acquired, so Create can be called again.
int CPartnerProbe::Create(const char* pszAddress, const tagCallBacks& stCallBacks,
                          bool bMulticast) {
  if (m_bStarted.load()) return 13;
  if (pszAddress == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_dwLocalAddressCount = 0;
  std::memset(m_adwLocalAddress, 0, sizeof m_adwLocalAddress);
  // Not fatal: with a count of 0, IsOwnAddress matches nothing and the probe still starts.
  if (m_cFacade.GetLocalAddress(m_dwLocalAddressCount, m_adwLocalAddress) != 0) {
    SDK_LOG_FAILED();
    m_dwLocalAddressCount = 0;
  }
  m_bMulticast.store(bMulticast);
  if (OpenSocket(pszAddress) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // It has to be non-blocking, because RunTask reads it until a read fails; a blocking descriptor
  // would hold the receive task there.
  m_hWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_hWake < 0 || m_cSendBuffer.Create(kBufferSize) != 0 ||
      m_cReceiveBuffer.Create(kBufferSize) != 0 || !m_cRequestLock.IsCreated() ||
      !m_cWaiterLock.IsCreated()) {
    SDK_LOG_FAILED();
    if (m_hWake >= 0) close(m_hWake);
    m_hWake = -1;
    m_cSendBuffer.Destroy();
    m_cReceiveBuffer.Destroy();
    CloseSocket();
    return 1;
  }
  // The callbacks and the started flag are set before the task starts: RunTask gives up when the
  // flag is clear, and the first reply may come at once.
  m_pfnCallBack.store(stCallBacks.pfnBasic);
  m_pfnExCallBack.store(stCallBacks.pfnExtended);
  m_pfn2ndIPCallBack.store(stCallBacks.pfn2ndIP);
  m_bStarted.store(true);
  if (int nResult = m_cReceiveTask.Start(this)) {
    m_bStarted.store(false);
    ForgetCallBacks();
    close(m_hWake);
    m_hWake = -1;
    m_cSendBuffer.Destroy();
    m_cReceiveBuffer.Destroy();
    CloseSocket();
    return nResult;
  }
  return 0;
}

void CPartnerProbe::WakeReceiveTask() {
  uint64_t qwOne = 1;
  // The write adds one to the event counter, which makes m_hWake readable and ends the poll in
  // RunTask. EAGAIN means the counter is full, so the descriptor is readable already and nothing
  // is lost.
  if (m_hWake >= 0 && write(m_hWake, &qwOne, sizeof qwOne) < 0 && errno != EAGAIN) {
    SDK_LOG_SYSERR();
  }
}

int CPartnerProbe::Destroy() {
  if (!m_bStarted.load()) {
    SDK_LOG_FAILED();
    return 4;
  }
  // A callback runs on the receive task, and a stop from there would wait for its own thread to
  // end.
  if (m_cReceiveTask.IsCurrentThread()) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The order matters: no request may start once the flag is clear; the waiting ones are woken
  // before anything they use goes; the receive task ends (with any callback under way) before its
  // socket and buffers go, because a socket closed under a waiting thread neither wakes it nor
  // keeps its number from being reused.
  m_bStarted.store(false);
  WakeReceiveTask();
  {
    System::CGuard guard(m_cWaiterLock);
    for (CPartnerProbeWaiter* pWaiter : m_listWaiters) {
      // Set under the waiter lock before the signal, so that the woken Call finds the flag and
      // returns 4 instead of taking the wake-up for a reply.
      pWaiter->m_bCancelled = true;
      pWaiter->m_cEvent.signal();
    }
  }
  if (m_cReceiveTask.Stop() != 0) SDK_LOG_FAILED();
  {
    // A request that is still sending finishes before the socket closes under it.
    System::CGuard guard(m_cRequestLock);
    CloseSocket();
  }
  // The receive task polls this descriptor, so it is closed only after the task has been stopped.
  close(m_hWake);
  m_hWake = -1;
  m_cSendBuffer.Destroy();
  m_cReceiveBuffer.Destroy();
  ForgetCallBacks();
  return 0;
}

void CPartnerProbe::ForgetCallBacks() {
  m_pfnCallBack.store(nullptr);
  m_pfnExCallBack.store(nullptr);
  m_pfn2ndIPCallBack.store(nullptr);
}

// Encodes the packet into m_cSendBuffer and sends it by route, multicast or broadcast, in that
// order of preference. The buffer is shared by all requests, so the caller must hold
// m_cRequestLock.
int CPartnerProbe::SendPacket(uint32_t dwMode, uint16_t wPort,
                              NWCommunicationEngine::IBinaryPacketBase& packet) {
  if (m_hSocket < 0 || m_cSendBuffer.IsEmpty()) {
    SDK_LOG_FAILED();
    return 1;
  }
  uint32_t dwLength = 0;
  if (CPartnerProbeDatagram::Encode(dwMode, packet, m_cSendBuffer.GetData(),
                                    m_cSendBuffer.GetSize(), dwLength, m_eByteOrder) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  int nResult = 0;
  if (m_bUnicastRoute) {
    // Only the discovery port is replaced by the route's own; a port named by the caller for one
    // device goes through unchanged.
    uint16_t wTarget = wPort == kDiscoveryPort ? m_stRoute.wDiscoveryPort : wPort;
    nResult = m_cFacade.SendTo(dwLength, wTarget, m_hSocket, m_cSendBuffer.GetData(),
                               m_stRoute.dwDestination);
  } else if (m_bMulticast.load()) {
    nResult = m_cFacade.SendTo(m_adwLocalAddress, wPort, m_hSocket, m_cSendBuffer.GetData(),
                               dwLength, kMulticastGroup, m_dwLocalAddressCount);
  } else {
    nResult =
        m_cFacade.SendTo(dwLength, wPort, m_hSocket, m_cSendBuffer.GetData(), INADDR_BROADCAST);
  }
  if (nResult != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

// Returns as soon as the requests have been handed to the socket; answers come later through the
// callbacks. A result of 0 means that the probe was running, not that a datagram left or a device
// answered.
int CPartnerProbe::GetDeviceConfig(const ProbePortRange& stPorts) {
  if (!m_bStarted.load()) return 4;
  System::CGuard guard(m_cRequestLock);
  // Tested again because Destroy may have cleared the flag while this thread waited for the lock.
  if (!m_bStarted.load()) return 4;
  NWPartnerProbe::CPacketPartnerProbeRequestConfig cRequest;
  SendToDiscoveryPorts(stPorts, cRequest);
  return 0;
}

int CPartnerProbe::Get2ndIPConfig(const ProbePortRange& stPorts) {
  if (!m_bStarted.load()) return 4;
  System::CGuard guard(m_cRequestLock);
  if (!m_bStarted.load()) return 4;
  NWPartnerProbe::CPacketPartnerProbe2ndIPRequestConfig cRequest;
  SendToDiscoveryPorts(stPorts, cRequest);
  return 0;
}

int CPartnerProbe::Set2ndIPConfig(const uint8_t* pbyMac, int32_t nPort,
                                  const DeviceProbe2ndIPInfo& stInfo) {
  if (!m_bStarted.load()) return 4;
  // Ports 1 to 65535 are accepted. A bad argument gives 4, the same code as a probe that is not
  // running.
  if (pbyMac == nullptr || nPort <= 0 || nPort > UINT16_MAX) {
    SDK_LOG_FAILED();
    return 4;
  }
  System::CGuard guard(m_cRequestLock);
  if (!m_bStarted.load()) return 4;
  NWPartnerProbe::CPacketPartnerProbe2ndIPSetConfig cRequest;
  std::memcpy(cRequest.m_abyTargetMac, pbyMac, sizeof cRequest.m_abyTargetMac);
  cRequest.m_cInfo.m_stInfo = stInfo;
  // The result tells only whether the datagram was sent; no reply is awaited.
  return SendPacket(Mode(), static_cast<uint16_t>(nPort), cRequest);
}

// Multicast sends a single datagram to kDiscoveryPort and ignores the range. Otherwise each port
// gets one, both ends included: 5000 to 5002 makes three sends, and a first port above the last
// makes none. A failed send does not stop the ports after it.
void CPartnerProbe::SendToDiscoveryPorts(const ProbePortRange& stPorts,
                                         NWCommunicationEngine::IBinaryPacketBase& packet) {
  if (m_bMulticast.load()) {
    SendPacket(Mode(), kDiscoveryPort, packet);
    return;
  }
  // A 32-bit counter, so that a last port of 65535 ends the loop after that port.
  for (uint32_t dwPort = stPorts.m_wFirstPort; dwPort <= stPorts.m_wLastPort; ++dwPort) {
    SendPacket(Mode(), static_cast<uint16_t>(dwPort), packet);
  }
}

int CPartnerProbe::SetDeviceConfig(const uint8_t* pbyMac, int32_t nPort,
                                   const DeviceProbeInfo& stInfo) {
  if (!m_bStarted.load()) return 4;
  if (pbyMac == nullptr || nPort <= 0 || nPort > UINT16_MAX) {
    SDK_LOG_FAILED();
    return 4;
  }
  System::CGuard guard(m_cRequestLock);
  if (!m_bStarted.load()) return 4;
  NWPartnerProbe::CPacketPartnerProbeSetConfig cRequest;
  std::memcpy(cRequest.m_abyTargetMac, pbyMac, sizeof cRequest.m_abyTargetMac);
  cRequest.m_cDeviceInfo.m_stInfo = stInfo;
  return SendPacket(Mode(), static_cast<uint16_t>(nPort), cRequest);
}

int CPartnerProbe::SetDeviceConfig(const ProbePortRange& stPorts, const DeviceProbeInfo& stInfo) {
  if (!m_bStarted.load()) return 4;
  System::CGuard guard(m_cRequestLock);
  if (!m_bStarted.load()) return 4;
  NWPartnerProbe::CPacketPartnerProbeSetConfig cRequest;
  // The all-ones hardware address stands in for a single device's address, so the new settings are
  // not aimed at one device.
  std::memcpy(cRequest.m_abyTargetMac, kEveryDevice, sizeof cRequest.m_abyTargetMac);
  cRequest.m_cDeviceInfo.m_stInfo = stInfo;
  SendToDiscoveryPorts(stPorts, cRequest);
  return 0;
}

int CPartnerProbe::GetDeviceConfig(const uint8_t* pbyMac, int32_t nPort,
                                   const ProbeAuthInfo& stAuth, ProbeConfigBuffer& stBuffer) {
  return ConfigRequest(false, pbyMac, nPort, stAuth, stBuffer);
}

int CPartnerProbe::SetDeviceConfig(const uint8_t* pbyMac, int32_t nPort,
                                   const ProbeAuthInfo& stAuth, ProbeConfigBuffer& stBuffer) {
  return ConfigRequest(true, pbyMac, nPort, stAuth, stBuffer);
}

// Picks the packet type from the buffer's sub command and the direction. The request lock is held
// until the reply or the timeout, so exchanges on one probe run one after another; Destroy
// therefore wakes the waiters before it takes this lock. The started flag is tested again in Call,
// under the waiter lock.
int CPartnerProbe::ConfigRequest(bool bWrite, const uint8_t* pbyMac, int32_t nPort,
                                 const ProbeAuthInfo& stAuth, ProbeConfigBuffer& stBuffer) {
  if (!m_bStarted.load()) return 4;
  if (pbyMac == nullptr || nPort <= 0 || nPort > UINT16_MAX) {
    SDK_LOG_FAILED();
    return 4;
  }
  const uint16_t wPort = static_cast<uint16_t>(nPort);
  System::CGuard guard(m_cRequestLock);
  uint8_t byMain = bWrite ? CPartnerProbeDatagram::kMainWrite : CPartnerProbeDatagram::kMainRead;
  // The buffer names its own direction, so one prepared for reading cannot be written to a device
  // by mistake.
  if (stBuffer.m_byMainCommand != byMain) {
    SDK_LOG_FAILED();
    return 1;
  }
  switch (stBuffer.m_bySubCommand) {
    case CPartnerProbeDatagram::kSubBaseNet:
      return bWrite ? ConfigExchange<NWPartnerProbe::CPacketProbeSetBaseNetConfig>(
                          true, pbyMac, wPort, stAuth, stBuffer)
                    : ConfigExchange<NWPartnerProbe::CPacketProbeGetBaseNetConfig>(
                          false, pbyMac, wPort, stAuth, stBuffer);
    case CPartnerProbeDatagram::kSubWlanConnection:
      return bWrite ? ConfigExchange<NWPartnerProbe::CPacketProbeSetWlanConnectionConfig>(
                          true, pbyMac, wPort, stAuth, stBuffer)
                    : ConfigExchange<NWPartnerProbe::CPacketProbeGetWlanConnectionConfig>(
                          false, pbyMac, wPort, stAuth, stBuffer);
    case CPartnerProbeDatagram::kSubWlanAPList:
      return bWrite ? ConfigExchange<NWPartnerProbe::CPacketProbeSetWlanAPListConfig>(
                          true, pbyMac, wPort, stAuth, stBuffer)
                    : ConfigExchange<NWPartnerProbe::CPacketProbeGetWlanAPListConfig>(
                          false, pbyMac, wPort, stAuth, stBuffer);
    default:
      SDK_LOG_FAILED();
      return 1;
  }
}

template <typename TPacket>
int CPartnerProbe::ConfigExchange(bool bWrite, const uint8_t* pbyMac, uint16_t wPort,
                                  const ProbeAuthInfo& stAuth, ProbeConfigBuffer& stBuffer) {
  using Record = decltype(TPacket::Record::m_stRecord);
  // The nothrow form turns a lack of memory into result 1 instead of an exception.
  std::unique_ptr<TPacket> pPacket(new (std::nothrow) TPacket());
  std::unique_ptr<tagPartnerProbeReply> pReply(new (std::nothrow) tagPartnerProbeReply());
  if (!pPacket || !pReply) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (bWrite) {
    // A shorter buffer would have the copy below read beyond the supplied data; bytes after the
    // record are ignored.
    if (stBuffer.m_wDataLength < sizeof(Record)) {
      SDK_LOG_NUMBER(stBuffer.m_wDataLength);
      return 1;
    }
    std::memcpy(&pPacket->m_cRecord.m_stRecord, stBuffer.m_abyData, sizeof(Record));
    if constexpr (std::is_same_v<Record, ProbeWlanAPListRecord>) {
      // The record has room for 10 entries; a larger count would send bytes beyond them.
      if (pPacket->m_cRecord.m_stRecord.m_dwCount > CPartnerProbeDatagram::kAPListMaxEntries) {
        SDK_LOG_NUMBER(pPacket->m_cRecord.m_stRecord.m_dwCount);
        return 1;
      }
    }
  }
  // The key and the packet header get the same hardware address and serial, so a reply that
  // carries them back can be paired with this request.
  tagPartnerProbeKey stKey;
  std::memcpy(stKey.abyMac, pbyMac, sizeof stKey.abyMac);
  stKey.byMainCommand = TPacket::kMainCommand;
  stKey.bySubCommand = TPacket::kSubCommand;
  stKey.dwSerial = NewSerial();
  std::memcpy(pPacket->m_cHeader.m_abyMac, pbyMac, sizeof stKey.abyMac);
  pPacket->m_cHeader.m_dwSerial = stKey.dwSerial;
  pPacket->m_cUser.SetLogin(stAuth);

  // A timeout of 0 makes Call look up the configured probe timeout, so reads follow the setting
  // while writes use the fixed kWriteTimeoutMs.
  int nResult = Call(wPort, *pPacket, *pReply, bWrite ? kWriteTimeoutMs : 0, stKey);
  if (nResult != 0) return nResult;
  // Local failures have returned above; a non-zero code here came from the device and is passed on
  // as the result.
  if (pReply->dwResult != 0) {
    // The device's code alone: no line carries the user block, its password or its digest.
    ::SdkLog("[Sarvik] %s %s %d %u.\n", ::SdkLogging::BaseName(__FILE__),
             bWrite ? "ApplicationLayer::CPartnerProbe::SetDeviceConfig"
                    : "ApplicationLayer::CPartnerProbe::GetDeviceConfig",
             __LINE__, static_cast<unsigned>(pReply->dwResult));
    return static_cast<int>(pReply->dwResult);
  }
  if (!bWrite) {
    // The caller's buffer is changed only at this point, so a failed read leaves it as it was.
    stBuffer.m_wDataLength = pReply->wDataLength;
    std::memcpy(stBuffer.m_abyData, pReply->abyData, pReply->wDataLength);
  }
  return 0;
}

uint32_t CPartnerProbe::NewSerial() const {
  // A reply is matched by hardware address and serial only, so the serial comes from the
  // cryptographic generator: another host on the network cannot guess it ahead.
  uint32_t dwSerial = 0;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&dwSerial), sizeof dwSerial) != 1) {
    SDK_LOG_FAILED();
    dwSerial = 0;
  }
  return dwSerial != 0 ? dwSerial : System::GetCurrentThreadId();
}

// Registers a waiter, sends the packet and sleeps until PartnerProbeNotify or Destroy signals the
// waiter or the wait ends by itself. Returns 0 with stReply filled, 4 when the probe stopped, 1
// for a local failure, or the code of the event's wait.
int CPartnerProbe::Call(uint16_t wPort, NWCommunicationEngine::IBinaryPacketBase& packet,
                        tagPartnerProbeReply& stReply, uint32_t dwTimeoutMs,
                        const tagPartnerProbeKey& stKey) {
  if (dwTimeoutMs == 0) {
    if (!m_fnReadAttribute || m_fnReadAttribute(kProbeTimeoutAttribute, dwTimeoutMs) != 0) {
      SDK_LOG_FAILED();
      return 1;
    }
  }
  // The list holds a bare pointer to this object, so every way out after push_back has to remove
  // it first.
  std::unique_ptr<CPartnerProbeWaiter> pWaiter(new (std::nothrow) CPartnerProbeWaiter(stKey));
  if (!pWaiter || pWaiter->m_cEvent.create() != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  {
    System::CGuard guard(m_cWaiterLock);
    // Checked under the table lock, which the stop takes to wake the waiters: a waiter added
    // after that would never be woken.
    if (!m_bStarted.load()) return 4;
    m_listWaiters.push_back(pWaiter.get());
  }
  auto removeWaiter = [&] {
    System::CGuard guard(m_cWaiterLock);
    m_listWaiters.remove(pWaiter.get());
  };
  // The waiter is already listed when the packet leaves, so even an immediate reply finds it.
  if (SendPacket(Mode(), wPort, packet) != 0) {
    removeWaiter();
    return 1;
  }
  int nResult = pWaiter->m_cEvent.wait(dwTimeoutMs);
  {
    System::CGuard guard(m_cWaiterLock);
    // The reply and the flags are written under this same lock, so they are read complete. If the
    // wait failed, a reply that slipped in before the lock was taken is dropped; if it succeeded,
    // a reply outranks a cancellation.
    if (nResult == 0) {
      if (pWaiter->m_bReplied) {
        pWaiter->m_bReplied = false;
        stReply = pWaiter->m_stReply;
      } else {
        nResult = pWaiter->m_bCancelled ? 4 : 1;
      }
    }
    m_listWaiters.remove(pWaiter.get());
  }
  if (nResult == 9) {
    ::SdkLog("[Sarvik] %s %s %d wait cmd:%d %d serial:%d failed.\n",
             ::SdkLogging::BaseName(__FILE__), "ApplicationLayer::CPartnerProbe::Call", __LINE__,
             stKey.byMainCommand, stKey.bySubCommand, static_cast<int>(stKey.dwSerial));
  }
  return nResult;
}

// Hands a reply to the first waiter with an equal key and wakes it. The reply is copied before the
// signal, under the waiter lock, so the waiter cannot be removed meanwhile. Returns 1 when nobody
// waits, as for a reply that comes after the timeout.
int CPartnerProbe::PartnerProbeNotify(const tagPartnerProbeKey& stKey,
                                      const tagPartnerProbeReply& stReply) {
  ::SdkLog("[Sarvik] %s %s %d cmd:%d %d serial:%d.\n", ::SdkLogging::BaseName(__FILE__),
           "ApplicationLayer::CPartnerProbe::PartnerProbeNotify", __LINE__, stKey.byMainCommand,
           stKey.bySubCommand, static_cast<int>(stKey.dwSerial));
  System::CGuard guard(m_cWaiterLock);
  for (CPartnerProbeWaiter* pWaiter : m_listWaiters) {
    if (!(pWaiter->m_stKey == stKey)) continue;
    pWaiter->m_bReplied = true;
    pWaiter->m_stReply = stReply;
    return pWaiter->m_cEvent.signal();
  }
  return 1;
}

// Callbacks are taken from the multicast probe of the pair, even when the broadcast one received
// the reply. The basic callback is preferred, and the extended one is used only without it. No
// lock covers the partner, so it must stay alive while this probe receives.
int CPartnerProbe::DeliverDiscoveryReply(const DeviceProbeExInfo& stRecord) {
  CPartnerProbe* pMulticast = m_bMulticast.load() ? this : m_pPartner;
  if (pMulticast == nullptr || !pMulticast->m_bStarted.load()) return 1;
  if (DeviceProbeCallBack pfnCallBack = pMulticast->m_pfnCallBack.load()) {
    // The callback gets a pointer to this local copy, so it must not keep the pointer after it
    // returns.
    const DeviceProbeInfo stInfo = stRecord.m_stInfo;
    pfnCallBack(&stInfo);
    return 0;
  }
  if (DeviceProbeExCallBack pfnCallBack = pMulticast->m_pfnExCallBack.load()) {
    pfnCallBack(&stRecord);
    return 0;
  }
  return 1;
}

int CPartnerProbe::Deliver2ndIPReply(const DeviceProbe2ndIPInfo& stInfo) {
  CPartnerProbe* pMulticast = m_bMulticast.load() ? this : m_pPartner;
  if (pMulticast == nullptr || !pMulticast->m_bStarted.load()) return 1;
  // There is no fallback here: without a second-IP callback the reply is dropped with result 1.
  DeviceProbe2ndIPCallBack pfnCallBack = pMulticast->m_pfn2ndIPCallBack.load();
  if (pfnCallBack == nullptr) return 1;
  const DeviceProbe2ndIPInfo stCopy = stInfo;
  pfnCallBack(&stCopy);
  return 0;
}

// Either probe may have sent the request, so both waiter lists are tried, and one match is enough
// for 0. Without a partner the null entry is skipped.
int CPartnerProbe::DeliverConfigReply(const tagPartnerProbeKey& stKey,
                                      const tagPartnerProbeReply& stReply) {
  CPartnerProbe* pMulticast = m_bMulticast.load() ? this : m_pPartner;
  CPartnerProbe* pBroadcast = m_bMulticast.load() ? m_pPartner : this;
  int nResult = 1;
  for (CPartnerProbe* pProbe : {pMulticast, pBroadcast}) {
    if (pProbe != nullptr && pProbe->PartnerProbeNotify(stKey, stReply) == 0) nResult = 0;
  }
  return nResult;
}

bool CPartnerProbe::IsOwnAddress(uint32_t dwHostOrderAddress) const {
  // The local list is kept in network order while the peer's address comes in host order; on a
  // little-endian host 0x0A000001 becomes 0x0100000A before the comparison.
  uint32_t dwNetworkOrder = htonl(dwHostOrderAddress);
  for (uint32_t i = 0; i < m_dwLocalAddressCount; ++i) {
    if (m_adwLocalAddress[i] == dwNetworkOrder) return true;
  }
  return false;
}

// Makes one pass: a wait and at most one datagram. Receive errors still return 0 so that the task
// can go on; 1 means that the probe is stopped or has no socket.
int CPartnerProbe::RunTask() {
  if (!m_bStarted.load() || m_hSocket < 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The poll has no timeout, so Destroy relies on m_hWake to end an idle wait.
  pollfd astWait[2] = {{m_hWake, POLLIN, 0}, {m_hSocket, POLLIN, 0}};
  if (poll(astWait, 2, -1) < 0) {
    if (errno != EINTR) {
      SDK_LOG_SYSERR();
      System::Sleep(kReceiveErrorPauseMs);
    }
    return 0;
  }
  // The wake-up is looked at before the socket, so a stop is not delayed by waiting datagrams.
  // Reading empties the counter, the next read fails and ends the loop, and the next pass sees the
  // cleared flag.
  if (astWait[0].revents != 0) {
    uint64_t qwCount = 0;
    while (read(m_hWake, &qwCount, sizeof qwCount) > 0) {
    }
    return 0;
  }
  if (astWait[1].revents == 0) return 0;
  uint16_t wPeerPort = 0;
  uint32_t dwPeerAddress = 0;
  // Holds the buffer's capacity going in and the datagram's length coming out.
  uint32_t dwSize = m_cReceiveBuffer.GetSize();
  if (m_cFacade.ReceiveFrom(wPeerPort, dwSize, dwPeerAddress, m_hSocket,
                            m_cReceiveBuffer.GetData()) != 0) {
    // The pause keeps a lasting socket error from turning the poll loop into a busy one.
    System::Sleep(kReceiveErrorPauseMs);
    return 0;
  }
  if (dwSize == 0) {
    SDK_LOG_FAILED();
    System::Sleep(kReceiveErrorPauseMs);
    return 0;
  }
  if (IsOwnAddress(dwPeerAddress)) {
    // This host's own request, come back through the broadcast.
    SDK_LOG_TRACK();
    return 0;
  }
  Dispatch(m_cReceiveBuffer.GetData(), dwSize);
  return 0;
}

// Takes one datagram from header to processor: bound the body, find the command's layout, check
// the length, decode, process, destroy. Anything that fails a step is dropped, and the sender gets
// no answer from here.
void CPartnerProbe::Dispatch(uint8_t* pDatagram, uint32_t dwLength) {
  NWPartnerProbe::CPacketPartnerProbeHeader cHeader;
  // The subtraction of the header size below relies on this call to refuse a datagram shorter than
  // the header, since an unsigned difference would wrap.
  if (CPartnerProbeDatagram::DecodeHeader(pDatagram, dwLength, cHeader, m_eByteOrder) != 0) return;
  uint8_t* pBody = pDatagram + CPartnerProbeDatagram::kHeaderSize;
  // The header's body length is only an upper bound: it may promise more than came.
  uint32_t dwBound = dwLength - CPartnerProbeDatagram::kHeaderSize;
  // With 300 body bytes received, a header that says 500 gives 300, and one that says 200 gives
  // 200, leaving the last 100 unread.
  if (cHeader.m_wBodyLength < dwBound) dwBound = cHeader.m_wBodyLength;
  const uint16_t wCommand = cHeader.GetCommand();
  uint32_t dwLayout = 0;
  // The body is passed in as well because the size of an access point list depends on the count
  // inside it.
  switch (CPartnerProbeDatagram::LayoutSize(wCommand, pBody, dwBound, dwLayout, m_eByteOrder)) {
    case CPartnerProbeDatagram::eLayoutKnown:
      break;
    case CPartnerProbeDatagram::eLayoutCountRefused:
      // More access points than the record holds: the whole datagram is refused.
      SDK_LOG_FAILED();
      return;
    default:
      SDK_LOG_NUMBER(wCommand);
      return;
  }
  // A datagram is used only when it holds everything the library takes from it: a discovery or
  // read reply its whole record, a write reply its extended header. A shorter one is dropped
  // rather than handed on half empty.
  // A second-IP reply is passed through as far as it came, the rest of its record zero.
  uint32_t dwNeeded = IsWriteReply(wCommand) ? CPartnerProbeDatagram::kHeaderExtendSize : dwLayout;
  if (wCommand == CPartnerProbeDatagram::e2ndIPReplyConfig) dwNeeded = 0;
  if (dwBound < dwNeeded) {
    SDK_LOG_NUMBER(dwBound);
    return;
  }
  // Only write replies and second-IP replies get here with less than their layout, as other
  // commands need all of it.
  if (dwBound < dwLayout) SDK_LOG_WARNING();

  NWCommunicationEngine::IBinaryPacketBase* pPacket = nullptr;
  // With no body there is nothing to decode, so the packet comes straight from the factory with
  // its initial values.
  if (dwBound == 0) {
    if (m_cFactory.Create(wCommand, pPacket) != 0) pPacket = nullptr;
  } else if (m_cReceiveSerializer.Initialize(SerializeObject::CSerializeBinary::eModeDecode, pBody,
                                             dwBound) == 0) {
    m_cRender.Decoder(m_cReceiveSerializer, wCommand, pPacket);
  }
  if (pPacket == nullptr) {
    SDK_LOG_NUMBER(wCommand);
    return;
  }
  // The packet is destroyed right after this call, so a processor must copy whatever it wants to
  // keep.
  m_cProcessor.Process(wCommand, this, pPacket);
  m_cFactory.Destroy(wCommand, pPacket);
  m_cReceiveSerializer.Reset();
}

}  // namespace ApplicationLayer
