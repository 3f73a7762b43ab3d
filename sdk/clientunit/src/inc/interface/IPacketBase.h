#pragma once

// The base of every XML packet: requests, replies, notices and the configuration packets. A class
// fixes its command id in its constructor, answers its element name from GetCaption, describes
// its members in Serialize and copies its fields in CopyTo (the command session copies a reply
// into the caller's reply packet that way).
//
//   class CPacketSetCfgReply : public NWCommunicationEngine::IPacketBase {
//    public:
//     static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandSetCfgReply;
//     CPacketSetCfgReply() : IPacketBase(kCommandID) {}
//     int Serialize(SerializeObject::CSerializeXML& xml) override;
//     int GetCaption(const char*& pszCaption) const override { pszCaption = "SetCfgReply"; return 0; }
//     int CopyTo(IPacketBase* pOther) const override { return CopyByAssignment(*this, pOther); }
//     uint32_t m_dwReplyMsg = 0;
//   };

#include <cstdint>

#include "ISerializeXMLObject.h"
#include "SdkLog.h"

namespace NWCommunicationEngine {

class IPacketBase : public SerializeObject::ISerializeXMLObject {
 public:
  ~IPacketBase() override = default;

  // Takes the command id of another packet.
  virtual int CopyTypeID(const IPacketBase* pOther) {
    uint32_t dwCommandID = 0;
    if (pOther == nullptr || pOther->GetTypeID(dwCommandID) != 0) return 1;
    m_dwCommandID = dwCommandID;
    return 0;
  }
  // The class's size constant; a class that declares none leaves the output alone and answers 0.
  virtual int GetSize(uint32_t& dwSize) const {
    (void)dwSize;
    return 0;
  }
  // 0 when the other packet carries the same command id; 1 otherwise, logged when it cannot tell.
  virtual int CheckTypeID(const IPacketBase* pOther) const {
    uint32_t dwCommandID = 0;
    if (pOther == nullptr || pOther->GetTypeID(dwCommandID) != 0) {
      SDK_LOG_WORD_AS("NWCommunicationEngine::IPacketBase::CheckTypeID", "Failed");
      return 1;
    }
    return CompareTypeID(dwCommandID);
  }
  virtual int CompareTypeID(uint32_t dwCommandID) const {
    return dwCommandID != m_dwCommandID ? 1 : 0;
  }
  virtual int GetTypeID(uint32_t& dwCommandID) const {
    dwCommandID = m_dwCommandID;
    return 0;
  }
  // Copies the packet's fields into another object of the same class; 1 when it is not one.
  virtual int CopyTo(IPacketBase* pOther) const = 0;

 protected:
  explicit IPacketBase(uint32_t dwCommandID) : m_dwCommandID(dwCommandID) {}
  IPacketBase(const IPacketBase&) = default;
  IPacketBase& operator=(const IPacketBase&) = default;

  // CopyTo for a class whose fields copy by assignment: the target keeps its own caption (see
  // ISerializeXMLObject) and the command id is copied along.
  template <typename TPacket>
  static int CopyByAssignment(const TPacket& source, IPacketBase* pOther) {
    auto* pTarget = dynamic_cast<TPacket*>(pOther);
    if (pTarget == nullptr) return 1;
    if (pTarget != &source) *pTarget = source;
    return 0;
  }

  uint32_t m_dwCommandID;
};

}  // namespace NWCommunicationEngine
