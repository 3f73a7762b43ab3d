/*
 * Builds and reads partner probe datagrams, which are a fixed header followed by a body whose
 * layout depends on the command. Encode writes header and body through one serialiser, so the body
 * starts where the header ends. On the receiving side DecodeHeader reads the header alone, and
 * LayoutSize tells how many body bytes a command calls for. The byte order is passed in on each
 * call, and nothing is remembered between calls.
 */
#include "CPartnerProbeDatagram.h"

#include "CPacketPartnerProbeHeader.h"
#include "IBinaryPacketBase.h"
#include "SdkLog.h"

namespace NWPartnerProbe {

int CPartnerProbeDatagram::Encode(uint32_t dwMode, NWCommunicationEngine::IBinaryPacketBase& packet,
                                  uint8_t* pBuffer, uint32_t dwCapacity, uint32_t& dwLength,
                                  ByteOrder eOrder) {
  dwLength = 0;
  uint32_t dwBodySize = 0;
  uint32_t dwCommand = 0;
  packet.GetSize(dwBodySize);
  packet.GetTypeID(dwCommand);
  // The header carries the body length in 16 bits: 65535 still fits, while 65536 would be cast to
  // 0.
  if (dwBodySize > UINT16_MAX) {
    SDK_LOG_NUMBER(dwBodySize);
    return 1;
  }
  CPacketPartnerProbeHeader header;
  header.m_dwMode = dwMode;
  header.m_wBodyLength = static_cast<uint16_t>(dwBodySize);
  header.SetCommand(dwCommand);

  SerializeObject::CSerializeBinary binary;
  binary.SetByteOrder(eOrder);
  binary.SetCountPrefix(0);
  if (binary.Initialize(SerializeObject::CSerializeBinary::eModeEncode, pBuffer, dwCapacity) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  header.Serialize(binary);
  // On failure dwLength stays 0, although pBuffer may already hold part of the datagram.
  int nResult = packet.SerializeEntry(binary);
  if (nResult != 0 || binary.Failed() != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  dwLength = binary.GetPosition();
  return 0;
}

int CPartnerProbeDatagram::DecodeHeader(const uint8_t* pDatagram, uint32_t dwLength,
                                        CPacketPartnerProbeHeader& header, ByteOrder eOrder) {
  if (pDatagram == nullptr || dwLength < kHeaderSize) {
    SDK_LOG_NUMBER(dwLength);
    return 1;
  }
  SerializeObject::CSerializeBinary binary;
  binary.SetByteOrder(eOrder);
  binary.SetCountPrefix(0);
  // The serialiser only reads in decode mode.
  binary.Initialize(SerializeObject::CSerializeBinary::eModeDecode, const_cast<uint8_t*>(pDatagram),
                    kHeaderSize);
  header.Serialize(binary);
  // The mode is the only field judged here; command and body length are passed on unchecked.
  if (header.m_dwMode != CPacketPartnerProbeHeader::kModeBroadcast &&
      header.m_dwMode != CPacketPartnerProbeHeader::kModeMulticast) {
    SDK_LOG_NUMBER(header.m_dwMode);
    return 1;
  }
  return 0;
}

// The return value says whether the layout is known, and dwSize is meaningful only with
// eLayoutKnown. A known command with size 0 simply has no body.
int CPartnerProbeDatagram::LayoutSize(uint16_t wCommand, const uint8_t* pBody, uint32_t dwAvailable,
                                      uint32_t& dwSize, ByteOrder eOrder) {
  dwSize = 0;
  switch (wCommand) {
    case eRequestConfig:
      return eLayoutKnown;
    case eReplyConfig:
      dwSize = kDeviceInfoSize;
      return eLayoutKnown;
    case eSetConfig:
      dwSize = kSetConfigSize;
      return eLayoutKnown;
    case e2ndIPRequestConfig:
      return eLayoutKnown;
    case e2ndIPReplyConfig:
      dwSize = k2ndIPInfoSize;
      return eLayoutKnown;
    case e2ndIPSetConfig:
      dwSize = kMacSize + k2ndIPInfoSize;
      return eLayoutKnown;
    case eGetBaseNetConfig:
    case eSetBaseNetConfig:
      dwSize = kRecordOffset + kBaseNetSize;
      return eLayoutKnown;
    case eGetWlanConnectionConfig:
    case eSetWlanConnectionConfig:
      dwSize = kRecordOffset + kWlanConnectionSize;
      return eLayoutKnown;
    case eGetWlanAPListConfig:
    case eSetWlanAPListConfig: {
      uint32_t dwCount = 0;
      // With no body, or one too short to hold the count, dwCount stays 0 and the size is that of
      // an empty list. The sum is done in 64 bits so that it cannot wrap.
      if (pBody != nullptr &&
          static_cast<uint64_t>(kRecordOffset) + kAPListCountSize <= dwAvailable) {
        const uint8_t* p = pBody + kRecordOffset;
        for (int i = 0; i < 4; ++i) {
          // Bytes are taken from most to least significant. For 02 00 00 00,
          // kLeastSignificantFirst reads p[3] down to p[0] and gives 2; any other order gives
          // 0x02000000.
          const uint8_t byNext = eOrder == kLeastSignificantFirst ? p[3 - i] : p[i];
          dwCount = (dwCount << 8) | byNext;
        }
      }
      // The count comes from the datagram, so it is capped before it is multiplied. On refusal
      // dwSize is still 0.
      if (dwCount > kAPListMaxEntries) return eLayoutCountRefused;
      dwSize = kRecordOffset + kAPListCountSize + dwCount * kAPEntryWireSize + kAPListTailSize;
      return eLayoutKnown;
    }
    default:
      return eLayoutUnknownCommand;
  }
}

void CPartnerProbeDatagram::Reserved(SerializeObject::CSerializeBinary& binary, uint32_t dwCount) {
  for (uint32_t i = 0; i < dwCount; ++i) {
    // Set afresh on each pass, because a serialiser in decode mode stores the byte it reads here.
    uint8_t byZero = 0;
    binary & byZero;
  }
}

}  // namespace NWPartnerProbe
