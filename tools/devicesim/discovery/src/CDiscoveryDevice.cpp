/*
 * Answers probe datagrams from records held in memory. HandleDatagram takes the lock, checks
 * header and layout, then branches on the command. Discovery and the second-IP commands are served
 * in the switch itself, while the login-protected reads and writes share HandleConfig, which runs
 * under the lock already taken. Answers go through EncodeReply, so vecReply holds bytes only when
 * true comes back. The accessors at the end take the same mutex and copy whole records, so a
 * caller cannot see one half changed.
 */
#include "CDiscoveryDevice.h"

#include <cstring>

#include "CPacketPartnerProbe2ndIP.h"
#include "CPacketPartnerProbeHeader.h"
#include "CPacketPartnerProbeReplyConfig.h"
#include "CPacketPartnerProbeSetConfig.h"
#include "CPacketProbeGetBaseNetConfig.h"
#include "CPacketProbeGetWlanAPListConfig.h"
#include "CPacketProbeGetWlanConnectionConfig.h"
#include "CPacketProbeSetBaseNetConfig.h"
#include "CPacketProbeSetWlanAPListConfig.h"
#include "CPacketProbeSetWlanConnectionConfig.h"
#include "CPartnerProbeDatagram.h"
#include "CSerializeBinary.h"

