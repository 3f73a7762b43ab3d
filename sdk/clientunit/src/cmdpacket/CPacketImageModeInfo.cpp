/*
 * Converts an image mode between its record and XML: an enable flag, begin and end times as child
 * elements, and the picture values. Decoding marks the record valid only when all of these were
 * found.
 */
#include "CPacketImageModeInfo.h"

#include "CPacketImageModeInfoTime.h"
#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

namespace {

// Both directions bind through here, so the attribute names for reading and writing cannot drift
// apart.
void BindPictureValues(CCfgAttributeList& attributes, ImageModeInfoStruct& record) {
  attributes.Bind("Brightness", record.Brightness)
      .Bind("Contrast", record.Contrast)
      .Bind("Saturation", record.Saturation)
      .Bind("Hue", record.Hue);
}

}  // namespace

int CPacketImageModeInfo::Serialize(SerializeObject::CSerializeXML& xml) {
  if (xml.IsDecoding()) {
    ResetRecord();
    bool bComplete = xml.Attribute("Enable", m_record.Enable) == 0;
    CCfgChildList children(xml);
    // A missing part skips the steps after it, and their fields keep the reset values.
    if (bComplete) {
      children.Element<CPacketImageModeInfoTime>("BeginTime", m_record.BeginTime);
      bComplete = children.AllFound();
    }
    if (bComplete) {
      children.Element<CPacketImageModeInfoTime>("EndTime", m_record.EndTime);
      bComplete = children.AllFound();
    }
    if (bComplete) {
      CCfgAttributeList attributes(xml);
      BindPictureValues(attributes, m_record);
      // Completeness is asked only after the four values are bound.
      bComplete = attributes.IsComplete();
    }
    m_record.Valid = bComplete ? 1 : 0;
  } else if (xml.IsEncoding()) {
    if (m_record.Valid != 1) return 0;
    xml.Attribute("Enable", m_record.Enable);
    CCfgChildList children(xml);
    children.Element<CPacketImageModeInfoTime>("BeginTime", m_record.BeginTime)
        .Element<CPacketImageModeInfoTime>("EndTime", m_record.EndTime);
    CCfgAttributeList attributes(xml);
    BindPictureValues(attributes, m_record);
  } else {
    SDK_LOG_FAILED();
  }
  return 0;
}

}  // namespace CmdPacket
