/*
 * Carries a disk group's partition lists as numbered attributes, after the fields the base element
 * handles.
 */
#include "CPacketDiskGroup.h"

#include <cstdio>

#include "CSerializeXML.h"

namespace CmdPacket {

int CPacketDiskGroup::Serialize(SerializeObject::CSerializeXML& xml) {
  bool bDecoding = xml.IsDecoding();
  if (!bDecoding && !(xml.IsEncoding() && m_record.Valid == 1)) {
    return TCfgElement::Serialize(xml);
  }
  TCfgElement::Serialize(xml);
  bool bAllRead = true;
  for (int i = 0; i < kPartitionLists; ++i) {
    char acName[20];
    // The two-digit index makes entry 3 travel as "PartitionList03".
    std::snprintf(acName, sizeof(acName), "PartitionList%02d", i);
    if (xml.Attribute(acName, m_record.PartitionList[i]) != 0) bAllRead = false;
  }
  // One unreadable list is enough to make the whole decoded record invalid.
  if (bDecoding && !bAllRead) m_record.Valid = 0;
  return 0;
}

}  // namespace CmdPacket
