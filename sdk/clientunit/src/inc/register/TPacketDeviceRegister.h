#pragma once

// The "DeviceRegister" message (command id 80), which a device sends as a request on the
// connection it opened to announce itself, with its text fields of NIPSize, NMACSize and
// NVersionSize bytes (terminator included). The library reads it as CPacketDeviceRegister; the
// virtual device writes it with wider texts, as a device may.
//
// Read texts are cut to their fields (on a character boundary) and always zero-terminated,
// whatever length the peer sent.

#include <cstddef>
#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWDeviceRegister {

template <std::size_t NIPSize, std::size_t NMACSize, std::size_t NVersionSize>
class TPacketDeviceRegister : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandDeviceRegister;

  TPacketDeviceRegister() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("DeviceID", m_dwDeviceID);
    xml.Attribute("DeviceIP", m_szDeviceIP);
    xml.Attribute("DeviceMAC", m_szDeviceMAC);
    xml.Attribute("DeviceCmdPort", m_dwDeviceCmdPort);
    xml.Attribute("HTTPPort", m_dwHTTPPort);
    xml.Attribute("DeviceType", m_dwDeviceType);
    xml.Attribute("DeviceVersion", m_szDeviceVersion);
    xml.Attribute("DeviceMaxConnect", m_dwDeviceMaxConnect);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DeviceRegister";
    return 0;
  }
  // Copies the command id and every field, "DeviceIP" included.
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwDeviceID = 0;
  // The address the device believes it has; the listener reports the connection's far end
  // instead.
  char m_szDeviceIP[NIPSize] = {};
  char m_szDeviceMAC[NMACSize] = {};
  uint32_t m_dwDeviceCmdPort = 0;
  uint32_t m_dwHTTPPort = 0;
  uint32_t m_dwDeviceType = 0;
  char m_szDeviceVersion[NVersionSize] = {};
  uint32_t m_dwDeviceMaxConnect = 0;
};

}  // namespace NWDeviceRegister
