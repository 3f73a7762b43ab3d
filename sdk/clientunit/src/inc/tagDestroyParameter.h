#pragma once

// A request to the destroyer: eight 32-bit words. Word 0 is the type (the handler that runs it),
// word 1 a playback's media client index, word 3 the target (a playback's index in its client, a
// registration session's index, or a user handle), word 4 a playback's user handle, word 5 the
// login generation of the client a user-handle request was made for.

#include <cstdint>

namespace ApplicationLayer {

struct tagDestroyParameter {
  enum eType : uint32_t {
    eTypeHistoryStream = 4,
    eTypeDeviceRegister = 10,
    eTypeDeleteUserForce = 11,
    eTypeHistoryStreamClassic = 12,
    eTypeClientLogout = 13,
  };

  uint32_t m_dwType;
  uint32_t m_dwMediaClientIndex;
  uint32_t m_dwReserved2;
  uint32_t m_dwTarget;
  uint32_t m_dwUserHandle;
  uint32_t m_dwLoginGeneration;
  uint32_t m_adwReserved[2];
};
static_assert(sizeof(tagDestroyParameter) == 32, "a destroy request is 32 bytes");

}  // namespace ApplicationLayer
