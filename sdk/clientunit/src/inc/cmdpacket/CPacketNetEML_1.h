#pragma once

// The second form of the e-mail account; the XML order of its fields differs from the
// record's. The password is never logged.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketNetEML_1 : public TCfgElement<CPacketNetEML_1, NetEML1Struct> {
 public:
  static constexpr const char* kElementName = "NetEML_1";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("EmlEnable", m_record.EmlEnable)
        .Bind("Auto_from", m_record.Auto_from)
        .Bind("Protocol", m_record.Protocol)
        .Bind("SmtpAuth", m_record.SmtpAuth)
        .Bind("SmtpTLS", m_record.SmtpTLS)
        .Bind("Timeout", m_record.Timeout)
        .Bind("Tls_certcheck", m_record.Tls_certcheck)
        .Bind("Tls_force_sslv3", m_record.Tls_force_sslv3)
        .Bind("Tls_min_dh_prime_bits", m_record.Tls_min_dh_prime_bits)
        .Bind("Tls_priorities", m_record.Tls_priorities)
        .Bind("Tls_starttls", m_record.Tls_starttls)
        .Bind("SenderEmail", m_record.SenderEmail)
        .Bind("SenderPassword", m_record.SenderPassword)
        .Bind("SmtpServer", m_record.SmtpServer)
        .Bind("SmtpPort", m_record.SmtpPort);
  }
};

}  // namespace CmdPacket
