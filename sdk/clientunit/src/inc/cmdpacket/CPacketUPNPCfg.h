#pragma once

// The UPnP port mappings: fourteen attributes and the element "Reserve" with the eight reserve
// words as attributes Reserve_0 to Reserve_7. Valid only when all fourteen attributes and the
// "Reserve" element were read.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketUPNPCfg : public TCfgElement<CPacketUPNPCfg, UPNPConfigStruct> {
 public:
  static constexpr const char* kElementName = "UPNPConfig";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable)
        .Bind("WanAddress", m_record.WanAddress)
        .Bind("LocalHttp", m_record.LocalHttp)
        .Bind("ExportHttp", m_record.ExportHttp)
        .Bind("HttpState", m_record.HttpState)
        .Bind("LocalMobile", m_record.LocalMobile)
        .Bind("ExportMobile", m_record.ExportMobile)
        .Bind("MobileState", m_record.MobileState)
        .Bind("LocalCommand", m_record.LocalCommand)
        .Bind("ExportCommand", m_record.ExportCommand)
        .Bind("CommandState", m_record.CommandState)
        .Bind("LocalMedia", m_record.LocalMedia)
        .Bind("ExportMedia", m_record.ExportMedia)
        .Bind("MediaState", m_record.MediaState);
  }
  void BindChildren(CCfgChildList& children) { children.Numbers("Reserve", m_record.Reserve); }
  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() && children.AllFound();
  }
};

}  // namespace CmdPacket
