#include "CPacketCfgInfo.h"

#include <cstring>
#include <new>

#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

namespace {

char* NewConfig() {
  char* pConfig = new (std::nothrow) char[CPacketCfgInfo::kConfigSize]();
  if (pConfig == nullptr) SdkLog("In CPacketCfgInfo::CPacketCfgInfo() new Failed\n");
  return pConfig;
}

}  // namespace

CPacketCfgInfo::CPacketCfgInfo() : IPacketBase(kCommandID), m_acConfig(NewConfig()) {}

CPacketCfgInfo::~CPacketCfgInfo() { ReleaseConfig(); }

CPacketCfgInfo::CPacketCfgInfo(const CPacketCfgInfo& other)
    : IPacketBase(other), m_acConfig(NewConfig()) {
  CopyFields(other);
}

CPacketCfgInfo& CPacketCfgInfo::operator=(const CPacketCfgInfo& other) {
  if (this != &other) {
    IPacketBase::operator=(other);
    if (m_acConfig == nullptr) m_acConfig = NewConfig();
    CopyFields(other);
  }
  return *this;
}

void CPacketCfgInfo::CopyFields(const CPacketCfgInfo& other) {
  m_dwMainCommand = other.m_dwMainCommand;
  m_dwAssistCommand = other.m_dwAssistCommand;
  m_dwConfigLen = other.m_dwConfigLen;
  for (int i = 0; i < 3; ++i) m_adwReserved[i] = other.m_adwReserved[i];
  if (m_acConfig == nullptr) return;
  if (other.m_acConfig != nullptr) {
    std::memcpy(m_acConfig, other.m_acConfig, kConfigSize);
  } else {
    std::memset(m_acConfig, 0, kConfigSize);
  }
}

void CPacketCfgInfo::ReleaseConfig() {
  delete[] m_acConfig;
  m_acConfig = nullptr;
}

int CPacketCfgInfo::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("MainCommand", m_dwMainCommand);
  xml.Attribute("AssistCommand", m_dwAssistCommand);
  return 0;
}

int CPacketCfgInfo::CopyTo(NWCommunicationEngine::IPacketBase* pOther) const {
  return CopyByAssignment(*this, pOther);
}

}  // namespace CmdPacket
