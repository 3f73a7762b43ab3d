// libFuzzer target: the snapshot preview's BMP size reader, over the bytes in memory and over
// the same bytes written to a file. Whatever the input, the reader must read nothing beyond it,
// must accept exactly the inputs of 54 bytes or more that start with "BM", and both forms must
// answer the same size: the width and height fields of the information header.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "ShellRules.h"

namespace {

int32_t FieldAt(const uint8_t* pData) {
  return static_cast<int32_t>(uint32_t{pData[0]} | uint32_t{pData[1]} << 8 | uint32_t{pData[2]} << 16 |
                              uint32_t{pData[3]} << 24);
}

// The file form reads an in-memory file by its /proc path, so no file is left behind.
int ScratchFd() {
  static const int nFd = memfd_create("FuzzBmpSize", 0);
  return nFd;
}

const std::string& ScratchFile() {
  static const std::string strPath = "/proc/self/fd/" + std::to_string(ScratchFd());
  return strPath;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  // An exact-size copy, so that AddressSanitizer sees any read past the input.
  const std::vector<uint8_t> vecBytes(pData, pData + size);
  NvrShell::tagBmpSize stSize;
  const bool bRead = NvrShell::ParseBmpSize(std::span<const uint8_t>(vecBytes.data(), vecBytes.size()), stSize);
  const bool bExpected = size >= 54 && pData[0] == 'B' && pData[1] == 'M';
  if (bRead != bExpected) __builtin_trap();
  if (bRead && (stSize.nWidth != FieldAt(pData + 18) || stSize.nHeight != FieldAt(pData + 22))) __builtin_trap();

  if (ScratchFd() < 0 || ftruncate(ScratchFd(), 0) != 0) return 0;
  if (size != 0 && pwrite(ScratchFd(), pData, size, 0) != static_cast<ssize_t>(size)) return 0;
  NvrShell::tagBmpSize stFromFile;
  const int32_t nResult = NvrShell::ReadBmpSize(ScratchFile(), stFromFile);
  if (nResult != (bRead ? 0 : 1)) __builtin_trap();
  if (bRead && !(stFromFile == stSize)) __builtin_trap();
  return 0;
}
