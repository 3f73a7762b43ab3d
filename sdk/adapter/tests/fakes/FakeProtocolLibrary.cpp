// A fake protocol library: every function of the common client API under the prefix FAKE_PREFIX
// (KestoClient_ or OnvifClient_) records its call and answers the script. The private fake's
// definitions must match the private library's header, which declares them.

#include <tuple>

#include "CFakeRecorder.h"
#include "KestoClient.h"
#include "KestoExport.h"
#include "ProtocolOperations.h"

#define FAKE_JOIN2(a, b) a##b
#define FAKE_JOIN(a, b) FAKE_JOIN2(a, b)
#define FAKE_TEXT2(a) #a
#define FAKE_TEXT(a) FAKE_TEXT2(a)

#define FAKE_DEFINE(name, parameters, arguments, twin)                              \
  KESTO_EXPORT int32_t FAKE_JOIN(FAKE_PREFIX, name) parameters {                    \
    return FakeRecordCall(FAKE_TEXT(FAKE_PREFIX) #name, std::make_tuple arguments); \
  }
ADAPTER_PROTOCOL_OPERATIONS(FAKE_DEFINE)

#if FAKE_EXPORTS_DETECT_OVER
// The ONVIF library exports this one without its prefix.
KESTO_EXPORT int32_t RegisterDetectOver(DetectOverCallBack pfnCallBack) {
  return FakeRecordCall("RegisterDetectOver", std::make_tuple(pfnCallBack));
}
#endif
