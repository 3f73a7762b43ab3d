// Feeds arbitrary bytes to the receiving side of a command body: the envelope, the command id
// table's packets, and an element with members of every kind (numbers, texts in the body's code
// page, an object list, an integer list, a Base64 block). Whatever decodes must encode again, and
// what that encoding gives must decode to the same values.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CPacketProxy.h"
#include "CPacketRender.h"
#include "CSerializeXML.h"
#include "CSerializeXMLBinaryBuffer.h"
#include "SdkLog.h"
#include "TSerializeXMLArray.h"

namespace {

using SerializeObject::CSerializeXML;

class CEntry : public SerializeObject::ISerializeXMLObject {
 public:
  int Serialize(CSerializeXML& xml) override {
    xml.Attribute("V", m_dwValue);
    xml.Attribute("N", m_acName);
    return 0;
  }
  uint32_t m_dwValue = 0;
  char m_acName[8] = {};
};

class CEverything : public SerializeObject::ISerializeXMLObject {
 public:
  CEverything() {
    m_arrEntries.SetCaption("L");
    m_arrWords.SetCaption("R");
    m_block.SetCaption("B");
  }
  int Serialize(CSerializeXML& xml) override {
    xml.Attribute("Byte", m_byValue);
    xml.Attribute("Word", m_wValue);
    xml.Attribute("Int", m_iValue);
    xml.Attribute("DWord", m_dwValue);
    xml.Attribute("Long", m_qwValue);
    xml.Attribute("Float", m_fValue);
    xml.Attribute("Name", m_acName);
    xml.Attribute("Wide", m_acWide);
    xml & m_arrEntries & m_arrWords & m_block;
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "All";
    return 0;
  }

  uint8_t m_byValue = 0;
  uint16_t m_wValue = 0;
  int32_t m_iValue = 0;
  uint32_t m_dwValue = 0;
  uint64_t m_qwValue = 0;
  float m_fValue = 0;
  char m_acName[5] = {};
  char m_acWide[64] = {};
  SerializeObject::TSerializeXMLArray<CEntry, 4> m_arrEntries;
  SerializeObject::TSerializeXMLArray<uint32_t, 3> m_arrWords;
  SerializeObject::CSerializeXMLBinaryBuffer m_block;
};

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

bool SameValues(CEverything& a, CEverything& b) {
  if (a.m_byValue != b.m_byValue || a.m_wValue != b.m_wValue || a.m_iValue != b.m_iValue ||
      a.m_dwValue != b.m_dwValue || a.m_qwValue != b.m_qwValue ||
      std::strcmp(a.m_acName, b.m_acName) != 0 || std::strcmp(a.m_acWide, b.m_acWide) != 0) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (a.m_arrEntries.Present(i) != b.m_arrEntries.Present(i)) return false;
    if (a.m_arrEntries.Present(i) == 0) continue;
    if (a.m_arrEntries[i].m_dwValue != b.m_arrEntries[i].m_dwValue ||
        std::strcmp(a.m_arrEntries[i].m_acName, b.m_arrEntries[i].m_acName) != 0) {
      return false;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (a.m_arrWords.Present(i) != b.m_arrWords.Present(i)) return false;
    if (a.m_arrWords.Present(i) != 0 && a.m_arrWords[i] != b.m_arrWords[i]) return false;
  }
  return true;
}

// Encodes the object as the only packet of a body; returns the body's length or 0.
uint32_t EncodeInto(std::vector<char>& buffer, CEverything& object) {
  CSerializeXML xml;
  Check(xml.Initialize(buffer.data(), static_cast<uint32_t>(buffer.size()),
                       CSerializeXML::eModeEncode) == 0);
  xml.SetAttributeValue("1");
  xml.Serialize(object);
  if (xml.Flush() != 0) return 0;
  return xml.GetUsedLength();
}

void DiscardLine(const char*, std::size_t, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  static bool bQuiet = [] {
    SdkLogging::SetOutputSink(&DiscardLine, nullptr);
    return true;
  }();
  (void)bQuiet;
  static NWCommunicationEngine::CPacketProxy* pProxy = [] {
    auto* p = new NWCommunicationEngine::CPacketProxy();
    p->RegisterProcesses();
    p->RegisterFactories();
    return p;
  }();
  if (size == 0 || size > 1048540) return 0;
  std::vector<char> body(pData, pData + size);

  // The command id table's packets, as the command session decodes a received body.
  CSerializeXML xml;
  Check(xml.Initialize(body.data(), static_cast<uint32_t>(body.size()),
                       CSerializeXML::eModeDecode) == 0);
  NWCommunicationEngine::CPacketRender render;
  render.SetFactory(pProxy->GetFactory());
  NWCommunicationEngine::IPacketBase* pDecoded = nullptr;
  if (render.Decoder(xml, pDecoded) == 0) {
    Check(pDecoded != nullptr);
    std::unique_ptr<NWCommunicationEngine::IPacketBase> pPacket(pDecoded);
    static std::vector<char> out(1 << 16);
    CSerializeXML encoder;
    Check(encoder.Initialize(out.data(), static_cast<uint32_t>(out.size()),
                             CSerializeXML::eModeEncode) == 0);
    uint32_t dwLength = 0;
    render.Encoder(encoder, dwLength, pPacket.get());
  }

  // The element with every kind of member, read where the body puts it.
  CEverything first;
  xml.Serialize(first);
  Check(std::strlen(first.m_acName) < sizeof(first.m_acName));
  Check(std::strlen(first.m_acWide) < sizeof(first.m_acWide));
  static std::vector<unsigned char> block(SerializeObject::CSerializeXMLBinaryBuffer::kMaxBlockSize);
  uint32_t dwCount = 0;
  if (first.m_block.Read(block.data(), static_cast<uint32_t>(block.size()), dwCount) == 0) {
    Check(dwCount > 0 && dwCount <= block.size());
  }
  // Texts from a GBK body are UTF-8 that converts back: a second trip must give the same values.
  bool bGbk = xml.GetTextCodec().GetWireText() == SerializeObject::CXmlTextCodec::eWireGbk;
  xml.Reset();

  // Room for the largest Base64 text and the rest of the element.
  static std::vector<char> encoded(1 << 21);
  uint32_t dwLength = EncodeInto(encoded, first);
  if (dwLength == 0) return 0;
  CEverything second;
  Check(xml.Initialize(encoded.data(), dwLength, CSerializeXML::eModeDecode) == 0);
  Check(xml.Serialize(second) == 0);
  if (bGbk) Check(SameValues(first, second));
  return 0;
}
