#pragma once

// Translates between a configuration block's API record (in the envelope's buffer) and the
// block's XML element, by the envelope's main command id and assist bits. Both directions run
// under one process-wide lock, since blocks translate through process-wide packet objects.

#include "CPacketCfgInfo.h"
#include "CSerializeXML.h"

namespace CmdPacket {

class CCfgInfoTranslation {
 public:
  // Get direction: the serialiser is in decode mode on the element that holds the block's
  // element. Decodes the block into the record, then reads "ConfigLen" (except for main id 200).
  // 1 (logged) without a buffer, else 0 whatever the ids are.
  static int CfgPacketToStruct(SerializeObject::CSerializeXML& xml, CPacketCfgInfo& cfgInfo,
                               void* pUnused);
  // Set direction: the serialiser is in encode mode on the set request's element. Encodes the
  // record as the block's element, then writes "ConfigLen". 1 (logged) without a buffer, else 0.
  static int CfgStructToPacket(SerializeObject::CSerializeXML& xml, CPacketCfgInfo& cfgInfo);

  // The main id whose reply carries no "ConfigLen".
  static constexpr uint32_t kMainCommandWithoutLength = 200;
};

}  // namespace CmdPacket
