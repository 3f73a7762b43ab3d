/*
 * Carries a login reply: its code, ports and client flag as attributes, then the feature entries.
 * The constructor gives each entry the caption that Serialize later checks.
 */
#include "CPacketLoginReply.h"

#include "CSerializeXML.h"

namespace CmdPacket {

CPacketLoginReply::CPacketLoginReply() : IPacketBase(kCommandID) {
  // The names are static texts, so the captions stay valid across copies.
  for (uint32_t i = 0; i < kFeatureCount; ++i)
    m_aFuncInfo[i].SetCaption(ApplicationLayer::FunctionManager::FeatureName(i));
}

int CPacketLoginReply::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("CmdReply", m_dwCmdReply);
  xml.Attribute("TCPPort", m_dwTcpPort);
  xml.Attribute("RTPPort", m_dwRtpPort);
  xml.Attribute("CmdPort", m_dwCmdPort);
  xml.Attribute("LoginFlagClient", m_dwLoginFlagClient);
  for (CFuncInfo& funcInfo : m_aFuncInfo) {
    const char* pszName = nullptr;
    // An entry with no caption or an empty one is left out, in decoding as in encoding.
    if (funcInfo.GetCaption(pszName) != 0 || pszName[0] == '\0') continue;
    xml & funcInfo;
  }
  return 0;
}

}  // namespace CmdPacket
