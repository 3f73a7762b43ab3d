#include "CPacketCfgInfo.h"

#include <cstdlib>
#include <cstring>

#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

namespace {

// The buffer comes zeroed from calloc: memory the allocator takes fresh from the system (a block
// this large usually is) is zero already and is not written again, so a packet that uses a small
// record pays for the pages it touches, not for the whole buffer.
char* NewConfig() {
  char* pConfig = static_cast<char*>(std::calloc(CPacketCfgInfo::kConfigSize, 1));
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

void CPacketCfgInfo::ClearConfig() {
  if (m_acConfig == nullptr) return;
  // A fresh buffer from calloc is zero without the whole of it being written (see NewConfig);
  // when there is no memory for one, this one is cleared.
  if (char* pFresh = static_cast<char*>(std::calloc(kConfigSize, 1))) {
    std::free(m_acConfig);
    m_acConfig = pFresh;
  } else {
    std::memset(m_acConfig, 0, kConfigSize);
  }
}

void CPacketCfgInfo::ReleaseConfig() {
  std::free(m_acConfig);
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
