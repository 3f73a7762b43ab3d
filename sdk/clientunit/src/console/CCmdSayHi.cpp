#include "CCmdSayHi.h"

#include <cstdio>

#include "SdkLog.h"

namespace CommandRPCInterface {

namespace {

constexpr const char* kTypes[] = {"char", "short", "int",   "float", "double",
                                  "long", "WORD",  "DWORD", "int",   "long"};
constexpr const char* kLetters = "abcdefghij";

// The line of SayHiN: integers as %d, the float and the double as %.3f, each value behind its
// letter (", " before d and e, a space before the others).
void SayHi(int iCount, const CommandRPC::CCommandWords& cWords) {
  char acName[64];
  std::snprintf(acName, sizeof acName, "CommandRPCInterface::CCmdSayHi::SayHi%d", iCount);
  char acLine[512];
  int iUsed = std::snprintf(acLine, sizeof acLine, "[%s : %d]", acName, __LINE__);
  for (int i = 0; i < iCount && iUsed > 0 && iUsed < static_cast<int>(sizeof acLine); ++i) {
    char* pEnd = acLine + iUsed;
    const std::size_t room = sizeof acLine - static_cast<std::size_t>(iUsed);
    const uint32_t dwWord = static_cast<uint32_t>(i);
    if (i == 3 || i == 4) {
      iUsed += std::snprintf(pEnd, room, ", %c:%.3f", kLetters[i], cWords.Real(dwWord));
      continue;
    }
    long lValue = cWords.Number(dwWord);
    // Each value as its parameter's type holds it.
    if (i == 0) lValue = static_cast<signed char>(lValue);
    if (i == 1) lValue = static_cast<short>(lValue);
    if (i == 6) lValue = static_cast<uint16_t>(lValue);
    iUsed += std::snprintf(pEnd, room, " %c:%d", kLetters[i], static_cast<int>(lValue));
  }
  SdkLog("%s.\n", acLine);
}

std::vector<CommandRPC::CCommandRPCMethodTable::tagMethod> Methods() {
  std::vector<CommandRPC::CCommandRPCMethodTable::tagMethod> vecMethods;
  static const char* const kWords[] = {"SayHi0", "SayHi1", "SayHi2", "SayHi3", "SayHi4", "SayHi5",
                                       "SayHi6", "SayHi7", "SayHi8", "SayHi9", "SayHi10"};
  for (int i = 0; i <= 10; ++i) {
    CommandRPC::CCommandRPCMethodTable::tagMethod stMethod;
    stMethod.pszWord = kWords[i];
    for (int j = 0; j < i; ++j) stMethod.vecParameterTypes.push_back(kTypes[j]);
    stMethod.fnRun = [i](const CommandRPC::CCommandWords& cWords) { SayHi(i, cWords); };
    stMethod.bSilentWhenShort = i == 10;
    vecMethods.push_back(std::move(stMethod));
  }
  return vecMethods;
}

}  // namespace

CCmdSayHi::CCmdSayHi() : CCommandRPCMethodTable("CCmdSayHi", Methods()) {}

}  // namespace CommandRPCInterface
