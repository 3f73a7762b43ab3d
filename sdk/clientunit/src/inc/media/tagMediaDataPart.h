#pragma once

// Where the raw data of an in-place media send lies in the caller's buffer: m_dwOffset bytes
// from its start, m_dwLength bytes long. The caller leaves at least 32 bytes plus the
// descriptor's size free in front of the offset; the header and descriptor are written there.

#include <cstdint>

namespace NWCommunicationEngine {

struct tagMediaDataPart {
  uint32_t m_dwOffset;
  uint32_t m_dwLength;
};

}  // namespace NWCommunicationEngine
