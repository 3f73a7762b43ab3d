#pragma once

// What every probe datagram shares: the command numbers, the wire sizes of the bodies, the encode
// of one whole datagram, the checks of a received one, and the field steps of the packet classes.
//
// A datagram is the 8-byte header and a body, no count before any array. The byte order of its
// numbers is the build's (ByteOrder below); the command's two single bytes are the same in both.
// The body length in the header is the size that the sender's packet class reports, which for
// the access point lists is not the size on the wire (176 bytes counted per entry, 164 sent; the
// write form leaves the 84-byte user block out). A receiver therefore decodes by layout and takes
// the header's length only as an upper bound, besides the bytes that really came.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CSerializeBinary.h"

namespace NWCommunicationEngine {
class IBinaryPacketBase;
}

namespace NWPartnerProbe {

class CPacketPartnerProbeHeader;

class CPartnerProbeDatagram {
 public:
  // Commands: high byte the main command, low byte the sub command.
  enum ePartnerProbeCommand : uint16_t {
    eRequestConfig = 0x0101,
    eReplyConfig = 0x0102,
    eSetConfig = 0x0103,
    // The second IPv4 configuration of a device (the second build's probe).
    e2ndIPRequestConfig = 0x0201,
    e2ndIPReplyConfig = 0x0202,
    e2ndIPSetConfig = 0x0203,
    eGetBaseNetConfig = 0x1101,
    eGetWlanConnectionConfig = 0x1102,
    eGetWlanAPListConfig = 0x1103,
    eSetBaseNetConfig = 0x1201,
    eSetWlanConnectionConfig = 0x1202,
    eSetWlanAPListConfig = 0x1203,
  };
  // Main commands of the configuration records, and their sub commands.
  static constexpr uint8_t kMainRead = 17;
  static constexpr uint8_t kMainWrite = 18;
  static constexpr uint8_t kSubBaseNet = 1;
  static constexpr uint8_t kSubWlanConnection = 2;
  static constexpr uint8_t kSubWlanAPList = 3;

  // Wire sizes in bytes.
  static constexpr uint32_t kHeaderSize = 8;
  static constexpr uint32_t kMacSize = 6;
  static constexpr uint32_t kDeviceInfoSize = 96;
  static constexpr uint32_t kSetConfigSize = kMacSize + kDeviceInfoSize;
  // An extended discovery reply: the device information and 114 more bytes.
  static constexpr uint32_t kExDeviceInfoSize = 210;
  static constexpr uint32_t k2ndIPInfoSize = 62;
  // What the header of a second-IP set says; its body is the MAC and the record, 68 bytes.
  static constexpr uint32_t k2ndIPSetNominalSize = 70;
  static constexpr uint32_t kHeaderExtendSize = 32;
  static constexpr uint32_t kUserAuthSize = 84;
  static constexpr uint32_t kBaseNetSize = 248;
  static constexpr uint32_t kWlanConnectionSize = 312;
  // An access point: 164 bytes sent, 176 in memory and in the size a packet reports.
  static constexpr uint32_t kAPEntryWireSize = 164;
  static constexpr uint32_t kAPEntryCountedSize = 176;
  // The in-memory list has room for 10 entries; a longer list is refused.
  static constexpr uint32_t kAPListMaxEntries = 10;
  // The count before the entries and the three words after them.
  static constexpr uint32_t kAPListCountSize = 4;
  static constexpr uint32_t kAPListTailSize = 12;
  // Where a configuration body's record begins: after the extended header and the user block.
  static constexpr uint32_t kRecordOffset = kHeaderExtendSize + kUserAuthSize;

  // The byte order of a datagram's numbers, the header's and the bodies' alike. The two builds of
  // the library differ in it and each probe takes its build's order from the edition record:
  // KestoClientUnit's devices take the numbers most significant byte first, Mirrow's least
  // significant byte first. The extended reply's value at 96 is written byte by byte, most
  // significant first, in both.
  using ByteOrder = SerializeObject::CSerializeBinary::eByteOrder;
  static constexpr ByteOrder kMostSignificantFirst = SerializeObject::CSerializeBinary::eBigEndian;
  static constexpr ByteOrder kLeastSignificantFirst =
      SerializeObject::CSerializeBinary::eLittleEndian;

  static uint16_t Command(uint8_t byMain, uint8_t bySub) {
    return static_cast<uint16_t>((byMain << 8) | bySub);
  }

  // Writes the header (mode, the packet's size as body length, its type id as command) and the
  // body into the buffer, in the byte order without count prefixes. 0 with the datagram's length;
  // 1 (logged) when the packet refuses to encode or does not fit.
  static int Encode(uint32_t dwMode, NWCommunicationEngine::IBinaryPacketBase& packet,
                    uint8_t* pBuffer, uint32_t dwCapacity, uint32_t& dwLength,
                    ByteOrder eOrder = kMostSignificantFirst);

  // The header of a received datagram. 1 (logged) when the datagram is shorter than the header or
  // its mode is neither 0 nor 1.
  static int DecodeHeader(const uint8_t* pDatagram, uint32_t dwLength,
                          CPacketPartnerProbeHeader& header,
                          ByteOrder eOrder = kMostSignificantFirst);

  enum eLayoutResult { eLayoutKnown = 0, eLayoutUnknownCommand = 1, eLayoutCountRefused = 2 };
  // The body bytes that the command's layout takes, read from the dwAvailable bytes of the body
  // (an access point list names its own entry count). When the count of a list lies beyond
  // dwAvailable, the size of an empty list is given. eLayoutCountRefused for a list of more than
  // 10 entries. The byte order is the one the list's count is read in.
  static int LayoutSize(uint16_t wCommand, const uint8_t* pBody, uint32_t dwAvailable,
                        uint32_t& dwSize, ByteOrder eOrder = kMostSignificantFirst);

  // Whether dwBytes more bytes lie inside the serialiser's buffer. Always true when encoding
  // (the encoder checks each step itself).
  static bool Fits(const SerializeObject::CSerializeBinary& binary, uint32_t dwBytes) {
    if (binary.GetMode() != SerializeObject::CSerializeBinary::eModeDecode) return true;
    return static_cast<uint64_t>(binary.GetPosition()) + dwBytes <= binary.GetSize();
  }

  // A fixed text field. The last byte always travels and arrives as NUL, so every text handed
  // on is terminated within its field whatever a peer sent.
  template <std::size_t N>
  static void Text(SerializeObject::CSerializeBinary& binary, char (&acText)[N]) {
    static_assert(N > 0);
    if (binary.GetMode() == SerializeObject::CSerializeBinary::eModeEncode) {
      char acCopy[N];
      std::memcpy(acCopy, acText, N);
      acCopy[N - 1] = '\0';
      binary & acCopy;
    } else {
      binary & acText;
      acText[N - 1] = '\0';
    }
  }

  // Bytes that no record field holds: sent as zero, skipped when read.
  static void Reserved(SerializeObject::CSerializeBinary& binary, uint32_t dwCount);

  template <std::size_t N>
  static void Words16(SerializeObject::CSerializeBinary& binary, uint16_t (&awValues)[N]) {
    for (uint16_t& wValue : awValues) binary & wValue;
  }
};

}  // namespace NWPartnerProbe
