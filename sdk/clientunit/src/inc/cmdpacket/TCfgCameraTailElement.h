#pragma once

// The camera's own words of a block that the library's element has no child for: they travel in
// the block's element as its child "CameraTail", N words "CameraTail_0" ... "CameraTail_<N-1>",
// kept exactly as the device sent them. A device that does not know the child ignores it, and one
// that leaves it out is read as having no such words.
//
//   WriteWithCameraTail<3>(xml, element, pWords);       // the element, then the words
//   if (ReadCameraTail<3>(xml, element, pWords)) ...    // only the words of the reply's element

#include <cstdint>
#include <cstring>

#include "CCfgChildList.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"

namespace CmdPacket {

// The block's element as the camera has it: when encoding, the wrapped element's content and then
// the words; when decoding, the words alone (the block's codec has read the rest).
template <typename TElement, uint32_t N>
class TCfgCameraTailElement : public NWCommunicationEngine::IPacketBase {
 public:
  explicit TCfgCameraTailElement(TElement& element) : IPacketBase(0), m_element(element) {}

  int GetCaption(const char*& pszCaption) const override { return m_element.GetCaption(pszCaption); }
  int Serialize(SerializeObject::CSerializeXML& xml) override {
    if (xml.IsEncoding()) m_element.Serialize(xml);
    CCfgChildList children(xml);
    children.Numbers("CameraTail", m_adwTail);
    m_bFound = children.AllFound();
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase*) const override { return 1; }

  uint32_t m_adwTail[N]{};
  bool m_bFound = false;

 private:
  TElement& m_element;
};

// Writes the element (its caption and record set) with the N words at pWords as its child.
template <uint32_t N, typename TElement>
void WriteWithCameraTail(SerializeObject::CSerializeXML& xml, TElement& element, const uint8_t* pWords) {
  TCfgCameraTailElement<TElement, N> camera(element);
  std::memcpy(camera.m_adwTail, pWords, sizeof camera.m_adwTail);
  xml.Serialize(camera);
}

// The N words of the reply's element named like `element` (its caption set) into pWords; false,
// with pWords untouched, when the element has no such child.
template <uint32_t N, typename TElement>
bool ReadCameraTail(SerializeObject::CSerializeXML& xml, TElement& element, uint8_t* pWords) {
  TCfgCameraTailElement<TElement, N> camera(element);
  if (xml.Serialize(camera) != 0 || !camera.m_bFound) return false;
  std::memcpy(pWords, camera.m_adwTail, sizeof camera.m_adwTail);
  return true;
}

}  // namespace CmdPacket
