#pragma once

// One array of a block exchanged as a part of its own. The part's element is the array's element
// itself, named by the id table (its entries "<name>_<index>"), and the part's record is the whole
// block's record, of which only the array's entries are read or written: a get leaves the rest of
// the record zero, a set sends nothing else.
//
//   using CVideoInList = TCfgArrayPart<CPacketGB28181DVRCatalog, GB28181DVRStruct, 16,
//                                      &GB28181DVRStruct::Channel>;
//   TCfgCodec<CVideoInList>::Part(3)

#include <memory>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "TSerializeXMLArray.h"

namespace CmdPacket {

template <typename TItem, typename TBlockRecord, int N,
          typename TItem::Record (TBlockRecord::*kList)[N]>
class TCfgArrayPart : public NWCommunicationEngine::IPacketBase {
 public:
  using Record = TBlockRecord;

  TCfgArrayPart() : IPacketBase(0) {}

  // The entries are children of this element: the array serialises itself under the element the
  // serialiser has just entered, not under an element of its own.
  int Serialize(SerializeObject::CSerializeXML& xml) override {
    const char* pszCaption = nullptr;
    if (GetCaption(pszCaption) != 0) return 1;
    auto pArray = std::make_unique<SerializeObject::TSerializeXMLArray<TItem, N>>();
    pArray->SetCaption(pszCaption);
    auto& entries = m_record.*kList;
    if (xml.IsEncoding()) {
      for (int i = 0; i < N; ++i) (*pArray)[i].m_record = entries[i];
    }
    int iResult = pArray->Serialize(xml);
    if (xml.IsDecoding()) {
      for (int i = 0; i < N; ++i) {
        if (iResult != 0 || pArray->Present(i) == 0) (*pArray)[i].ResetRecord();
        entries[i] = (*pArray)[i].m_record;
      }
    }
    return 0;
  }

  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Zero outside the array, every entry its class's defaults.
  void ResetRecord() {
    m_record = TBlockRecord{};
    auto pDefault = std::make_unique<TItem>();
    pDefault->ResetRecord();
    for (auto& entry : m_record.*kList) entry = pDefault->m_record;
  }

  TBlockRecord m_record{};
};

}  // namespace CmdPacket
