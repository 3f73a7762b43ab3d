#pragma once

// Helpers for the tests of the classic media descriptors: the classic connection's serialiser
// settings, a readable description of every field for comparisons, and one entry per descriptor
// class so that tables can run over all seven.

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CMediaPacketFileDownloadClassicDepict.h"
#include "CMediaPacketFileUploadClassicDepict.h"
#include "CMediaPacketHistoryStreamClassicDepict.h"
#include "CMediaPacketHistoryStreamClassicSetPosDepict.h"
#include "CMediaPacketLogQueryClassicDepict.h"
#include "CMediaPacketTransparentChannelClassicDepict.h"
#include "CMediaPacketVoiceStreamClassicDepict.h"
#include "CSerializeBinary.h"

namespace ClassicTest {

using Bytes = std::vector<uint8_t>;
using NWCommunicationEngine::IMediaPacketBase;
using SerializeObject::CSerializeBinary;

// The classic media session's settings: little-endian, no count prefixes.
inline void ClassicSettings(CSerializeBinary& binary) {
  binary.SetByteOrder(CSerializeBinary::eLittleEndian);
  binary.SetCountPrefix(0);
}

// Serialize's result; the bytes written are left in `bytes` (cut to what was written).
inline int Encode(IMediaPacketBase& depict, Bytes& bytes, uint32_t dwCapacity) {
  bytes.assign(dwCapacity, 0xEE);
  CSerializeBinary binary;
  ClassicSettings(binary);
  if (binary.Initialize(CSerializeBinary::eModeEncode, bytes.data(), dwCapacity) != 0) return -1;
  int iResult = depict.SerializeEntry(binary);
  bytes.resize(binary.GetPosition());
  return iResult;
}

// Serialize's result; dwRead is how far the decoder got.
inline int Decode(IMediaPacketBase& depict, const Bytes& wire, uint32_t& dwRead) {
  Bytes copy = wire;
  CSerializeBinary binary;
  ClassicSettings(binary);
  if (binary.Initialize(CSerializeBinary::eModeDecode, copy.data(),
                        static_cast<uint32_t>(copy.size())) != 0) {
    return -1;
  }
  int iResult = depict.SerializeEntry(binary);
  dwRead = binary.GetPosition();
  return iResult;
}

// Fills every field of a descriptor with a pattern by decoding bytes of 0xA5, so that a later
// decode that skips a field shows.
inline void Scribble(IMediaPacketBase& depict, uint32_t dwWireSize) {
  uint32_t dwRead = 0;
  Decode(depict, Bytes(dwWireSize, 0xA5), dwRead);
}

// The head's fields, then the block up to its last non-zero byte.
template <std::size_t N>
std::string DescribeBlock(const char (&acBlock)[N]) {
  std::size_t used = N;
  while (used > 0 && acBlock[used - 1] == 0) --used;
  std::ostringstream out;
  out << " block[" << used << "]=";
  for (std::size_t i = 0; i < used; ++i) {
    out << std::hex << static_cast<unsigned>(static_cast<uint8_t>(acBlock[i])) << ',';
  }
  return out.str();
}

inline std::string Describe(const NWFileDownload::CMediaPacketFileDownloadClassicDepict& d) {
  std::ostringstream out;
  out << std::hex << "sequence=" << d.m_dwSequenceNumber << " word1=" << d.m_dwWord1
      << " word2=" << d.m_dwWord2 << " word3=" << d.m_dwWord3;
  return out.str();
}
inline std::string Describe(const ApplicationLayer::CMediaPacketHistoryStreamClassicDepict& d) {
  std::ostringstream out;
  out << std::hex << "magic=" << d.m_dwMagic << " command=" << d.m_dwCommand
      << " reserved=" << d.m_dwReserved << " parameters=" << d.m_dwParameterLength;
  return out.str();
}
inline std::string Describe(
    const ApplicationLayer::CMediaPacketHistoryStreamClassicSetPosDepict& d) {
  std::ostringstream out;
  out << std::hex << "magic=" << d.m_dwMagic << " command=" << d.m_dwCommand
      << " reserved=" << d.m_dwReserved << " parameters=" << d.m_dwParameterLength << std::dec
      << " time=" << d.m_dwYear << '-' << d.m_dwMonth << '-' << d.m_dwDay << ' ' << d.m_dwHour
      << ':' << d.m_dwMinute << ':' << d.m_dwSecond;
  return out.str();
}
inline std::string Describe(const NWFileUpload::CMediaPacketFileUploadClassicDepict& d) {
  std::ostringstream out;
  out << std::hex << "magic=" << d.m_dwMagic << " upload=" << d.m_wUploadID
      << " block=" << d.m_wBlockNumber << " last=" << d.m_dwLastBlock
      << " record=" << d.m_dwRecordLength << DescribeBlock(d.m_acBlock);
  return out.str();
}
inline std::string Describe(
    const NWTransparentChannel::CMediaPacketTransparentChannelClassicDepict& d) {
  std::ostringstream out;
  out << std::hex << "magic=" << d.m_dwMagic << " sequence=" << d.m_dwSequenceNumber
      << " reserved=" << d.m_dwReserved << " count=" << d.m_dwByteCount
      << DescribeBlock(d.m_acBlock);
  return out.str();
}
inline std::string Describe(const NWRealStream::CMediaPacketVoiceStreamClassicDepict& d) {
  std::ostringstream out;
  out << std::hex << "type=" << d.m_wType << " flags=" << d.m_wFlags
      << " reserved=" << d.m_dwReserved << " length=" << d.m_dwLength;
  return out.str();
}
inline std::string Describe(const NWLogQuery::CMediaPacketLogQueryClassicDepict& d) {
  std::ostringstream out;
  out << std::hex << "sequence=" << d.m_dwSequenceNumber << " code=" << d.m_dwRequestCode
      << " reserved=" << d.m_dwReserved;
  return out.str();
}

// One descriptor class, handled through the packet interface.
struct tagDepictKind {
  const char* pszName = "";
  std::function<std::unique_ptr<IMediaPacketBase>()> fnMake;
  std::function<std::string(const IMediaPacketBase&)> fnDescribe;
  uint32_t dwWireSize = 0;
  uint32_t dwSizeAnswer = 0;
};

template <typename TDepict>
tagDepictKind Kind(const char* pszName) {
  tagDepictKind stKind;
  stKind.pszName = pszName;
  stKind.fnMake = [] { return std::make_unique<TDepict>(); };
  stKind.fnDescribe = [](const IMediaPacketBase& depict) {
    return Describe(dynamic_cast<const TDepict&>(depict));
  };
  stKind.dwWireSize = TDepict::kWireSize;
  stKind.dwSizeAnswer = TDepict::kSizeAnswer;
  return stKind;
}

inline const tagDepictKind kDownload =
    Kind<NWFileDownload::CMediaPacketFileDownloadClassicDepict>("FileDownload");
inline const tagDepictKind kHistory =
    Kind<ApplicationLayer::CMediaPacketHistoryStreamClassicDepict>("HistoryStream");
inline const tagDepictKind kSetPos =
    Kind<ApplicationLayer::CMediaPacketHistoryStreamClassicSetPosDepict>("HistoryStreamSetPos");
inline const tagDepictKind kUpload =
    Kind<NWFileUpload::CMediaPacketFileUploadClassicDepict>("FileUpload");
inline const tagDepictKind kTransparent =
    Kind<NWTransparentChannel::CMediaPacketTransparentChannelClassicDepict>("TransparentChannel");
inline const tagDepictKind kVoice =
    Kind<NWRealStream::CMediaPacketVoiceStreamClassicDepict>("VoiceStream");
inline const tagDepictKind kLogQuery =
    Kind<NWLogQuery::CMediaPacketLogQueryClassicDepict>("LogQuery");

inline const std::vector<tagDepictKind>& AllKinds() {
  static const std::vector<tagDepictKind> s_vecKinds = {kDownload, kHistory,     kSetPos, kUpload,
                                                        kTransparent, kVoice, kLogQuery};
  return s_vecKinds;
}

// Bytes followed by `data` and zeros up to `total`.
inline Bytes Padded(Bytes head, const Bytes& data, std::size_t total) {
  head.insert(head.end(), data.begin(), data.end());
  head.resize(total, 0);
  return head;
}

// n bytes counting up from `first`.
inline Bytes Counting(std::size_t n, uint8_t first = 1) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(first + i);
  return bytes;
}

}  // namespace ClassicTest
