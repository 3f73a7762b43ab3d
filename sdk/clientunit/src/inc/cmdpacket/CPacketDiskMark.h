/*
 * Ties the single attribute "VerifyMark" to its record field, for the plain and the extended disk
 * element alike.
 */
#pragma once

// A disk's verification mark.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDiskMark : public TCfgElement<CPacketDiskMark, DiskMarkStruct> {
 public:
  static constexpr const char* kElementName = "DiskMark";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("VerifyMark", m_record.VerifyMark);
  }
};

}  // namespace CmdPacket
