/*
 * Converts the GB28181 settings between their record and XML: a password, identifier children and
 * some owner and address attributes. Decoding goes step by step and sets Valid to 1 only when each
 * part was found. Encoding writes the parts in the same order, and only for a record whose Valid
 * is 1. Serialize returns 0 in either case, so callers learn the outcome from Valid.
 */
#include "CPacketGB28181InfoCfg.h"

#include "CSerializeXML.h"
#include "SdkLog.h"

// "[Sarvik] file function line Track(number).\n": where the block's decoding or encoding got to.
#define KESTO_GB28181_TRACK(number)                                                          \
  do {                                                                                       \
    ::SdkLogging::CFunctionName kestoLogFunction_(__PRETTY_FUNCTION__);                      \
    ::SdkLog("[Sarvik] %s %s %d Track(%d).\n", ::SdkLogging::BaseName(__FILE__),             \
             kestoLogFunction_.c_str(), __LINE__, static_cast<int>(number));                 \
  } while (0)

namespace CmdPacket {

int CPacketGB28181InfoCfg::Serialize(SerializeObject::CSerializeXML& xml) {
  if (xml.IsDecoding()) {
    ResetRecord();
    bool bComplete = xml.Attribute("ServerPassword", m_record.sServerPassword) == 0;
    CCfgChildList children(xml);
    // Each step runs only if the one before it succeeded. After the first missing part, the later
    // fields keep what ResetRecord gave them.
    if (bComplete) {
      children.Element<CPacketGB28181IDInfo>("DeviceID", m_record.cDeviceID);
      bComplete = children.AllFound();
    }
    if (bComplete) {
      children.Element<CPacketGB28181IDInfo>("ServerID", m_record.cServerID);
      bComplete = children.AllFound();
    }
    if (bComplete) {
      children.Array<CPacketGB28181IDInfo>("ChannelID", m_record.cChannelID);
      bComplete = children.AllFound();
    }
    if (bComplete) {
      children.Array<CPacketGB28181IDInfo>("AlarminID", m_record.cAlarminID);
      bComplete = children.AllFound();
    }
    if (bComplete) {
      children.Array<CPacketGB28181IDInfo>("AlarmoutID", m_record.cAlarmoutID);
      bComplete = children.AllFound();
    }
    if (bComplete) {
      CCfgAttributeList attributes(xml);
      attributes.Bind("Owner", m_record.sOwner)
          .Bind("CivilCode", m_record.sCivilCode)
          .Bind("Address", m_record.sAddress)
          .Bind("Block", m_record.sBlock);
      bComplete = attributes.IsComplete();
    }
    m_record.Valid = bComplete ? 1 : 0;
    // A complete block logs two track entries and an incomplete one logs a single entry.
    if (bComplete) KESTO_GB28181_TRACK(kTrackNumber);
    KESTO_GB28181_TRACK(kTrackNumber);
  } else if (xml.IsEncoding()) {
    // A record that is not valid writes nothing, yet the track entry after this block is still
    // logged.
    if (m_record.Valid == 1) {
      xml.Attribute("ServerPassword", m_record.sServerPassword);
      CCfgChildList children(xml);
      BindChildren(children);
      CCfgAttributeList attributes(xml);
      attributes.Bind("Owner", m_record.sOwner)
          .Bind("CivilCode", m_record.sCivilCode)
          .Bind("Address", m_record.sAddress)
          .Bind("Block", m_record.sBlock);
      KESTO_GB28181_TRACK(kTrackNumber);
    }
    KESTO_GB28181_TRACK(kTrackNumber);
  } else {
    SDK_LOG_FAILED();
  }
  return 0;
}

// Sets the flags of the identifiers alone. The block's own Valid, which encoding tests, stays as
// it was.
void CPacketGB28181InfoCfg::MarkIdentifiersValid() {
  m_record.cDeviceID.Valid = 1;
  m_record.cServerID.Valid = 1;
  for (GB28181IDInfoStruct& entry : m_record.cChannelID) entry.Valid = 1;
  for (GB28181IDInfoStruct& entry : m_record.cAlarminID) entry.Valid = 1;
  for (GB28181IDInfoStruct& entry : m_record.cAlarmoutID) entry.Valid = 1;
}

}  // namespace CmdPacket
