#pragma once

// The application features block "AppFeatureConfig" (main command 200/201, every assist value
// meaning the whole block): an opaque byte string that the library does not interpret, carried as
// Base64 text in the child element "AppFeature" with the attribute of the same name. The block
// has no fixed record: the envelope's buffer holds the bytes and its length their count.

#include <cstdint>

#include "CSerializeXMLBinaryBuffer.h"
#include "IPacketBase.h"

namespace CmdPacket {

class CPacketAppFeatureCfg : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr const char* kElementName = "AppFeatureConfig";

  CPacketAppFeatureCfg();

  // Decoding sets the valid flag when "AppFeature" was found and never clears it; encoding writes
  // "AppFeature" while the flag is 1 (its attribute only when the buffer holds a text).
  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = kElementName;
    return 0;
  }
  // The valid flag and, when both objects hold a text, the text.
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override;

  int32_t m_iValid = 1;
  SerializeObject::CSerializeXMLBinaryBuffer m_featureData;
};

}  // namespace CmdPacket
