#pragma once

// The device side of the probe protocol, without sockets: what a device answers to each
// datagram that the library's probe sends, and the records that it keeps.
//   257 discovery request      -> 258 with the device's address record
//   259 new network settings   -> applied to the address record when the target hardware
//                                 address is the device's own or FF-FF-FF-FF-FF-FF; no answer
//   0x0201 second-IP request   -> 0x0202 with the device's second IPv4 record
//   0x0203 second-IP settings  -> applied to that record when the target is the device; no answer
// A device of the second build's kind (bExtendedReply) answers 257 with the extended 210-byte
// body: the address record and the extension of stExtended.
//   4353..4355 record reads    -> the same command with the record, or with the refusal code and
//                                 a zero record when the user block's user or MD5 digest is wrong
//   4609..4611 record writes   -> the record stored, the same command with the stored record
// Configuration requests for another hardware address are ignored. A datagram that does not hold
// its layout (short, unknown command, an access point list of more than 10) is dropped and
// counted. The reply goes back to the sender with the request's mode.
//
// The numbers of every datagram, read and written, are in the byte order of the library build the
// device serves (eByteOrder): most significant byte first for KestoClientUnit, least significant
// byte first for Mirrow. A request cannot tell it: the broadcast probe's request is the same bytes
// in both orders.
//
// Thread-safe: the responder's thread handles datagrams while a test or the virtual device reads
// and changes the records.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "CSerializeBinary.h"
#include "ClientApiTypes.h"

namespace DeviceSim {

struct tagDiscoveryDeviceSettings {
  // The address record that discovery answers; its hardware address identifies the device.
  DeviceProbeInfo stRecord{};
  // The login that configuration requests must carry (the password as its MD5 digest).
  std::string strUser = "admin";
  std::string strPassword;
  // The result code of a refused login.
  uint32_t dwRefusalCode = 22;
  // Whether discovery answers with the extended body; stExtended's first 96 bytes are not used.
  bool bExtendedReply = false;
  DeviceProbeExInfo stExtended{};
  // The second IPv4 record (its hardware address is the one of stRecord when it is answered).
  DeviceProbe2ndIPInfo st2ndIP{};
  // The byte order of the datagrams' numbers: eBigEndian serves KestoClientUnit, eLittleEndian
  // Mirrow.
  SerializeObject::CSerializeBinary::eByteOrder eByteOrder =
      SerializeObject::CSerializeBinary::eBigEndian;
};

struct tagDiscoveryCounters {
  uint32_t dwDiscoveryRequests = 0;
  uint32_t dwSettingsApplied = 0;
  uint32_t dwConfigReads = 0;
  uint32_t dwConfigWrites = 0;
  uint32_t dwRefused = 0;
  uint32_t dwDropped = 0;
  uint32_t dw2ndIPRequests = 0;
  uint32_t dw2ndIPApplied = 0;
};

class CDiscoveryDevice {
 public:
  explicit CDiscoveryDevice(const tagDiscoveryDeviceSettings& stSettings);
  CDiscoveryDevice(const CDiscoveryDevice&) = delete;
  CDiscoveryDevice& operator=(const CDiscoveryDevice&) = delete;

  // Handles one received datagram. True with the answer in vecReply when one is due.
  bool HandleDatagram(const uint8_t* pDatagram, uint32_t dwLength, std::vector<uint8_t>& vecReply);

  DeviceProbeInfo Record() const;
  DeviceProbe2ndIPInfo SecondIP() const;
  void SetSecondIP(const DeviceProbe2ndIPInfo& stRecord);
  // Discovery answers with the extended body and this extension from now on.
  void SetExtendedReply(const DeviceProbeExInfo& stExtended);
  void SetRecord(const DeviceProbeInfo& stRecord);
  ProbeBaseNetRecord BaseNet() const;
  void SetBaseNet(const ProbeBaseNetRecord& stRecord);
  ProbeWlanConnectionRecord WlanConnection() const;
  void SetWlanConnection(const ProbeWlanConnectionRecord& stRecord);
  ProbeWlanAPListRecord WlanAPList() const;
  // The count must not exceed 10.
  void SetWlanAPList(const ProbeWlanAPListRecord& stRecord);
  void SetLogin(const std::string& strUser, const std::string& strPassword);
  tagDiscoveryCounters Counters() const;

 private:
  template <typename TPacket, typename TRecord>
  bool HandleConfig(uint32_t dwMode, uint8_t* pBody, uint32_t dwBodyLength, bool bWrite,
                    TRecord& stStored, std::vector<uint8_t>& vecReply);

  mutable std::mutex m_mutex;
  tagDiscoveryDeviceSettings m_stSettings;
  ProbeBaseNetRecord m_stBaseNet{};
  ProbeWlanConnectionRecord m_stWlanConnection{};
  ProbeWlanAPListRecord m_stWlanAPList{};
  tagDiscoveryCounters m_stCounters;
};

}  // namespace DeviceSim
