// Feeds arbitrary bytes to the probe datagram decoder as a probe's receive task meets them: the
// 8-byte header, the body bounded by the datagram and the header's length, then the record of the
// kind (the extended discovery reply, the second-IP reply and set, the plain set), once in each
// build's byte order (Mirrow's least significant byte first, KestoClientUnit's most significant
// byte first). Every read must stay inside the bytes, and every text handed on must end inside its
// field.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CPacketPartnerProbe2ndIP.h"
#include "CPacketPartnerProbeHeader.h"
#include "CPacketPartnerProbeReplyConfig.h"
#include "CPacketPartnerProbeSetConfig.h"
#include "CPartnerProbeDatagram.h"
#include "CSerializeBinary.h"
#include "SdkLog.h"

namespace {

using NWPartnerProbe::CPartnerProbeDatagram;
using SerializeObject::CSerializeBinary;

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

template <std::size_t N>
void CheckText(const char (&acText)[N]) {
  Check(std::memchr(acText, '\0', N) != nullptr);
}

void DiscardLine(const char*, std::size_t, void*) {}

template <typename TPacket>
void Decode(uint8_t* pBody, uint32_t dwBound, CPartnerProbeDatagram::ByteOrder eOrder,
            TPacket& packet) {
  CSerializeBinary binary;
  binary.SetByteOrder(eOrder);
  binary.SetCountPrefix(0);
  if (dwBound == 0) return;
  if (binary.Initialize(CSerializeBinary::eModeDecode, pBody, dwBound) != 0) return;
  packet.Serialize(binary);
  Check(binary.GetPosition() <= dwBound);
}

void DecodeDatagram(const uint8_t* pData, std::size_t size,
                    CPartnerProbeDatagram::ByteOrder eOrder) {
  // A copy of exactly the datagram's bytes, so that the sanitizer sees any read beyond them.
  std::vector<uint8_t> datagram(pData, pData + size);
  NWPartnerProbe::CPacketPartnerProbeHeader cHeader;
  if (CPartnerProbeDatagram::DecodeHeader(datagram.data(), static_cast<uint32_t>(size), cHeader,
                                          eOrder) != 0)
    return;
  uint8_t* pBody = datagram.data() + CPartnerProbeDatagram::kHeaderSize;
  uint32_t dwBound = static_cast<uint32_t>(size) - CPartnerProbeDatagram::kHeaderSize;
  if (cHeader.m_wBodyLength < dwBound) dwBound = cHeader.m_wBodyLength;
  uint32_t dwLayout = 0;
  if (CPartnerProbeDatagram::LayoutSize(cHeader.GetCommand(), pBody, dwBound, dwLayout, eOrder) !=
      CPartnerProbeDatagram::eLayoutKnown)
    return;
  switch (cHeader.GetCommand()) {
    case CPartnerProbeDatagram::eReplyConfig: {
      NWPartnerProbe::CPacketPartnerProbeReplyConfig cReply;
      Decode(pBody, dwBound, eOrder, cReply);
      const DeviceProbeExInfo stRecord = cReply.Record();
      CheckText(stRecord.m_stInfo.m_szIpAddress);
      CheckText(stRecord.m_szExText1);
      CheckText(stRecord.m_szExText5);
      Check(stRecord.m_wZero == 0);
      break;
    }
    case CPartnerProbeDatagram::e2ndIPReplyConfig: {
      NWPartnerProbe::CPacketPartnerProbe2ndIPReplyConfig cReply;
      Decode(pBody, dwBound, eOrder, cReply);
      CheckText(cReply.m_cInfo.m_stInfo.m_szIpAddress);
      CheckText(cReply.m_cInfo.m_stInfo.m_szGateway);
      Check(cReply.m_cInfo.m_stInfo.m_wZero == 0);
      break;
    }
    case CPartnerProbeDatagram::e2ndIPSetConfig: {
      NWPartnerProbe::CPacketPartnerProbe2ndIPSetConfig cSet;
      Decode(pBody, dwBound, eOrder, cSet);
      CheckText(cSet.m_cInfo.m_stInfo.m_szNetMask);
      break;
    }
    case CPartnerProbeDatagram::eSetConfig: {
      NWPartnerProbe::CPacketPartnerProbeSetConfig cSet;
      Decode(pBody, dwBound, eOrder, cSet);
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  static bool bQuiet = [] {
    SdkLogging::SetOutputSink(&DiscardLine, nullptr);
    return true;
  }();
  (void)bQuiet;
  DecodeDatagram(pData, size, CPartnerProbeDatagram::kLeastSignificantFirst);
  DecodeDatagram(pData, size, CPartnerProbeDatagram::kMostSignificantFirst);
  return 0;
}
