/*
 * Maps the mail account in NetEMLStruct to XML attributes, as one of the services BindNetServices
 * binds.
 */
#pragma once

// The e-mail notification account. The password is never logged.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketNetEML : public TCfgElement<CPacketNetEML, NetEMLStruct> {
 public:
  static constexpr const char* kElementName = "NetEML";

  // CPacketNetEML_1 names its switch, sender and password "EmlEnable", "SenderEmail" and
  // "SenderPassword", so the two lists are not interchangeable.
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable)
        .Bind("SmtpServer", m_record.SmtpServer)
        .Bind("SmtpPort", m_record.SmtpPort)
        .Bind("SenderAddress", m_record.SenderAddress)
        .Bind("SmtpUserName", m_record.SmtpUserName)
        .Bind("SmtpPassword", m_record.SmtpPassword);
  }
};

}  // namespace CmdPacket
