/*
 * Carries a configuration reply, translating between the XML and the caller's configuration
 * buffer, which must be set beforehand.
 */
#include "CPacketGetCfgReply.h"

#include "CCfgInfoTranslation.h"
#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

int CPacketGetCfgReply::Serialize(SerializeObject::CSerializeXML& xml) {
  if (m_cfgInfo.m_acConfig == nullptr) {
    SdkLog("CPacketGetCfgReply::Serialize m_acConfig is NULL\n");
    m_iTranslationResult = 1;
    return 1;
  }
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("Version", m_dwVersion);
  if (xml.IsDecoding()) {
    // Record bytes the translation does not write read as 0.
    m_cfgInfo.ClearConfig();
    xml & m_cfgInfo;
    m_iTranslationResult = CCfgInfoTranslation::CfgPacketToStruct(xml, m_cfgInfo, nullptr);
  } else {
    xml & m_cfgInfo;
    m_iTranslationResult = CCfgInfoTranslation::CfgStructToPacket(xml, m_cfgInfo);
  }
  // A failed translation still returns 0 here; m_iTranslationResult holds its outcome, so callers
  // have to look at both.
  return 0;
}

}  // namespace CmdPacket
