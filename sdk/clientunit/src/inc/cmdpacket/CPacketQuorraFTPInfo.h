#pragma once

// One Quorra FTP server, an entry of the "ftp" array. The port is a 16-bit field of the record: a
// port the device reports above 65535 keeps its low 16 bits, and a set sends it without sign
// extension. The password travels as the protocol carries it and is never logged.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketQuorraFTPInfo : public TCfgElement<CPacketQuorraFTPInfo, QuorraFTPInfoStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("sAddress", m_record.sAddress)
        .Bind("nPort", m_record.nPort)
        .Bind("sUsername", m_record.sUsername)
        .Bind("sPassword", m_record.sPassword)
        .Bind("sPath", m_record.sPath);
  }
};

}  // namespace CmdPacket
