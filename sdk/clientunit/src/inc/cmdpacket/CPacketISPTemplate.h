#pragma once

// One scene template, an entry of the "Template" array: no attributes; every child is tried and
// the template is valid as soon as one of them was found. The XML lists the metering windows
// first and the exposure mode last; the record holds the mode first.

#include "CPacketAEMode.h"
#include "CPacketAEWindowCfg.h"
#include "CPacketDeNosieCfg.h"
#include "CPacketExposalCfg.h"
#include "CPacketWhiteBalanceCfg.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketISPTemplate : public TCfgElement<CPacketISPTemplate, ISPTemplateStruct> {
 public:
  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketAEWindowCfg>("AEWindow", m_record.AEWindow)
        .Element<CPacketExposalCfg>(m_record.ExposalCfg)
        .Element<CPacketWhiteBalanceCfg>(m_record.WhiteBalanceCfg)
        .Element<CPacketDeNosieCfg>(m_record.DeNosieCfg)
        .Element<CPacketAEMode>(m_record.AEMode);
  }
};

}  // namespace CmdPacket
