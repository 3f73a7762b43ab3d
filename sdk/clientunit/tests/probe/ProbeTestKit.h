/*
 * Lets a test play both ends of the probe exchange on one machine. Simulated devices, or a raw
 * socket driven by hand, answer on loopback ports, and the replies that reach the client's
 * callback collect in one process-wide log that tests query by hardware address. The simulated
 * devices take their records from SampleDeviceInfo, so a device's index is also the last byte of
 * its address and links a reply to its sender. Because the log outlives a single test, it has to
 * be cleared before counts mean anything.
 */
#pragma once

// Shared helpers of the probe tests: the discovery callback's collector, simulated devices on
// consecutive loop-back ports, and a plain UDP socket that plays a device by hand.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "CDiscoveryDevice.h"
#include "CDiscoveryResponder.h"
#include "CPartnerProbe.h"
#include "CPartnerProbeDatagram.h"
#include "ProbeRecords.h"

inline constexpr uint32_t kProbeLoopback = 0x7F000001u;
inline constexpr const char* kDevicePassword = "secret";
// MD5("secret"), which must never appear in a log line either.
inline constexpr const char* kDevicePasswordDigest = "5eb65d433a752f20d1da4eb86c784c8a";

// Every discovery reply that reaches the callback, from any thread. A test may hang a hook on it
// that runs inside the callback.
class CDiscoveryLog {
 public:
  // The callback is a plain function without a context argument, so it finds its collector through
  // this single instance.
  static CDiscoveryLog& Instance() {
    static CDiscoveryLog s_cLog;
    return s_cLog;
  }
  static int32_t CallBack(const DeviceProbeInfo* pInfo) {
    CDiscoveryLog& self = Instance();
    std::function<void()> fnHook;
    {
      std::lock_guard<std::mutex> guard(self.m_mutex);
      self.m_vecReplies.push_back(*pInfo);
      // The hook is copied under the lock but runs after it is released. The mutex is not
      // recursive, so a hook that calls Count or Clear would otherwise deadlock. The reply is
      // already stored by then, so the hook sees it counted.
      fnHook = self.m_fnHook;
    }
    if (fnHook) fnHook();
    return 0;
  }
  // Drops the hook along with the replies, so a test must call SetHook after Clear. A callback
  // that has already copied the hook can still run it once this returns.
  void Clear() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_vecReplies.clear();
    m_fnHook = nullptr;
  }
  void SetHook(std::function<void()> fnHook) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_fnHook = std::move(fnHook);
  }
  std::size_t Count() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_vecReplies.size();
  }
  // Compares exactly six bytes, so pbyMac must point to at least that many.
  std::size_t CountFor(const uint8_t* pbyMac) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    std::size_t count = 0;
    for (const DeviceProbeInfo& stInfo : m_vecReplies) {
      if (std::memcmp(stInfo.m_abyMacAddress, pbyMac, 6) == 0) ++count;
    }
    return count;
  }
  // The last reply from the hardware address (a zero record when none came).
  DeviceProbeInfo LastFor(const uint8_t* pbyMac) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    // Searches from the newest reply backwards, so a device that answered twice yields its later
    // record.
    for (auto it = m_vecReplies.rbegin(); it != m_vecReplies.rend(); ++it) {
      if (std::memcmp(it->m_abyMacAddress, pbyMac, 6) == 0) return *it;
    }
    return DeviceProbeInfo{};
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<DeviceProbeInfo> m_vecReplies;
  std::function<void()> m_fnHook;
};

// User name and password match the defaults of DeviceLogin; change them together, or the default
// login no longer fits the simulated devices.
inline DeviceSim::tagDiscoveryDeviceSettings DeviceSettings(
    uint8_t byIndex, NWPartnerProbe::CPartnerProbeDatagram::ByteOrder eOrder =
                         NWPartnerProbe::CPartnerProbeDatagram::kMostSignificantFirst) {
  DeviceSim::tagDiscoveryDeviceSettings stSettings;
  stSettings.eByteOrder = eOrder;
  stSettings.stRecord = SampleDeviceInfo(byIndex);
  stSettings.strUser = "admin";
  stSettings.strPassword = kDevicePassword;
  return stSettings;
}

