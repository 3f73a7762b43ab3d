#pragma once

// The colour correction matrix and offsets: twelve floats, written as decimal fractions with six
// decimals in the C locale whatever the process's locale, and read back to the nearest float.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketColorMatrixCfg : public TCfgElement<CPacketColorMatrixCfg, ColorMatrixCfgStruct> {
 public:
  static constexpr const char* kElementName = "ColorMatrixCfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Coeff_RR", m_record.Coeff_RR)
        .Bind("Coeff_GR", m_record.Coeff_GR)
        .Bind("Coeff_BR", m_record.Coeff_BR)
        .Bind("Coeff_RG", m_record.Coeff_RG)
        .Bind("Coeff_GG", m_record.Coeff_GG)
        .Bind("Coeff_BG", m_record.Coeff_BG)
        .Bind("Coeff_RB", m_record.Coeff_RB)
        .Bind("Coeff_GB", m_record.Coeff_GB)
        .Bind("Coeff_BB", m_record.Coeff_BB)
        .Bind("Offset_R", m_record.Offset_R)
        .Bind("Offset_G", m_record.Offset_G)
        .Bind("Offset_B", m_record.Offset_B);
  }
};

}  // namespace CmdPacket
