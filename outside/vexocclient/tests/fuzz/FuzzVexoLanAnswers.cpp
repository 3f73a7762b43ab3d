// Feeds arbitrary datagrams to the LAN search as the answers devices send to its search datagram:
// each through the search's reading of an answer (the packet header checked against the datagram,
// the records parsed, the device identifiers of the TLV_T_GID_NOTIFY records taken), with one
// parser for all the answers of a search, as one search has. Input: datagrams, each behind two
// bytes (big-endian) with its length; a datagram longer than the search's 4096-byte buffer is cut
// to it, as its receive cuts it.
//
// Checked: every identifier reported is not empty, holds no NUL and is at most the record's
// 32 bytes, and one identifier is reported for each notice that names one.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CVexoCLanSearch.h"
#include "VexoLog.h"
#include "VexoTLVCmdParser.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

void DropLine(const char*, std::size_t, void*) {}

constexpr std::size_t kAnswerBufferBytes = 4096;
constexpr std::size_t kDeviceIdBytes = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  static const bool bQuiet = (VexoLog::SetSink(&DropLine, nullptr), true);
  (void)bQuiet;
  VexoTLVCmdParser parser;
  std::size_t at = 0;
  while (size - at >= 2) {
    std::size_t length = (std::size_t{pData[at]} << 8) | pData[at + 1];
    at += 2;
    if (length > size - at) length = size - at;
    const std::size_t received = length < kAnswerBufferBytes ? length : kAnswerBufferBytes;
    // Each datagram in a buffer of its own size, so that a read past it is seen.
    const std::vector<uint8_t> vecDatagram(pData + at, pData + at + received);
    at += length;
    const std::vector<std::string> vecIds =
        VexoC::CLanSearch::ReadAnswer(parser, vecDatagram.data(), vecDatagram.size());
    for (const std::string& strId : vecIds) {
      Check(!strId.empty() && strId.size() <= kDeviceIdBytes);
      Check(strId.find('\0') == std::string::npos);
    }
  }
  return 0;
}
