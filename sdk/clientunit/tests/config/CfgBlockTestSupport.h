#pragma once

// Helpers of the block tests: a get of one block or part from a reply element, as the get function
// receives it, and the element a set of a record writes, in the printer's form at level 0.

#include <cstdint>
#include <sstream>
#include <string>

#include "../api/LogCapture.h"
#include "CfgTestSupport.h"

// A test that counts log lines holds one CLogCapture around its calls: a second one inside would
// take the sink over and leave it to standard output when it ends.

namespace CfgTest {

// The envelope's buffer: the most a record (or the application features' byte string) can hold.
inline constexpr uint32_t kConfigLimit = 0x80000;

struct DecodedGet {
  Bytes record;               // the first `size` bytes of the buffer
  bool bZeroAfter = false;    // every byte after them is 0
  int iTranslationResult = -1;
  uint32_t dwConfigLen = 0;
};

inline DecodedGet GetFromReply(uint32_t dwGetCommand, uint32_t dwAssistCommand, uint32_t dwSize,
                               const std::string& strElement) {
  DecodedGet decoded;
  auto pReply = DecodeGetReply(GetReplyBody(dwGetCommand, dwAssistCommand, dwSize, strElement));
  if (pReply == nullptr) return decoded;
  decoded.record = RecordOf(*pReply, dwSize);
  decoded.bZeroAfter = ZeroFrom(*pReply, dwSize);
  decoded.iTranslationResult = pReply->m_iTranslationResult;
  decoded.dwConfigLen = pReply->m_cfgInfo.m_dwConfigLen;
  return decoded;
}

struct SentSet {
  std::string strElement;  // empty when the request carries no block element
  int iTranslationResult = -1;
};

// The lines between the envelope and the end of "SetCfg", moved back to level 0.
inline SentSet SetOfRecord(uint32_t dwSetCommand, uint32_t dwAssistCommand, const Bytes& record,
                           uint32_t dwConfigLen) {
  EncodedSet encoded = EncodeSet(dwSetCommand, dwAssistCommand, record, dwConfigLen);
  SentSet sent;
  sent.iTranslationResult = encoded.iTranslationResult;
  std::istringstream lines(encoded.strBody);
  bool bInside = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<CfgInfo ") != std::string::npos) {
      bInside = true;
      continue;
    }
    if (line == "    </SetCfg>") break;
    if (bInside) sent.strElement += line.substr(line.size() >= 8 ? 8 : line.size()) + "\n";
  }
  if (!sent.strElement.empty()) sent.strElement.pop_back();
  return sent;
}
inline SentSet SetOfRecord(uint32_t dwSetCommand, uint32_t dwAssistCommand, const Bytes& record) {
  return SetOfRecord(dwSetCommand, dwAssistCommand, record, static_cast<uint32_t>(record.size()));
}

}  // namespace CfgTest
