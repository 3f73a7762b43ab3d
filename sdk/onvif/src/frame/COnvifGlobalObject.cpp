#include "COnvifGlobalObject.h"

#include "OnvifLog.h"
#include "OnvifReaderLog.h"

namespace Application {

namespace {

// The line of the bindings' own encoder reader when it ends an element early.
void WriteReaderLine(const char* pszSource, const char* pszFunction, int nLine, unsigned nError) {
  OnvifLog("[OnvifClient] %s %s %d %u.\n", pszSource, pszFunction, nLine, nError);
}

}  // namespace

COnvifGlobalObject::COnvifGlobalObject() { SetOnvifReaderLog(&WriteReaderLine); }

COnvifGlobalObject& COnvifGlobalObject::Instance() {
  static COnvifGlobalObject s_global;
  return s_global;
}

}  // namespace Application
