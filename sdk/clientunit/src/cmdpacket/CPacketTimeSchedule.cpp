#include "CPacketTimeSchedule.h"

#include <cstring>

#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

namespace {

// A slot's value travels as one character counted from the digit zero.
constexpr unsigned char kSlotCharacterBase = '0';

}  // namespace

int CPacketTimeSchedule::Serialize(SerializeObject::CSerializeXML& xml) {
  // One byte more than the slots for the terminator.
  char acSetType[kSlotCount + 1];
  // The rows one after the other, as the text lists them.
  auto* pbySlots = reinterpret_cast<unsigned char*>(&m_record.Schedule);
  if (xml.IsDecoding()) {
    m_record = TimeSchedule{};
    acSetType[0] = '\0';
    bool bComplete = xml.Attribute("SetType", acSetType) == 0;
    if (bComplete) bComplete = xml.Attribute("State", m_record.State) == 0;
    std::size_t length = std::strlen(acSetType);
    for (std::size_t k = 0; k < length; ++k) {
      pbySlots[k] =
          static_cast<unsigned char>(static_cast<unsigned char>(acSetType[k]) - kSlotCharacterBase);
    }
    m_record.Valid = bComplete ? 1 : 0;
  } else if (xml.IsEncoding()) {
    if (m_record.Valid != 1) return 0;
    for (std::size_t k = 0; k < kSlotCount; ++k) {
      acSetType[k] = static_cast<char>(pbySlots[k] + kSlotCharacterBase);
    }
    acSetType[kSlotCount] = '\0';
    xml.Attribute("SetType", acSetType);
    xml.Attribute("State", m_record.State);
  } else {
    SDK_LOG_FAILED();
  }
  return 0;
}

}  // namespace CmdPacket
