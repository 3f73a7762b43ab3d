#include "MediaCodecData.h"

#include <cstring>

// In a section of its own name; kept by the linker although nothing reads the text.
__attribute__((section("MY_DATA"), used)) const tagMediaCodecData g_stMediaCodecData = {
    {0.9595f, 0.8413f, 0.6549f, 0.4154f, 0.1423f, -0.1423f, -0.4154f, -0.6549f, -0.8413f, -0.9595f},
    "KESTO-VIA-MPEG4-VIDEO-AUDIO-COMPRESSION-2002-12-RA"};

static_assert(sizeof(tagMediaCodecData) ==
                  offsetof(tagMediaCodecData, szIdentification) + sizeof kMediaCodecIdentification,
              "the identification text ends the record");

void CopyG729ResetLsp(float (&afOut)[kG729Order]) {
  std::memcpy(afOut, reinterpret_cast<const unsigned char*>(&g_stMediaCodecData) +
                         offsetof(tagMediaCodecData, afG729ResetLsp),
              sizeof afOut);
}
