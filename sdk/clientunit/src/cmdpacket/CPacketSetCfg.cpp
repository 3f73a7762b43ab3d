/*
 * Carries a configuration to set, translating between XML and the buffer in m_cfgInfo, which must
 * exist beforehand. The translation's outcome is kept in m_iTranslationResult, while Serialize
 * returns 0.
 */
#include "CPacketSetCfg.h"

#include "CCfgInfoTranslation.h"
#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

int CPacketSetCfg::Serialize(SerializeObject::CSerializeXML& xml) {
  if (m_cfgInfo.m_acConfig == nullptr) {
    SdkLog("CPacketSetCfg::Serialize m_acConfig is NULL\n");
    m_iTranslationResult = 1;
    return 1;
  }
  xml & m_cfgInfo;
  if (xml.IsDecoding()) {
    m_iTranslationResult = CCfgInfoTranslation::CfgPacketToStruct(xml, m_cfgInfo, nullptr);
  } else {
    m_iTranslationResult = CCfgInfoTranslation::CfgStructToPacket(xml, m_cfgInfo);
  }
  xml.Attribute("Version", m_dwVersion);
  return 0;
}

int CPacketSetCfg::CopyTo(NWCommunicationEngine::IPacketBase* pOther) const {
  auto* pTarget = dynamic_cast<CPacketSetCfg*>(pOther);
  if (pTarget == nullptr) return 1;
  // Only the configuration information is copied; the target keeps its own version and translation
  // result.
  if (pTarget != this) pTarget->m_cfgInfo = m_cfgInfo;
  return 0;
}

}  // namespace CmdPacket