inline ProbeAuthInfo DeviceLogin(const char* pszUser = "admin",
                                 const char* pszPassword = kDevicePassword) {
  ProbeAuthInfo stAuth{};
  CopyText(stAuth.m_szUserName, sizeof stAuth.m_szUserName, pszUser);
  CopyText(stAuth.m_szPassword, sizeof stAuth.m_szPassword, pszPassword);
  return stAuth;
}

// Simulated devices on consecutive ports of 127.0.0.1, so that one broadcast port range covers
// them all; they speak the byte order of the build they serve.
class CLoopbackDevices {
 public:
  ~CLoopbackDevices() { Stop(); }

  // Returns true only when the whole run of ports was opened. On false the first port has not been
  // updated, so check the result before using Port or Range.
  bool Start(std::size_t count, NWPartnerProbe::CPartnerProbeDatagram::ByteOrder eOrder =
                                    NWPartnerProbe::CPartnerProbeDatagram::kMostSignificantFirst) {
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 50; ++attempt) {
      Stop();
      // The base lies between 20000 and 49999. Any port of the run may be taken by another
      // process, so a failure leads to a new random base rather than to a gap: three devices from
      // base 20500 need 20500, 20501 and 20502.
      uint16_t wBase = static_cast<uint16_t>(20000 + random() % 30000);
      bool bAll = true;
      for (std::size_t i = 0; i < count && bAll; ++i) {
        m_vecDevices.push_back(
            std::make_unique<DeviceSim::CDiscoveryDevice>(
                DeviceSettings(static_cast<uint8_t>(i), eOrder)));
        m_vecResponders.push_back(
            std::make_unique<DeviceSim::CDiscoveryResponder>(*m_vecDevices.back()));
        // One failure ends the inner loop, and the Stop at the head of the next attempt discards
        // the devices opened so far.
        bAll = m_vecResponders.back()->StartUnicast(kProbeLoopback,
                                                    static_cast<uint16_t>(wBase + i)) == 0;
      }
      if (bAll) {
        m_wFirstPort = wBase;
        return true;
      }
    }
    return false;
  }
  void Stop() {
    // Responders are built on references to the devices, so they go first.
    m_vecResponders.clear();
    m_vecDevices.clear();
  }
  // The index is not checked, and the reference ends with the next Stop or Start.
  DeviceSim::CDiscoveryDevice& Device(std::size_t i) { return *m_vecDevices[i]; }
  std::array<uint8_t, 6> Mac(std::size_t i) const {
    std::array<uint8_t, 6> mac{};
    std::memcpy(mac.data(), m_vecDevices[i]->Record().m_abyMacAddress, 6);
    return mac;
  }
  uint16_t Port(std::size_t i) const { return static_cast<uint16_t>(m_wFirstPort + i); }
  // Both ends are inclusive: base 20500 with three devices gives 20500 to 20502. At least one
  // device must be running, since the last port is computed as first + size - 1.
  ProbePortRange Range() const {
    return {m_wFirstPort, static_cast<uint16_t>(m_wFirstPort + m_vecDevices.size() - 1)};
  }
  std::size_t Size() const { return m_vecDevices.size(); }

 private:
  std::vector<std::unique_ptr<DeviceSim::CDiscoveryDevice>> m_vecDevices;
  std::vector<std::unique_ptr<DeviceSim::CDiscoveryResponder>> m_vecResponders;
  uint16_t m_wFirstPort = 0;
};

inline ApplicationLayer::CPartnerProbe::tagUnicastRoute LoopbackRoute(uint16_t wDiscoveryPort) {
  return {kProbeLoopback, 0, kProbeLoopback, wDiscoveryPort};
}

