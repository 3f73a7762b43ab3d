#include "CCommandRPCMethodTable.h"

#include <strings.h>

#include "SdkLog.h"

namespace CommandRPC {

int CCommandRPCMethodTable::Execute(const char* pszMethod, const char* pszParameters) {
  const char* pszText = pszParameters != nullptr ? pszParameters : "";
  for (const tagMethod& stMethod : m_vecMethods) {
    if (pszMethod == nullptr || strcasecmp(stMethod.pszWord, pszMethod) != 0) continue;
    CCommandWords cWords;
    cWords.Cut(pszText);
    if (cWords.Count() < stMethod.vecParameterTypes.size()) {
      if (!stMethod.bSilentWhenShort) ConsolePrint("method parameter error:%s.\n", pszText);
      return eExecuteBadParameter;
    }
    stMethod.fnRun(cWords);
    return eExecuteDone;
  }
  ConsolePrint("method no-exist:%s.\n", pszMethod != nullptr ? pszMethod : "");
  return eExecuteNoMethod;
}

int CCommandRPCMethodTable::Describe() {
  for (const tagMethod& stMethod : m_vecMethods) {
    if (stMethod.vecParameterTypes.empty()) {
      ConsolePrint("\t%s %s (void);\n", "int", stMethod.pszWord);
      continue;
    }
    std::string strTypes;
    for (const char* pszType : stMethod.vecParameterTypes) {
      if (!strTypes.empty()) strTypes += ", ";
      strTypes += pszType;
    }
    ConsolePrint("\t%s %s ( %s );\n", "int", stMethod.pszWord, strTypes.c_str());
  }
  return 0;
}

}  // namespace CommandRPC
