#pragma once

// Turns a received packet body into record objects, and joins the fragments of large video frames
// across packets into whole frame records.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "VexoTLVCmd.h"

class VexoTLVCmdParser {
 public:
  static constexpr std::size_t kAssemblyCapacity = 102400;

  VexoTLVCmdParser();
  virtual ~VexoTLVCmdParser();
  VexoTLVCmdParser(const VexoTLVCmdParser&) = delete;
  VexoTLVCmdParser& operator=(const VexoTLVCmdParser&) = delete;

  // Appends the records of the body to the list. The bytes consumed (0 for a body shorter than 5
  // bytes), or -1 (logged) for a record shorter than its class, a fragment longer than the body,
  // or an allocation failure. A last fragment with nothing assembled is dropped and counted.
  int parse(const uint8_t* pBody, std::size_t count, VexoTLVCmdList& list);

  std::size_t assembledCount() const { return m_assembled; }
  // Last fragments dropped because nothing was joined before them.
  uint64_t strayFragmentCount() const { return m_qwStrayFragments; }

 private:
  int parseFragment(uint16_t wType, const uint8_t* pValue, std::size_t length,
                    VexoTLVCmdList& list);

  std::unique_ptr<uint8_t[]> m_pAssembly;
  std::size_t m_assembled = 0;
  bool m_bKeyFrame = false;
  // The frame being joined went past the assembly buffer: its fragments are dropped up to its last.
  bool m_bDiscarding = false;
  // The size of the next joined frame, from the latest type-109 record; 0 when none came.
  uint32_t m_dwAnnouncedSize = 0;
  uint64_t m_qwStrayFragments = 0;
  std::chrono::steady_clock::time_point m_lastStrayLog{};
};
