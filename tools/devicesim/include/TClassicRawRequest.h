#pragma once

// A classic request kept as its whole body, for the requests the virtual device must read by its
// own rules: the four playback requests share one code and tell themselves apart by their first
// byte, and the remote commands share one code with the answer class, which skips the payloads
// of PTZ and manual recording. The device registers these ahead of the command table, so that
// creation by those codes yields them.

#include <cstdint>
#include <vector>

#include "CSerializeBinary.h"
#include "TClassicPacket.h"

namespace DeviceSim {

template <uint32_t Code>
class TClassicRawRequest
    : public NWCommunicationEngine::TClassicPacket<TClassicRawRequest<Code>, Code> {
 public:
  static constexpr uint32_t kBodySize = 0;

  int Serialize(SerializeObject::CSerializeBinary& binary) override {
    if (binary.GetMode() != SerializeObject::CSerializeBinary::eModeDecode) return 1;
    const uint32_t dwLeft = binary.GetSize() - binary.GetPosition();
    m_vecBody.resize(dwLeft);
    return dwLeft == 0 ? 0 : binary.Read(dwLeft, m_vecBody.data());
  }

  std::vector<uint8_t> m_vecBody;
};

}  // namespace DeviceSim