namespace DeviceSim {

namespace {

using NWPartnerProbe::CPartnerProbeDatagram;

// The longest answer: an access point list of 10 entries.
constexpr uint32_t kReplyCapacity = 4096;

// Needs both a zero result from the object and a stream without a recorded failure. An empty body
// is refused before the stream is set up. The byte order and the count prefix are set before the
// object reads anything.
bool Decode(SerializeObject::ISerializeBinaryObject& object, uint8_t* pBody, uint32_t dwLength,
            CPartnerProbeDatagram::ByteOrder eOrder) {
  SerializeObject::CSerializeBinary binary;
  binary.SetByteOrder(eOrder);
  binary.SetCountPrefix(0);
  if (dwLength == 0 ||
      binary.Initialize(SerializeObject::CSerializeBinary::eModeDecode, pBody, dwLength) != 0) {
    return false;
  }
  return object.Serialize(binary) == 0 && binary.Failed() == 0;
}

// Encodes into a zeroed buffer of full capacity, then trims it to the length written. A failed
// encoding leaves vecReply empty, so the caller can return the result as it is.
bool EncodeReply(uint32_t dwMode, NWCommunicationEngine::IBinaryPacketBase& packet,
                 CPartnerProbeDatagram::ByteOrder eOrder, std::vector<uint8_t>& vecReply) {
  vecReply.assign(kReplyCapacity, 0);
  uint32_t dwLength = 0;
  if (CPartnerProbeDatagram::Encode(dwMode, packet, vecReply.data(), kReplyCapacity, dwLength,
                                    eOrder) != 0) {
    vecReply.clear();
    return false;
  }
  vecReply.resize(dwLength);
  return true;
}

}  // namespace

// The three configuration records are not part of the settings. They start zeroed and are filled
// by their setters or by a write request.
CDiscoveryDevice::CDiscoveryDevice(const tagDiscoveryDeviceSettings& stSettings)
    : m_stSettings(stSettings) {}

bool CDiscoveryDevice::HandleDatagram(const uint8_t* pDatagram, uint32_t dwLength,
                                      std::vector<uint8_t>& vecReply) {
  // Cleared first, so that a return of false never leaves the answer of an earlier datagram in a
  // vector that the caller uses again.
  vecReply.clear();
  NWPartnerProbe::CPacketPartnerProbeHeader cHeader;
  // Held until the answer is encoded. The mutex is not recursive, so nothing called from here may
  // use the public accessors, which lock it again.
  std::lock_guard<std::mutex> guard(m_mutex);
  const CPartnerProbeDatagram::ByteOrder eOrder = m_stSettings.eByteOrder;
  // Must come before the body is cut out: with a datagram of 5 bytes the subtraction of the header
  // size below would wrap round to a huge length.
  if (CPartnerProbeDatagram::DecodeHeader(pDatagram, dwLength, cHeader, eOrder) != 0) {
    ++m_stCounters.dwDropped;
    return false;
  }
  // The device decodes by layout: the header's length of an access point list write leaves out
  // bytes that the body carries, so only the datagram's own length bounds the body.
  std::vector<uint8_t> vecBody(pDatagram + CPartnerProbeDatagram::kHeaderSize,
                               pDatagram + dwLength);
  const uint32_t dwBody = dwLength - CPartnerProbeDatagram::kHeaderSize;
  const uint16_t wCommand = cHeader.GetCommand();
  uint32_t dwLayout = 0;
  // The layout size is a lower bound: a body one byte short is dropped, while extra bytes at the
  // end do not fail this check.
  if (CPartnerProbeDatagram::LayoutSize(wCommand, vecBody.data(), dwBody, dwLayout, eOrder) !=
          CPartnerProbeDatagram::eLayoutKnown ||
      dwBody < dwLayout) {
    ++m_stCounters.dwDropped;
    return false;
  }
  switch (wCommand) {
    case CPartnerProbeDatagram::eRequestConfig: {
      ++m_stCounters.dwDiscoveryRequests;
      NWPartnerProbe::CPacketPartnerProbeReplyConfig cReply;
      // The request names no target, so there is no address to compare and no login to check
      // before answering.
      cReply.m_cDeviceInfo.m_stInfo = m_stSettings.stRecord;
      if (m_stSettings.bExtendedReply) {
        const DeviceProbeExInfo& stEx = m_stSettings.stExtended;
        cReply.m_bExtended = true;
        cReply.m_cExtension.m_wValue = stEx.m_wExValue;
        // The lengths are those of the source arrays, so the packet's text arrays must be at least
        // as large. The bytes are copied whole, whether or not a text fills its array.
        std::memcpy(cReply.m_cExtension.m_acText1, stEx.m_szExText1, sizeof stEx.m_szExText1);
        std::memcpy(cReply.m_cExtension.m_acText2, stEx.m_szExText2, sizeof stEx.m_szExText2);
        std::memcpy(cReply.m_cExtension.m_acText3, stEx.m_szExText3, sizeof stEx.m_szExText3);
        std::memcpy(cReply.m_cExtension.m_acText4, stEx.m_szExText4, sizeof stEx.m_szExText4);
        std::memcpy(cReply.m_cExtension.m_acText5, stEx.m_szExText5, sizeof stEx.m_szExText5);
      }
      return EncodeReply(cHeader.m_dwMode, cReply, eOrder, vecReply);
    }
    case CPartnerProbeDatagram::e2ndIPRequestConfig: {
      ++m_stCounters.dw2ndIPRequests;
      NWPartnerProbe::CPacketPartnerProbe2ndIPReplyConfig cReply;
      cReply.m_cInfo.m_stInfo = m_stSettings.st2ndIP;
      // The stored record can hold a different hardware address, because a setter or a settings
      // request replaces it whole. The answer overrides it, but SecondIP() still returns what was
      // stored.
      std::memcpy(cReply.m_cInfo.m_stInfo.m_abyMacAddress, m_stSettings.stRecord.m_abyMacAddress,
                  6);
      return EncodeReply(cHeader.m_dwMode, cReply, eOrder, vecReply);
    }
    case CPartnerProbeDatagram::e2ndIPSetConfig: {
      NWPartnerProbe::CPacketPartnerProbe2ndIPSetConfig cRequest;
      if (!Decode(cRequest, vecBody.data(), dwBody, eOrder)) {
        ++m_stCounters.dwDropped;
        return false;
      }
      // FF-FF-FF-FF-FF-FF is not accepted here, unlike in the address settings below. A request
      // for another device changes no counter.
      if (std::memcmp(cRequest.m_abyTargetMac, m_stSettings.stRecord.m_abyMacAddress, 6) != 0)
        return false;
      m_stSettings.st2ndIP = cRequest.m_cInfo.m_stInfo;
      ++m_stCounters.dw2ndIPApplied;
      return false;
    }
    case CPartnerProbeDatagram::eSetConfig: {
      NWPartnerProbe::CPacketPartnerProbeSetConfig cRequest;
      if (!Decode(cRequest, vecBody.data(), dwBody, eOrder)) {
        ++m_stCounters.dwDropped;
        return false;
      }
      static const uint8_t kEveryDevice[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
      const uint8_t* pbyOwn = m_stSettings.stRecord.m_abyMacAddress;
      if (std::memcmp(cRequest.m_abyTargetMac, pbyOwn, 6) != 0 &&
          std::memcmp(cRequest.m_abyTargetMac, kEveryDevice, 6) != 0) {
        return false;
      }
      // The hardware address is the device's own and does not change.
      DeviceProbeInfo stNew = cRequest.m_cDeviceInfo.m_stInfo;
      // pbyOwn points into the stored record, so the address has to be copied into stNew before
      // that record is overwritten. In the other order the sender's address would replace the
      // device's own.
      std::memcpy(stNew.m_abyMacAddress, pbyOwn, sizeof stNew.m_abyMacAddress);
      m_stSettings.stRecord = stNew;
      ++m_stCounters.dwSettingsApplied;
      return false;
    }
    case CPartnerProbeDatagram::eGetBaseNetConfig:
      // Read and write commands of one kind pass the same member, so a read returns what the last
      // write stored. Only the packet type is named; the record type is deduced.
      return HandleConfig<NWPartnerProbe::CPacketProbeGetBaseNetConfig>(
          cHeader.m_dwMode, vecBody.data(), dwBody, false, m_stBaseNet, vecReply);
    case CPartnerProbeDatagram::eGetWlanConnectionConfig:
      return HandleConfig<NWPartnerProbe::CPacketProbeGetWlanConnectionConfig>(
          cHeader.m_dwMode, vecBody.data(), dwBody, false, m_stWlanConnection, vecReply);
    case CPartnerProbeDatagram::eGetWlanAPListConfig:
      return HandleConfig<NWPartnerProbe::CPacketProbeGetWlanAPListConfig>(
          cHeader.m_dwMode, vecBody.data(), dwBody, false, m_stWlanAPList, vecReply);
    case CPartnerProbeDatagram::eSetBaseNetConfig:
      return HandleConfig<NWPartnerProbe::CPacketProbeSetBaseNetConfig>(
          cHeader.m_dwMode, vecBody.data(), dwBody, true, m_stBaseNet, vecReply);
    case CPartnerProbeDatagram::eSetWlanConnectionConfig:
      return HandleConfig<NWPartnerProbe::CPacketProbeSetWlanConnectionConfig>(
          cHeader.m_dwMode, vecBody.data(), dwBody, true, m_stWlanConnection, vecReply);
    case CPartnerProbeDatagram::eSetWlanAPListConfig:
      return HandleConfig<NWPartnerProbe::CPacketProbeSetWlanAPListConfig>(
          cHeader.m_dwMode, vecBody.data(), dwBody, true, m_stWlanAPList, vecReply);
    // Unknown commands were counted as dropped before the switch, so this path leaves the counters
    // alone.
    default:
      // Another device's discovery reply: nothing for a device to do.
      return false;
  }
}

// The caller must hold m_mutex. The address is compared before the login, so a request for another
// device gets no refusal, even with a wrong password.
template <typename TPacket, typename TRecord>
bool CDiscoveryDevice::HandleConfig(uint32_t dwMode, uint8_t* pBody, uint32_t dwBodyLength,
                                    bool bWrite, TRecord& stStored,
                                    std::vector<uint8_t>& vecReply) {
  TPacket cRequest;
  const CPartnerProbeDatagram::ByteOrder eOrder = m_stSettings.eByteOrder;
  if (!Decode(cRequest, pBody, dwBodyLength, eOrder)) {
    ++m_stCounters.dwDropped;
    return false;
  }
  if (std::memcmp(cRequest.m_cHeader.m_abyMac, m_stSettings.stRecord.m_abyMacAddress, 6) != 0) {
    return false;
  }
  // A new packet rather than the request changed in place: the user block and the record that were
  // sent do not travel back.
  TPacket cReply;
  std::memcpy(cReply.m_cHeader.m_abyMac, m_stSettings.stRecord.m_abyMacAddress, 6);
  // Copied before the login check, so a refusal carries them too: a request with serial 77 is
  // answered with serial 77 either way.
  cReply.m_cHeader.m_wWord = cRequest.m_cHeader.m_wWord;
  cReply.m_cHeader.m_dwValue = cRequest.m_cHeader.m_dwValue;
  cReply.m_cHeader.m_dwSerial = cRequest.m_cHeader.m_dwSerial;
  if (cRequest.m_cUser.CheckLogin(m_stSettings.strUser.c_str(), m_stSettings.strPassword.c_str()) !=
      0) {
    ++m_stCounters.dwRefused;
    // A refusal is still an answer and returns true. It leaves before the write below, so the
    // stored record is unchanged.
    cReply.m_cHeader.m_dwResult = m_stSettings.dwRefusalCode;
    return EncodeReply(dwMode, cReply, eOrder, vecReply);
  }
  if (bWrite) {
    // Stored before the answer is filled, so the answer shows the new record. The write stands and
    // is counted even if the encoding then fails.
    stStored = cRequest.m_cRecord.m_stRecord;
    ++m_stCounters.dwConfigWrites;
  } else {
    ++m_stCounters.dwConfigReads;
  }
  cReply.m_cRecord.m_stRecord = stStored;
  return EncodeReply(dwMode, cReply, eOrder, vecReply);
}

DeviceProbeInfo CDiscoveryDevice::Record() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_stSettings.stRecord;
}

DeviceProbe2ndIPInfo CDiscoveryDevice::SecondIP() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_stSettings.st2ndIP;
}

