/*
 * Computes the CRC-32/MPEG-2 checksum a byte at a time from a table built at compile time, most
 * significant bit first and with no final inversion, so empty input gives 0xFFFFFFFF.
 */
#include "Crc32Mpeg2.h"

#include <array>

namespace LumiraView {
namespace {

constexpr std::array<uint32_t, 256> makeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    table[i] = crc;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = makeTable();

}  // namespace

uint32_t crc32Mpeg2(const uint8_t* pData, std::size_t length) {
  uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) crc = (crc << 8) ^ kTable[((crc >> 24) ^ pData[i]) & 0xFF];
  return crc;
}

}  // namespace LumiraView
