#pragma once

// A list of N entries whose elements all carry the entry class's own name, inside one element
// named by the list's caption: the disk-type list "DiskType" holds N children named "DiskType".
// Encoding writes one child per entry in index order; decoding reads entry i from the i-th child of
// that name, so every entry gets its own value. An entry without a child reads as its class's
// defaults and counts as missing (CMissingEntrySummary, else one "Failed" line).
//
//   TCfgSameNameList<CPacketDiskType, 8> list("DiskType", m_record.DiskType);
//   int iResult = xml.Serialize(list);   // 1 when the list's own element is missing

#include <memory>

#include "CMissingEntrySummary.h"
#include "CSerializeXML.h"
#include "ISerializeXMLObject.h"
#include "SdkLog.h"

namespace CmdPacket {

template <typename TEntry, int N>
class TCfgSameNameList : public SerializeObject::ISerializeXMLObject {
 public:
  using Entry = typename TEntry::Record;

  // pszCaption must outlive the list (a string constant).
  TCfgSameNameList(const char* pszCaption, Entry (&records)[N]) : m_records(records) {
    SetCaption(pszCaption);
  }

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    auto pEntry = std::make_unique<TEntry>();
    for (int i = 0; i < N; ++i) {
      if (xml.IsDecoding()) {
        if (xml.SerializeOccurrence(*pEntry, i) != 0) {
          pEntry->ResetRecord();
          if (!SerializeObject::CMissingEntrySummary::CountMissing()) SDK_LOG_FAILED();
        }
        m_records[i] = pEntry->m_record;
      } else if (xml.IsEncoding()) {
        pEntry->m_record = m_records[i];
        xml.Serialize(*pEntry);
      } else {
        SDK_LOG_FAILED();
      }
    }
    return 0;
  }

 private:
  Entry (&m_records)[N];
};

}  // namespace CmdPacket
