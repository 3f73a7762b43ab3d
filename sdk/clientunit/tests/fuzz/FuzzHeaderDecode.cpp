// Feeds arbitrary bytes to the binary decoders: the 36-byte command header, then records with
// every field kind (variable texts whose length comes from the peer, counted arrays) in both byte
// orders and with and without count prefixes. A whole header must encode back to the same bytes
// (its count word is always written as 3); a record's reads stay inside the bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CPacketHeader.h"
#include "CSerializeBinary.h"
#include "SdkLog.h"

namespace {

using SerializeObject::CSerializeBinary;

class CRecord : public SerializeObject::ISerializeBinaryObject {
 public:
  ~CRecord() override {
    delete[] m_pszFirst;
    delete[] m_pszSecond;
  }
  int Serialize(CSerializeBinary& binary) override {
    binary & m_byValue & m_wValue & m_pszFirst & m_acText & m_adwWords & m_pszSecond & m_dwValue;
    return 0;
  }
  uint8_t m_byValue = 0;
  uint16_t m_wValue = 0;
  char* m_pszFirst = nullptr;
  char m_acText[18] = {};
  uint32_t m_adwWords[4] = {};
  char* m_pszSecond = nullptr;
  uint32_t m_dwValue = 0;
};

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

void DiscardLine(const char*, std::size_t, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  static bool bQuiet = [] {
    SdkLogging::SetOutputSink(&DiscardLine, nullptr);
    return true;
  }();
  (void)bQuiet;
  if (size == 0) return 0;
  std::vector<uint8_t> bytes(pData, pData + size);

  NWCommunicationEngine::CPacketHeader header;
  CSerializeBinary binary;
  Check(binary.Initialize(CSerializeBinary::eModeDecode, bytes.data(),
                          static_cast<uint32_t>(bytes.size())) == 0);
  header.SerializeEntry(binary);
  Check(binary.GetPosition() <= bytes.size());
  if (bytes.size() >= NWCommunicationEngine::CPacketHeader::kSize) {
    Check(binary.GetPosition() == NWCommunicationEngine::CPacketHeader::kSize);
    Check(binary.Failed() == 0);
    header.CheckMagic();
    header.CheckVersion();
    uint8_t abyOut[NWCommunicationEngine::CPacketHeader::kSize];
    CSerializeBinary encoder;
    Check(encoder.Initialize(CSerializeBinary::eModeEncode, abyOut, sizeof(abyOut)) == 0);
    header.SerializeEntry(encoder);
    Check(encoder.Failed() == 0);
    Check(std::memcmp(abyOut, bytes.data(), 20) == 0);
    Check(abyOut[20] == 0 && abyOut[21] == 0 && abyOut[22] == 0 && abyOut[23] == 3);
    Check(std::memcmp(abyOut + 24, bytes.data() + 24, 12) == 0);
  }

  // The bytes after the header as records, under each setting the protocols use.
  for (int iSetting = 0; iSetting < 4; ++iSetting) {
    CRecord record;
    CSerializeBinary reader;
    reader.SetByteOrder((iSetting & 1) != 0 ? CSerializeBinary::eLittleEndian
                                            : CSerializeBinary::eBigEndian);
    reader.SetCountPrefix((iSetting & 2) != 0 ? 0 : 1);
    Check(reader.Initialize(CSerializeBinary::eModeDecode, bytes.data(),
                            static_cast<uint32_t>(bytes.size())) == 0);
    record.SerializeEntry(reader);
    Check(reader.GetPosition() <= bytes.size());
    if (record.m_pszFirst != nullptr) Check(std::strlen(record.m_pszFirst) < bytes.size());
  }
  return 0;
}
