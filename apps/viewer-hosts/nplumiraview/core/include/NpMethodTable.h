#pragma once

// The plug-in's scripting surface: the 51 method names of the viewer control with their argument
// counts and kinds and the control's dispatch id each one calls, and the conversion of one call's
// browser values into the control's values. No Qt.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "CVariant.h"
#include "NpapiShapes.h"

namespace NpLumiraView {

enum class eArgKind : uint8_t { eNumber, eBool, eText, eObject };
enum class eResultKind : uint8_t { eNone, eInt32, eDouble, eString };

struct tagNpMethod {
  const char* pszName;
  uint32_t dwCount;
  bool bAnyCount;  // run whatever the number of arguments (they are ignored)
  std::vector<eArgKind> vecKinds;
  int32_t nDispatchId;
  eResultKind eResult;
};

const std::vector<tagNpMethod>& MethodTable();
// The row that runs for the name and argument count, or null.
const tagNpMethod* FindMethod(const std::string& strName, uint32_t dwArgCount);
bool HasMethod(const std::string& strName);

// The control's values of the arguments; false with a message for a value of another type or a
// text that is not UTF-8 (objects are passed as a null text and taken by the caller).
bool ConvertArguments(const tagNpMethod& method, const NPVariant* pArgs, uint32_t dwCount,
                      std::vector<Component::CVariant>& vecOut, std::string& strError);

}  // namespace NpLumiraView