void CDiscoveryDevice::SetSecondIP(const DeviceProbe2ndIPInfo& stRecord) {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_stSettings.st2ndIP = stRecord;
}

// Flag and extension change under one lock, so discovery cannot pair the flag with an older
// extension. No method switches the extended answer off again.
void CDiscoveryDevice::SetExtendedReply(const DeviceProbeExInfo& stExtended) {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_stSettings.bExtendedReply = true;
  m_stSettings.stExtended = stExtended;
}

// Replaces the hardware address as well, which a settings datagram cannot do. Later requests are
// matched against the new address.
void CDiscoveryDevice::SetRecord(const DeviceProbeInfo& stRecord) {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_stSettings.stRecord = stRecord;
}

ProbeBaseNetRecord CDiscoveryDevice::BaseNet() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_stBaseNet;
}

void CDiscoveryDevice::SetBaseNet(const ProbeBaseNetRecord& stRecord) {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_stBaseNet = stRecord;
}

ProbeWlanConnectionRecord CDiscoveryDevice::WlanConnection() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_stWlanConnection;
}

void CDiscoveryDevice::SetWlanConnection(const ProbeWlanConnectionRecord& stRecord) {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_stWlanConnection = stRecord;
}

ProbeWlanAPListRecord CDiscoveryDevice::WlanAPList() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_stWlanAPList;
}

void CDiscoveryDevice::SetWlanAPList(const ProbeWlanAPListRecord& stRecord) {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_stWlanAPList = stRecord;
  // A larger count is cut down, not refused: 12 is stored as 10, and the entries themselves stay
  // as copied.
  if (m_stWlanAPList.m_dwCount > CPartnerProbeDatagram::kAPListMaxEntries) {
    m_stWlanAPList.m_dwCount = CPartnerProbeDatagram::kAPListMaxEntries;
  }
}

// Both parts change under one lock, so no request is checked against a new user with the old
// password.
void CDiscoveryDevice::SetLogin(const std::string& strUser, const std::string& strPassword) {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_stSettings.strUser = strUser;
  m_stSettings.strPassword = strPassword;
}

// One copy under the lock, so the numbers belong to the same moment and none comes from a datagram
// still being handled.
tagDiscoveryCounters CDiscoveryDevice::Counters() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_stCounters;
}

}  // namespace DeviceSim
