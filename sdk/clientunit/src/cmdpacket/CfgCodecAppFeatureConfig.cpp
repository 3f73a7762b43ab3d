// The application features block's codec (main command 200/201, every assist value meaning the
// whole block): the bytes of the envelope's buffer, as many as its length says, as Base64 text.

#include <cstring>
#include <memory>

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketAppFeatureCfg.h"
#include "SdkLog.h"

namespace CmdPacket {

namespace {

using SerializeObject::CSerializeXMLBinaryBuffer;

int FeaturePacketToBytes(SerializeObject::CSerializeXML& xml, const char* pszElement,
                         uint8_t* pData, uint32_t dwCapacity, uint32_t& dwLength) {
  (void)pszElement;
  auto pElement = std::make_unique<CPacketAppFeatureCfg>();
  xml.Serialize(*pElement);
  const char* pszText = pElement->m_featureData.GetText();
  // A text that filled the whole text buffer was cut on reading: its bytes are not all there.
  if (pszText != nullptr &&
      strnlen(pszText, CSerializeXMLBinaryBuffer::kTextBufferSize) >=
          CSerializeXMLBinaryBuffer::kTextBufferSize - 1) {
    SDK_LOG_FAILED();
    dwLength = 0;
    return 1;
  }
  if (dwCapacity > CSerializeXMLBinaryBuffer::kMaxBlockSize) {
    dwCapacity = CSerializeXMLBinaryBuffer::kMaxBlockSize;
  }
  uint32_t dwCount = 0;
  int iResult = pElement->m_featureData.Read(pData, dwCapacity, dwCount);
  if (iResult == 0) {
    dwLength = dwCount;
    return 0;
  }
  // No text at all (the reply lacks the element) leaves the length as it was, an empty text sets
  // it to 0; both are an empty feature string. The decoder writes nothing beyond the caller's
  // area: a text of more bytes than that fails the get instead of overrunning the buffer.
  if (pszText == nullptr) return 0;
  uint64_t count = CSerializeXMLBinaryBuffer::DecodeBase64(pszText, std::strlen(pszText), nullptr);
  dwLength = 0;
  return count == 0 ? 0 : 1;
}

int FeatureBytesToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement,
                         const uint8_t* pData, uint32_t dwLength) {
  (void)pszElement;
  auto pElement = std::make_unique<CPacketAppFeatureCfg>();
  // A length the block cannot take (0, or above 0x80000) is refused, logged by the buffer, and
  // nothing is sent: no earlier text stands in for the caller's bytes.
  if (pElement->m_featureData.Write(pData, dwLength) != 0) return 1;
  pElement->m_iValid = 1;
  xml.Serialize(*pElement);
  return 0;
}

constexpr tagCfgCodecPart kAppFeatureConfigParts[] = {
    {kCfgWholeBlock, 0, 0, nullptr, nullptr, false, &FeaturePacketToBytes, &FeatureBytesToPacket},
};

}  // namespace

const tagCfgBlockCodec kCfgCodecAppFeatureConfig{200, kAppFeatureConfigParts};

}  // namespace CmdPacket
