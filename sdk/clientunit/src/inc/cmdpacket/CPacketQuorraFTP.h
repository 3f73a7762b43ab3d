#pragma once

// The Quorra FTP block "QuorraFTP" (main command 404/405, whole block only): the array "ftp" of 16
// servers; valid when the array's element was found.

#include "CPacketQuorraFTPInfo.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketQuorraFTP : public TCfgElement<CPacketQuorraFTP, QuorraFTPStruct> {
 public:
  static constexpr const char* kElementName = "QuorraFTP";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketQuorraFTPInfo>("ftp", m_record.ftp);
  }
};

}  // namespace CmdPacket
