// Feeds arbitrary bytes to the classic media descriptors, each decoded from the start of the
// input as the classic connection carries them (little-endian, no count prefixes) and, for the
// count-prefix path, with the serialiser's defaults. A descriptor decodes exactly when the input
// holds its bytes and then encodes back to the same bytes; every length a descriptor announces
// is accepted only inside what holds it; copies stay inside their blocks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CMediaPacketFileDownloadClassicDepict.h"
#include "CMediaPacketFileUploadClassicDepict.h"
#include "CMediaPacketHistoryStreamClassicDepict.h"
#include "CMediaPacketHistoryStreamClassicSetPosDepict.h"
#include "CMediaPacketLogQueryClassicDepict.h"
#include "CMediaPacketTransparentChannelClassicDepict.h"
#include "CMediaPacketVoiceStreamClassicDepict.h"
#include "CSerializeBinary.h"
#include "SdkLog.h"

namespace {

using SerializeObject::CSerializeBinary;

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

void DiscardLine(const char*, std::size_t, void*) {}

// The lengths a received descriptor announces, given the bytes that follow it in the input.
void CheckLengths(const NWFileDownload::CMediaPacketFileDownloadClassicDepict&, uint32_t) {}
void CheckLengths(const ApplicationLayer::CMediaPacketHistoryStreamClassicSetPosDepict&,
                  uint32_t) {}
void CheckLengths(const NWLogQuery::CMediaPacketLogQueryClassicDepict&, uint32_t) {}
void CheckLengths(const ApplicationLayer::CMediaPacketHistoryStreamClassicDepict& head,
                  uint32_t dwFollowing) {
  uint32_t dwLength = 0;
  if (head.GetPayloadLength(dwFollowing, dwLength) == 0) Check(dwLength <= dwFollowing);
}
void CheckLengths(const NWFileUpload::CMediaPacketFileUploadClassicDepict& block, uint32_t) {
  uint32_t dwLength = 0;
  if (block.GetBlockLength(dwLength) == 0) Check(dwLength <= sizeof(block.m_acBlock));
}
void CheckLengths(const NWTransparentChannel::CMediaPacketTransparentChannelClassicDepict& record,
                  uint32_t) {
  const char* pData = nullptr;
  uint32_t dwLength = 0;
  if (record.GetData(pData, dwLength) == 0) {
    Check(pData == record.m_acBlock && dwLength <= sizeof(record.m_acBlock));
  }
}
void CheckLengths(const NWRealStream::CMediaPacketVoiceStreamClassicDepict& head,
                  uint32_t dwFollowing) {
  uint32_t dwLength = 0;
  if (head.GetAudioLength(dwFollowing, dwLength) == 0) Check(dwLength <= dwFollowing);
}

// Inputs far shorter than a descriptor only repeat one path (every element that does not fit is
// logged on its own, thousands of lines for the upload block) and would slow the run down to a
// crawl; the last bytes before the end are where a short input differs.
constexpr uint32_t kShortMargin = 64;

template <typename TDepict>
void Exercise(std::vector<uint8_t>& bytes) {
  const uint32_t dwSize = static_cast<uint32_t>(bytes.size());
  if (static_cast<uint64_t>(dwSize) + kShortMargin < TDepict::kWireSize) return;
  TDepict depict;
  CSerializeBinary reader;
  reader.SetByteOrder(CSerializeBinary::eLittleEndian);
  reader.SetCountPrefix(0);
  Check(reader.Initialize(CSerializeBinary::eModeDecode, bytes.data(), dwSize) == 0);
  const int iResult = depict.SerializeEntry(reader);
  Check(reader.GetPosition() <= dwSize);
  Check((iResult == 0) == (dwSize >= TDepict::kWireSize));
  if (iResult == 0) {
    Check(reader.GetPosition() == TDepict::kWireSize);
    std::vector<uint8_t> out(TDepict::kWireSize);
    CSerializeBinary writer;
    writer.SetByteOrder(CSerializeBinary::eLittleEndian);
    writer.SetCountPrefix(0);
    Check(writer.Initialize(CSerializeBinary::eModeEncode, out.data(), TDepict::kWireSize) == 0);
    Check(depict.SerializeEntry(writer) == 0);
    Check(std::memcmp(out.data(), bytes.data(), TDepict::kWireSize) == 0);
    CheckLengths(depict, dwSize - TDepict::kWireSize);
  }
  TDepict copy;
  Check(depict.CopyTo(&copy) == 0);

  // The count-prefix path: the prefixes are read and never looked at.
  TDepict prefixed;
  CSerializeBinary defaults;
  Check(defaults.Initialize(CSerializeBinary::eModeDecode, bytes.data(), dwSize) == 0);
  prefixed.SerializeEntry(defaults);
  Check(defaults.GetPosition() <= dwSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  static bool bQuiet = [] {
    SdkLogging::SetOutputSink(&DiscardLine, nullptr);
    return true;
  }();
  (void)bQuiet;
  if (size == 0 || size > UINT32_MAX) return 0;
  std::vector<uint8_t> bytes(pData, pData + size);
  Exercise<NWFileDownload::CMediaPacketFileDownloadClassicDepict>(bytes);
  Exercise<ApplicationLayer::CMediaPacketHistoryStreamClassicDepict>(bytes);
  Exercise<ApplicationLayer::CMediaPacketHistoryStreamClassicSetPosDepict>(bytes);
  Exercise<NWFileUpload::CMediaPacketFileUploadClassicDepict>(bytes);
  Exercise<NWTransparentChannel::CMediaPacketTransparentChannelClassicDepict>(bytes);
  Exercise<NWRealStream::CMediaPacketVoiceStreamClassicDepict>(bytes);
  Exercise<NWLogQuery::CMediaPacketLogQueryClassicDepict>(bytes);
  return 0;
}