// A UDP socket on 127.0.0.1 that sends datagrams as a device would and receives requests.
class CRawDevice {
 public:
  CRawDevice() {
    m_hSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(kProbeLoopback);
    // The port was left at zero, so the system picks a free one; Port asks the socket which it
    // was.
    bind(m_hSocket, reinterpret_cast<sockaddr*>(&local), sizeof local);
  }
  ~CRawDevice() { close(m_hSocket); }
  // The destructor closes the descriptor, so a copy would close it a second time.
  CRawDevice(const CRawDevice&) = delete;
  CRawDevice& operator=(const CRawDevice&) = delete;

  uint16_t Port() const {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&local), &length);
    return ntohs(local.sin_port);
  }
  void SendTo(uint16_t wPort, const std::vector<uint8_t>& bytes) const {
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = htonl(kProbeLoopback);
    remote.sin_port = htons(wPort);
    // Sent from the bound socket, so the receiver sees Port() as the source and can answer to it.
    sendto(m_hSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&remote),
           sizeof remote);
  }
  // One datagram within the time-out, with its sender's port; false when none came.
  bool Receive(std::vector<uint8_t>& bytes, uint16_t& wPort, int iTimeoutMs = 60000) const {
    pollfd stWait{m_hSocket, POLLIN, 0};
    // A time-out gives 0 and an error -1; both return false with the caller's bytes and port
    // untouched.
    if (poll(&stWait, 1, iTimeoutMs) <= 0) return false;
    // Larger than any UDP payload over IPv4, so no datagram is cut; the buffer then shrinks to the
    // received length. An empty datagram counts as received and leaves bytes empty.
    bytes.assign(131072, 0);
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    ssize_t received = recvfrom(m_hSocket, bytes.data(), bytes.size(), 0,
                                reinterpret_cast<sockaddr*>(&sender), &length);
    if (received < 0) return false;
    bytes.resize(static_cast<std::size_t>(received));
    wPort = ntohs(sender.sin_port);
    return true;
  }

 private:
  int m_hSocket = -1;
};

inline std::vector<uint8_t> EncodeDatagram(
    uint32_t dwMode, NWCommunicationEngine::IBinaryPacketBase& packet,
    NWPartnerProbe::CPartnerProbeDatagram::ByteOrder eOrder =
        NWPartnerProbe::CPartnerProbeDatagram::kMostSignificantFirst) {
  std::vector<uint8_t> bytes(8192);
  uint32_t dwLength = 0;
  NWPartnerProbe::CPartnerProbeDatagram::Encode(
      dwMode, packet, bytes.data(), static_cast<uint32_t>(bytes.size()), dwLength, eOrder);
  // The 8192 bytes are only working room; the result keeps just the length that Encode reported.
  bytes.resize(dwLength);
  return bytes;
}

// Decodes a received request's body into the packet.
inline void DecodeDatagram(const std::vector<uint8_t>& datagram,
                           NWCommunicationEngine::IBinaryPacketBase& packet,
                           NWPartnerProbe::CPartnerProbeDatagram::ByteOrder eOrder =
                               NWPartnerProbe::CPartnerProbeDatagram::kMostSignificantFirst) {
  // Skips the 8 bytes ahead of the body. The datagram must hold at least these, because the
  // iterator range would otherwise be invalid.
  std::vector<uint8_t> body(datagram.begin() + 8, datagram.end());
  SerializeObject::CSerializeBinary binary;
  binary.SetCountPrefix(0);
  binary.SetByteOrder(eOrder);
  // With nothing after those 8 bytes the packet keeps the values it came with.
  if (!body.empty()) {
    binary.Initialize(SerializeObject::CSerializeBinary::eModeDecode, body.data(),
                      static_cast<uint32_t>(body.size()));
    packet.Serialize(binary);
  }
}

// No line may carry the device password or its digest.
template <typename TLog>
void ExpectNoSecretLogged(const TLog& log) {
  for (const std::string& line : log.Lines()) {
    // This is a plain substring search, so a log line that uses the word "secret" for something
    // else fails too. EXPECT rather than ASSERT lets one run report more than one offending line.
    EXPECT_EQ(std::string::npos, line.find(kDevicePassword)) << line;
    EXPECT_EQ(std::string::npos, line.find(kDevicePasswordDigest)) << line;
  }
}
