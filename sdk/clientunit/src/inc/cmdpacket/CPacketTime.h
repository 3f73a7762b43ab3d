#pragma once

// The device's clock (the time block, main command 111/112, whole block only; also the login time
// of an online user). It has no valid flag: decoding clears the six values and reads "Year",
// "Month", "Day", "Hour", "Minute", "Second" up to the first missing one; encoding always writes
// all six. Its element name is its own caption text, "SySTime" (so spelled) until SetCaption
// copies another name in (at most 31 characters).

#include <cstddef>

#include "ClientConfigTypes.h"
#include "IPacketBase.h"

namespace CmdPacket {

class CPacketTime : public NWCommunicationEngine::IPacketBase {
 public:
  using Record = TimeStruct;
  static constexpr const char* kDefaultCaption = "SySTime";
  static constexpr std::size_t kCaptionSize = 32;

  CPacketTime();

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  // Copies the text; a null or empty name leaves the element without a name (not serialised).
  int SetCaption(const char* pszCaption) override;
  int GetCaption(const char*& pszCaption) const override;
  // The six values; the target keeps its caption.
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override;
  void ResetRecord() { m_record = TimeStruct{}; }

  TimeStruct m_record{};

 private:
  char m_acCaption[kCaptionSize];
};

}  // namespace CmdPacket
