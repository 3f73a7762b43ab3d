#include "CPacketDiskTypeCfgEX.h"

#include <memory>

#include "CPacketDiskType.h"
#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

namespace {

constexpr int kDiskTypeCount = sizeof(DiskTypeCfgEXStruct::DiskType) / sizeof(DiskTypeStruct);

// The list element "DiskType" and its entries, all named "DiskType". Looking each entry up by
// that name alone would read every entry from the first child and report one type for all disks;
// entry i is the i-th child of the name instead, as the entries are written in index order.
class CDiskTypeList : public SerializeObject::ISerializeXMLObject {
 public:
  explicit CDiskTypeList(DiskTypeStruct (&entries)[kDiskTypeCount]) : m_entries(entries) {
    SetCaption(CPacketDiskType::kElementName);
  }

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    auto pEntry = std::make_unique<CPacketDiskType>();
    for (int i = 0; i < kDiskTypeCount; ++i) {
      if (xml.IsDecoding()) {
        if (xml.SerializeOccurrence(*pEntry, i) != 0) {
          // A missing entry reads as its defaults, logged like any array's missing entry.
          pEntry->ResetRecord();
          SDK_LOG_FAILED();
        }
        m_entries[i] = pEntry->m_record;
      } else if (xml.IsEncoding()) {
        pEntry->m_record = m_entries[i];
        xml.Serialize(*pEntry);
      } else {
        SDK_LOG_FAILED();
      }
    }
    return 0;
  }

 private:
  DiskTypeStruct (&m_entries)[kDiskTypeCount];
};

}  // namespace

int CPacketDiskTypeCfgEX::Serialize(SerializeObject::CSerializeXML& xml) {
  if (xml.IsDecoding()) {
    ResetRecord();
    CDiskTypeList list(m_record.DiskType);
    m_record.Valid = xml.Serialize(list) == 0 ? 1 : 0;
  } else if (xml.IsEncoding()) {
    if (m_record.Valid != 1) return 0;
    CDiskTypeList list(m_record.DiskType);
    xml.Serialize(list);
  } else {
    SDK_LOG_FAILED();
  }
  return 0;
}

}  // namespace CmdPacket
