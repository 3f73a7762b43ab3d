#pragma once

// One endpoint of the device probe: the multicast probe (group "239.239.239.51") or the
// broadcast probe ("255.255.255.255"), each with a UDP socket on local port 8060, a receive task,
// the requests that wait for replies, and the packet factories and processes of the probe
// datagrams. The library holds one of each and wires them as partners: the multicast probe's
// callback serves the discovery replies that either receives, and a configuration reply is
// offered to the waiters of both, since a device's unicast answer to port 8060 reaches only one
// of the two sockets that share the port.
//
// Threads: Create, Destroy and the discovery requests come from one controlling thread at a
// time. Configuration and set-device requests may come from any thread; each instance serialises
// them with its request lock, held for the whole request including the wait for the reply. The
// receive task runs the reply processes and the caller's callback. Lock order: request lock, then
// waiter table lock; the receive task takes only the waiter table lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>

#include "CBinaryPacketFactoryAssemble.h"
#include "CBinaryPacketProcessor.h"
#include "CBinaryPacketRender.h"
#include "CBuffer.h"
#include "CMutex.h"
#include "CPacketPartnerProbe2ndIP.h"
#include "CPacketPartnerProbeReplyConfig.h"
#include "CPacketPartnerProbeRequestConfig.h"
#include "CPacketPartnerProbeSetConfig.h"
#include "CPacketProbeGetBaseNetConfig.h"
#include "CPacketProbeGetWlanAPListConfig.h"
#include "CPacketProbeGetWlanConnectionConfig.h"
#include "CPacketProbeSetBaseNetConfig.h"
#include "CPacketProbeSetWlanAPListConfig.h"
#include "CPacketProbeSetWlanConnectionConfig.h"
#include "CPartnerProbeGetBaseNetConfigProcess.h"
#include "CPartnerProbeGetWIFIAPListProcess.h"
#include "CPartnerProbeGetWIFIConnectConfigProcess.h"
#include "CPartnerProbeReplyConfigProcess.h"
#include "CPartnerProbe2ndIPReplyProcess.h"
#include "CPartnerProbeDatagram.h"
#include "CPartnerProbeRequestConfigProcess.h"
#include "CPartnerProbeSetBaseNetConfigProcess.h"
#include "CPartnerProbeSetConfigProcess.h"
#include "CPartnerProbeSetWIFIAPListProcess.h"
#include "CPartnerProbeSetWIFIConnectConfigProcess.h"
#include "CPartnerProbeWaiter.h"
#include "CSerializeBinary.h"
#include "CSocketFacade.h"
#include "ClientApiTypes.h"
#include "IPacketVisitorParameter.h"
#include "IPartnerProbeReplyTarget.h"
#include "TFactory.h"
#include "TThread.h"

