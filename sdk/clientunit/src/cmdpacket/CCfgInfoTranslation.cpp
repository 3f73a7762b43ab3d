#include "CCfgInfoTranslation.h"

#include <mutex>

#include "SdkLog.h"

namespace CmdPacket {

namespace {

std::mutex& TranslationLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

// The blocks of the configuration catalogue are dispatched here by main command id; a main id
// without a block translates no element and carries only the envelope and "ConfigLen".
int CCfgInfoTranslation::CfgPacketToStruct(SerializeObject::CSerializeXML& xml,
                                           CPacketCfgInfo& cfgInfo, void* pUnused) {
  (void)pUnused;
  if (cfgInfo.m_acConfig == nullptr) {
    SdkLog("CCfgInfoTranslation::CfgPacketToStruct m_acConfig is NULL\n");
    return 1;
  }
  std::lock_guard<std::mutex> guard(TranslationLock());
  if (cfgInfo.m_dwMainCommand != kMainCommandWithoutLength) {
    xml.Attribute("ConfigLen", cfgInfo.m_dwConfigLen);
  }
  return 0;
}

int CCfgInfoTranslation::CfgStructToPacket(SerializeObject::CSerializeXML& xml,
                                           CPacketCfgInfo& cfgInfo) {
  if (cfgInfo.m_acConfig == nullptr) {
    SdkLog("CCfgInfoTranslation::CfgStructToPacket m_acConfig is NULL\n");
    return 1;
  }
  std::lock_guard<std::mutex> guard(TranslationLock());
  xml.Attribute("ConfigLen", cfgInfo.m_dwConfigLen);
  return 0;
}

}  // namespace CmdPacket
