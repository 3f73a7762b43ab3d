/*
 * Moves one "AppFeature" element between packet and XML, writing it only while m_iValid is 1.
 */
#include "CPacketAppFeatureCfg.h"

#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

CPacketAppFeatureCfg::CPacketAppFeatureCfg() : IPacketBase(0) {
  m_featureData.SetCaption("AppFeature");
}

int CPacketAppFeatureCfg::Serialize(SerializeObject::CSerializeXML& xml) {
  if (xml.IsDecoding()) {
    // A failed read leaves m_iValid unchanged, and the call still returns 0.
    if (xml.Serialize(m_featureData) == 0) m_iValid = 1;
  } else if (xml.IsEncoding()) {
    if (m_iValid == 1) xml.Serialize(m_featureData);
  } else {
    SDK_LOG_FAILED();
  }
  return 0;
}

int CPacketAppFeatureCfg::CopyTo(NWCommunicationEngine::IPacketBase* pOther) const {
  // The cast gives null for a null pointer as well as another type, so both return 1.
  auto* pTarget = dynamic_cast<CPacketAppFeatureCfg*>(pOther);
  if (pTarget == nullptr) return 1;
  if (pTarget == this) return 0;
  pTarget->m_iValid = m_iValid;
  pTarget->m_featureData.CopyText(m_featureData);
  return 0;
}

}  // namespace CmdPacket