namespace ApplicationLayer {

class CPartnerProbe : public NWCommunicationEngine::IPacketVisitorParameter,
                      public IPartnerProbeReplyTarget {
 public:
  static constexpr const char* kMulticastGroup = "239.239.239.51";
  static constexpr const char* kBroadcastAddress = "255.255.255.255";
  static constexpr uint16_t kDiscoveryPort = System::CSocketFacade::kDiscoveryPort;
  // The send and receive buffers; a datagram longer than this is dropped by the receive.
  static constexpr uint32_t kBufferSize = 131072;
  // The attribute that holds the configuration read's time-out in milliseconds.
  static constexpr uint32_t kProbeTimeoutAttribute = 4;
  // A configuration write waits this long, whatever the attribute says.
  static constexpr uint32_t kWriteTimeoutMs = 5000;
  static constexpr uint32_t kMaxLocalAddresses = System::CSocketFacade::kMaxLocalAddresses;
  // The pause after a failed receive, so that a lasting error does not spin the task.
  static constexpr uint32_t kReceiveErrorPauseMs = 10;

  // Reads a numbered attribute of the library: 0 with the value, else non-zero.
  using AttributeReader = std::function<int(uint32_t dwIndex, uint32_t& dwValue)>;

  // A seam for the tests of this library only (never reachable through an export): with it the
  // instance binds a plain UDP socket to the given local address and port (0: the system's
  // choice) instead of port 8060 on every address, and sends every datagram to dwDestination
  // (host order) instead of the group or the broadcast address; a send to port 8060 goes to
  // wDiscoveryPort instead. Multicast and broadcast sends cannot be kept on this machine outside
  // a network namespace; this keeps the same exchange on the loop-back interface.
  struct tagUnicastRoute {
    uint32_t dwLocalAddress;
    uint16_t wLocalPort;
    uint32_t dwDestination;
    uint16_t wDiscoveryPort;
  };

  // The callbacks of one probe: a start fills one of them. The basic callback takes a discovery
  // reply's 96-byte record, the extended callback its whole 212-byte record (only when there is
  // no basic callback), the second-IP callback the second-IP replies.
  struct tagCallBacks {
    DeviceProbeCallBack pfnBasic = nullptr;
    DeviceProbeExCallBack pfnExtended = nullptr;
    DeviceProbe2ndIPCallBack pfn2ndIP = nullptr;
  };

  CPartnerProbe();
  // Destroys a started instance.
  ~CPartnerProbe() override;
  CPartnerProbe(const CPartnerProbe&) = delete;
  CPartnerProbe& operator=(const CPartnerProbe&) = delete;

  CPartnerProbe* GetObject() { return this; }

  // Opens the instance: the local address list (this host's IPv4 addresses, 127.0.0.1 left out;
  // a failure leaves it empty), the socket (multicast: bound to 8060, the group joined on every
  // listed interface; broadcast: bound to 8060, broadcast on), the buffers, and the receive task.
  // 0; 13 when started; 1 (logged) when anything cannot be made, with nothing left open.
  int Create(const char* pszAddress, DeviceProbeCallBack pfnCallBack, bool bMulticast);
  // The same with any of the three callbacks.
  int Create(const char* pszAddress, const tagCallBacks& stCallBacks, bool bMulticast);

  // Closes a started instance: no new request starts, waiting requests are woken (they answer
  // 4), the receive task ends (a callback under way finishes first), then the socket closes and
  // the callback is forgotten. 0; 4 (logged) when not started; 1 (logged, nothing changed) when
  // called on the instance's own receive task, since the stop waits for that task.
  int Destroy();

  // The discovery request: the multicast probe sends it once to port 8060, the broadcast probe
  // once to every port from first to last inclusive, in increasing order. Send failures are only
  // logged. 0; 4 when not started.
  int GetDeviceConfig(const ProbePortRange& stPorts);
  // The second-IP request, to the same ports. 0; 4 when not started.
  int Get2ndIPConfig(const ProbePortRange& stPorts);
  // Sends a second IPv4 configuration (datagram 0x0203) to the device with the hardware address
  // (6 bytes of pbyMac) on one port. The send result (0 or 1); 4 when not started or for a port
  // outside 1 to 65535.
  int Set2ndIPConfig(const uint8_t* pbyMac, int32_t nPort, const DeviceProbe2ndIPInfo& stInfo);

  // Reads one configuration record of the device (buffer: main command 17, sub command 1 to 3).
  // 0 with the record and its length in the buffer; 1 for another main or sub command or when the
  // request cannot be made or sent; 4 when not started or for a port outside 1 to 65535; 9 when
  // no reply came within the probe time-out (attribute 4); else the device's result code, the
  // buffer unchanged.
  int GetDeviceConfig(const uint8_t* pbyMac, int32_t nPort, const ProbeAuthInfo& stAuth,
                      ProbeConfigBuffer& stBuffer);

  // Sends new network settings (datagram 259) to the device with the hardware address. The send
  // result (0 or 1); 4 when not started or for a port outside 1 to 65535.
  int SetDeviceConfig(const uint8_t* pbyMac, int32_t nPort, const DeviceProbeInfo& stInfo);

  // Sends new network settings to every device (address FF-FF-FF-FF-FF-FF) on the ports of a
  // discovery request. 0; 4 when not started. A reversed range sends nothing.
  int SetDeviceConfig(const ProbePortRange& stPorts, const DeviceProbeInfo& stInfo);

  // Writes one configuration record of the device (buffer: main command 18, sub command 1 to 3,
  // at least 248, 312 or 1776 bytes of data; an access point list of at most 10 entries) and
  // waits 5000 ms for the answer. Results as the read; nothing is copied back.
  int SetDeviceConfig(const uint8_t* pbyMac, int32_t nPort, const ProbeAuthInfo& stAuth,
                      ProbeConfigBuffer& stBuffer);

  // Encodes one datagram with the mode and sends it (multicast: once through each local address
  // as the outgoing interface, or once through the default one; broadcast: once). 0, or 1
  // (logged). The caller holds the request lock.
  int SendPacket(uint32_t dwMode, uint16_t wPort, NWCommunicationEngine::IBinaryPacketBase& packet);

  // Sends a request and waits for the reply with the key (time-out 0: the probe time-out
  // attribute; 1 when it cannot be read). 0 with the reply copied; 1, 4 (the instance stopped
  // while waiting) or 9. The caller holds the request lock.
  int Call(uint16_t wPort, NWCommunicationEngine::IBinaryPacketBase& packet,
           tagPartnerProbeReply& stReply, uint32_t dwTimeoutMs, const tagPartnerProbeKey& stKey);

  // Hands a reply to the waiter with the key: 0 when found and signalled, 1 when none has it.
  int PartnerProbeNotify(const tagPartnerProbeKey& stKey, const tagPartnerProbeReply& stReply);

  // One pass of the receive loop: waits for a datagram (or the stop) and dispatches it. 1 ends
  // the loop.
  int RunTask();
  // The receive task's cycle.
  int Run() { return RunTask(); }

  int DeliverDiscoveryReply(const DeviceProbeExInfo& stRecord) override;
  int Deliver2ndIPReply(const DeviceProbe2ndIPInfo& stInfo) override;
  int DeliverConfigReply(const tagPartnerProbeKey& stKey,
                         const tagPartnerProbeReply& stReply) override;

  // Wiring by the owner, before the first Create.
  void SetPartner(CPartnerProbe* pPartner) { m_pPartner = pPartner; }
  void SetAttributeReader(AttributeReader fnRead) { m_fnReadAttribute = std::move(fnRead); }
  // The byte order of the datagrams it sends and reads: the build's, from its edition record
  // (most significant byte first until set).
  void SetByteOrder(NWPartnerProbe::CPartnerProbeDatagram::ByteOrder eOrder);
  // The test seam above; null restores the discovery sockets. Takes effect at the next Create.
  void SetUnicastRoute(const tagUnicastRoute* pRoute);

  bool IsStarted() const { return m_bStarted.load(); }
  bool IsMulticast() const { return m_bMulticast.load(); }
  bool IsReceiveThread() const { return m_cReceiveTask.IsCurrentThread(); }
  // The local port of the open socket (host order); 0 when none.
  uint16_t GetLocalPort() const;

 private:
  template <typename TPacket>
  int ConfigExchange(bool bWrite, const uint8_t* pbyMac, uint16_t wPort,
                     const ProbeAuthInfo& stAuth, ProbeConfigBuffer& stBuffer);
  int ConfigRequest(bool bWrite, const uint8_t* pbyMac, int32_t nPort, const ProbeAuthInfo& stAuth,
                    ProbeConfigBuffer& stBuffer);
  // The ports of a discovery request: 8060 for the multicast probe, every port of the range in
  // increasing order for the broadcast probe. Send failures are only logged. Under the request
  // lock.
  void SendToDiscoveryPorts(const ProbePortRange& stPorts,
                            NWCommunicationEngine::IBinaryPacketBase& packet);
  int OpenSocket(const char* pszAddress);
  void CloseSocket();
  void ForgetCallBacks();
  void Dispatch(uint8_t* pDatagram, uint32_t dwLength);
  bool IsOwnAddress(uint32_t dwHostOrderAddress) const;
  uint32_t Mode() const;
  uint32_t NewSerial() const;
  void WakeReceiveTask();

  std::atomic<bool> m_bStarted{false};
  std::atomic<bool> m_bMulticast{false};
  // The local address list, network order, taken at Create.
  uint32_t m_adwLocalAddress[kMaxLocalAddresses] = {};
  uint32_t m_dwLocalAddressCount = 0;
  int m_hSocket = System::CSocketFacade::kInvalidSocket;
  // Wakes the receive task out of its wait when the instance stops: a closed socket does not
  // wake a thread that waits on it.
  int m_hWake = -1;
  CBuffer m_cSendBuffer;
  CBuffer m_cReceiveBuffer;
  SerializeObject::CSerializeBinary m_cReceiveSerializer;
  System::TThread<CPartnerProbe> m_cReceiveTask;
  std::atomic<DeviceProbeCallBack> m_pfnCallBack{nullptr};
  std::atomic<DeviceProbeExCallBack> m_pfnExCallBack{nullptr};
  std::atomic<DeviceProbe2ndIPCallBack> m_pfn2ndIPCallBack{nullptr};
  // Both locks live as long as the object: a request may still hold the request lock while a
  // stop runs, and the partner's task takes the waiter table lock at any time.
  System::CMutex m_cRequestLock;
  System::CMutex m_cWaiterLock;
  std::list<CPartnerProbeWaiter*> m_listWaiters;

  NWCommunicationEngine::CBinaryPacketFactoryAssemble m_cFactory;
  NWCommunicationEngine::CBinaryPacketProcessor m_cProcessor;
  NWCommunicationEngine::CBinaryPacketRender m_cRender;
  template <typename T>
  using Factory = CommonKit::TFactory<T, NWCommunicationEngine::IBinaryPacketBase>;
  Factory<NWPartnerProbe::CPacketPartnerProbeRequestConfig> m_cRequestConfigFactory;
  Factory<NWPartnerProbe::CPacketPartnerProbeReplyConfig> m_cReplyConfigFactory;
  Factory<NWPartnerProbe::CPacketPartnerProbeSetConfig> m_cSetConfigFactory;
  Factory<NWPartnerProbe::CPacketPartnerProbe2ndIPRequestConfig> m_c2ndIPRequestFactory;
  Factory<NWPartnerProbe::CPacketPartnerProbe2ndIPReplyConfig> m_c2ndIPReplyFactory;
  Factory<NWPartnerProbe::CPacketPartnerProbe2ndIPSetConfig> m_c2ndIPSetFactory;
  Factory<NWPartnerProbe::CPacketProbeGetBaseNetConfig> m_cGetBaseNetFactory;
  Factory<NWPartnerProbe::CPacketProbeGetWlanConnectionConfig> m_cGetWlanConnectionFactory;
  Factory<NWPartnerProbe::CPacketProbeGetWlanAPListConfig> m_cGetWlanAPListFactory;
  Factory<NWPartnerProbe::CPacketProbeSetBaseNetConfig> m_cSetBaseNetFactory;
  Factory<NWPartnerProbe::CPacketProbeSetWlanConnectionConfig> m_cSetWlanConnectionFactory;
  Factory<NWPartnerProbe::CPacketProbeSetWlanAPListConfig> m_cSetWlanAPListFactory;
  NWPartnerProbe::CPartnerProbeRequestConfigProcess m_cRequestConfigProcess;
  NWPartnerProbe::CPartnerProbeReplyConfigProcess m_cReplyConfigProcess;
  NWPartnerProbe::CPartnerProbeSetConfigProcess m_cSetConfigProcess;
  NWPartnerProbe::CPartnerProbe2ndIPReplyProcess m_c2ndIPReplyProcess;
  NWPartnerProbe::CPartnerProbeGetBaseNetConfigProcess m_cGetBaseNetProcess;
  NWPartnerProbe::CPartnerProbeGetWIFIConnectConfigProcess m_cGetWlanConnectionProcess;
  NWPartnerProbe::CPartnerProbeGetWIFIAPListProcess m_cGetWlanAPListProcess;
  NWPartnerProbe::CPartnerProbeSetBaseNetConfigProcess m_cSetBaseNetProcess;
  NWPartnerProbe::CPartnerProbeSetWIFIConnectConfigProcess m_cSetWlanConnectionProcess;
  NWPartnerProbe::CPartnerProbeSetWIFIAPListProcess m_cSetWlanAPListProcess;

  CPartnerProbe* m_pPartner = nullptr;
  AttributeReader m_fnReadAttribute;
  NWPartnerProbe::CPartnerProbeDatagram::ByteOrder m_eByteOrder =
      NWPartnerProbe::CPartnerProbeDatagram::kMostSignificantFirst;
  bool m_bUnicastRoute = false;
  tagUnicastRoute m_stRoute{};
  System::CSocketFacade m_cFacade;
};

}  // namespace ApplicationLayer
