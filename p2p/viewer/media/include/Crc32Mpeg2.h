#pragma once

#include <cstddef>
#include <cstdint>

namespace LumiraView {

// CRC-32/MPEG-2 of the PSI sections: polynomial 0x04C11DB7, initial 0xFFFFFFFF, most significant
// bit first, no final inversion. The check value of "123456789" is 0x0376E6E7.
uint32_t crc32Mpeg2(const uint8_t* pData, std::size_t length);

}  // namespace LumiraView
