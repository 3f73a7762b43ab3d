/*
 * Ties the element "DVRID" to its record by one attribute, "DvrID", whose spelling differs in
 * case.
 */
#pragma once

// The device number.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDVRID : public TCfgElement<CPacketDVRID, DVRIDStruct> {
 public:
  static constexpr const char* kElementName = "DVRID";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("DvrID", m_record.DvrID); }
};

}  // namespace CmdPacket
