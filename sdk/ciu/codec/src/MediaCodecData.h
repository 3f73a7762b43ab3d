#pragma once

// The library's data section MY_DATA: the constant tables of the codec constructors, ending with
// the library's identification text. No operation reads the text; it names the library to whoever
// reads the binary (objdump -s -j MY_DATA). The record is packed so that the text and its
// terminating zero are the section's last bytes, with no padding behind them.

#include <cstddef>

#include "G729State.h"

inline constexpr char kMediaCodecIdentification[] = "KESTO-VIA-MPEG4-VIDEO-AUDIO-COMPRESSION-2002-12-RA";

struct __attribute__((packed)) tagMediaCodecData {
  // The LSP vector the G.729 decoder starts from: the cosines of its reset frequencies.
  float afG729ResetLsp[kG729Order];
  char szIdentification[sizeof kMediaCodecIdentification];
};

extern const tagMediaCodecData g_stMediaCodecData;

// Copies the G.729 reset LSP vector out of the packed record (its floats need not be aligned).
void CopyG729ResetLsp(float (&afOut)[kG729Order]);
