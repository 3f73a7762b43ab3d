/*
 * Maps an hour, minute and second to XML attributes. Decoding clears the record first, so no value
 * of an earlier decode remains.
 */
#include "CPacketImageModeInfoTime.h"

#include "CCfgAttributeList.h"
#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

int CPacketImageModeInfoTime::Serialize(SerializeObject::CSerializeXML& xml) {
  if (xml.IsDecoding()) {
    m_record = ImageModeInfoTimeStruct{};
  } else if (!xml.IsEncoding()) {
    SDK_LOG_FAILED();
    return 0;
  }
  CCfgAttributeList attributes(xml);
  attributes.Bind("Hour", m_record.Hour)
      .Bind("Minute", m_record.Minute)
      .Bind("Second", m_record.Second);
  return 0;
}

}  // namespace CmdPacket
