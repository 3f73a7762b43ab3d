/*
 * Maps script method names to dispatch ids, and checks and converts a call's browser values before
 * it is dispatched. FindMethod picks a row by name and argument count; ConvertArguments then walks
 * that row's kinds and appends one control value per argument. Rows marked bAnyCount drop whatever
 * was passed, while the others need the exact count. HasMethod looks at the name alone, so a name
 * can be present although no row fits a given call.
 */
#include "NpMethodTable.h"

#include "NpTextCodec.h"

namespace NpLumiraView {

namespace {
using K = eArgKind;
using R = eResultKind;
// The table copies this list when it is first built, so MethodTable must not be called from
// another file's static initialisers, which may run before this one.
const std::vector<K> kLogin7 = {K::eText, K::eNumber, K::eText, K::eText, K::eText, K::eNumber, K::eText};
}  // namespace

// Built on the first call and kept for the life of the process, so row pointers from FindMethod
// stay valid. In a fixed-count row, dwCount must equal the number of kinds: FindMethod tests the
// former and ConvertArguments the latter, so a row where they differ could never run.
const std::vector<tagNpMethod>& MethodTable() {
  static const std::vector<tagNpMethod> kTable = {
      {"StartVideo", 8, false, {K::eText, K::eNumber, K::eText, K::eText, K::eText, K::eNumber, K::eText, K::eText}, 1, R::eInt32},
      {"StopVideo", 0, false, {}, 2, R::eNone},
      {"StartSound", 0, false, {}, 3, R::eInt32},
      {"StopSound", 0, false, {}, 4, R::eNone},
      {"StartInterPhone", 0, true, {}, 5, R::eInt32},
      {"StopInterPhone", 0, true, {}, 6, R::eNone},
      {"Snapshot", 0, true, {}, 7, R::eInt32},
      {"StartRecord", 0, true, {}, 8, R::eInt32},
      {"StopRecord", 0, true, {}, 9, R::eNone},
      {"SetCurLanguage", 1, false, {K::eNumber}, 10, R::eNone},
      {"SetPtzSpeed", 1, false, {K::eNumber}, 11, R::eNone},
      {"PtzCtrlUp", 0, true, {}, 12, R::eNone},
      {"PtzCtrlDown", 0, true, {}, 13, R::eNone},
      {"PtzCtrlLeft", 0, true, {}, 14, R::eNone},
      {"PtzCtrlRight", 0, true, {}, 15, R::eNone},
      {"PtzCtrlStop", 0, true, {}, 16, R::eNone},
      {"PtzCtrlReset", 0, true, {}, 17, R::eNone},
      {"PtzCtrlZoomIn", 0, true, {}, 18, R::eNone},
      {"PtzCtrlZoomOut", 0, true, {}, 19, R::eNone},
      {"PtzCtrlIrisDecrease", 0, true, {}, 20, R::eNone},
      {"PtzCtrlIrisIncrease", 0, true, {}, 21, R::eNone},
      {"PtzCtrlFocusNear", 0, true, {}, 22, R::eNone},
      {"PtzCtrlFocusFar", 0, true, {}, 23, R::eNone},
      {"SetCurWndIndex", 1, false, {K::eNumber}, 24, R::eNone},
      {"GetCurWndIndex", 0, true, {}, 25, R::eInt32},
      {"SetPlayWndModel", 1, false, {K::eNumber}, 26, R::eNone},
      {"GetPlayWndModel", 0, false, {}, 27, R::eInt32},
      {"SetSnapshotPath", 0, false, {}, 28, R::eNone},
      {"SetRecordPath", 0, false, {}, 29, R::eNone},
      {"SetFullScreen", 1, false, {K::eBool}, 30, R::eNone},
      {"StopAllVideo", 0, true, {}, 31, R::eNone},
      {"SetConnectMaxCount", 1, false, {K::eNumber}, 32, R::eNone},
      {"OpenSearch", 7, false, kLogin7, 33, R::eInt32},
      {"CloseSearch", 2, false, {K::eText, K::eNumber}, 34, R::eInt32},
      {"SearchRecFile", 3, false, {K::eText, K::eText, K::eNumber}, 35, R::eInt32},
      {"GetRecFileList", 0, false, {}, 36, R::eString},
      {"DownloadRecFile", 1, false, {K::eText}, 37, R::eInt32},
      {"SetDownloadPath", 0, false, {}, 38, R::eNone},
      {"GetSnapshotPath", 0, false, {}, 39, R::eString},
      {"GetRecordPath", 0, false, {}, 40, R::eString},
      {"GetDownloadPath", 0, false, {}, 41, R::eString},
      {"GetDownloadPercent", 0, false, {}, 42, R::eDouble},
      {"SetStreamType", 1, false, {K::eNumber}, 43, R::eNone},
      {"OpenDevice", 7, false, kLogin7, 44, R::eInt32},
      {"CloseDevice", 0, false, {}, 45, R::eNone},
      {"GetDeviceConfig", 2, false, {K::eNumber, K::eNumber}, 46, R::eString},
      {"SetDeviceConfig", 2, false, {K::eNumber, K::eText}, 47, R::eInt32},
      {"StopVideoEx", 2, false, {K::eText, K::eNumber}, 48, R::eNone},
      {"GetDeviceState", 3, false, {K::eNumber, K::eText, K::eNumber}, 49, R::eInt32},
      {"SetStateCallBack", 2, false, {K::eNumber, K::eObject}, 50, R::eInt32},
      {"StopDownloadRecFile", 0, false, {}, 51, R::eInt32},
  };
  return kTable;
}

// SetPtzSpeed with two arguments gives null, as its row asks for one; PtzCtrlUp with three is
// found, as its row takes any count.
const tagNpMethod* FindMethod(const std::string& strName, uint32_t dwArgCount) {
  for (const tagNpMethod& method : MethodTable())
    if (strName == method.pszName && (method.bAnyCount || method.dwCount == dwArgCount)) return &method;
  return nullptr;
}

bool HasMethod(const std::string& strName) {
  for (const tagNpMethod& method : MethodTable())
    if (strName == method.pszName) return true;
  return false;
}

// Stops at the first argument that does not fit. The output may then hold the values converted
// before it, so it is meaningful only after a true result. The error text is written on failure
// alone and is not cleared on success.
bool ConvertArguments(const tagNpMethod& method, const NPVariant* pArgs, uint32_t dwCount,
                      std::vector<Component::CVariant>& vecOut, std::string& strError) {
  vecOut.clear();
  // Arguments passed to such a row are not even looked at, and the control gets an empty list.
  if (method.bAnyCount && method.vecKinds.empty()) return true;
  // A null array is accepted as long as the count is 0.
  if (dwCount != method.vecKinds.size() || (dwCount > 0 && pArgs == nullptr)) {
    strError = "wrong argument count";
    return false;
  }
  for (uint32_t i = 0; i < dwCount; ++i) {
    const NPVariant& arg = pArgs[i];
    switch (method.vecKinds[i]) {
      case eArgKind::eNumber:
      case eArgKind::eBool: {
        int32_t iValue = 0;
        // Browsers may hand over a whole number as an int32 or as a double, so both are accepted.
        if (arg.type == NPVariantType_Int32) {
          iValue = arg.value.intValue;
        } else if (arg.type == NPVariantType_Double && arg.value.doubleValue > -2147483649.0 &&
                   arg.value.doubleValue < 2147483648.0) {
          // The bounds admit exactly the doubles whose truncation fits: 2147483647.9 becomes
          // 2147483647 and -2147483648.5 becomes -2147483648. NaN fails both comparisons and is
          // refused.
          iValue = int32_t(arg.value.doubleValue);
        } else {
          // Another type is never read as a number.
          strError = "argument " + std::to_string(i + 1) + " is not a number";
          return false;
        }
        // Bool arguments are numbers by now: 0 gives false and 2 gives true, while 0.5 was
        // truncated to 0 and gives false.
        if (method.vecKinds[i] == eArgKind::eBool)
          vecOut.emplace_back(iValue != 0);
        else
          vecOut.emplace_back(iValue);
        break;
      }
      case eArgKind::eText: {
        if (arg.type != NPVariantType_String) {
          strError = "argument " + std::to_string(i + 1) + " is not a text";
          return false;
        }
        std::u16string strWide;
        // Decoding serves as the check: malformed bytes fail the call with the codec's message,
        // and text that passes is encoded again unchanged. The length is in bytes, so no
        // terminator is needed.
        if (!Utf8ToUtf16(arg.value.stringValue.UTF8Characters, arg.value.stringValue.UTF8Length, strWide, strError))
          return false;
        vecOut.emplace_back(Utf16ToUtf8(strWide));
        break;
      }
      case eArgKind::eObject:
        if (arg.type != NPVariantType_Object && arg.type != NPVariantType_Null) {
          strError = "argument " + std::to_string(i + 1) + " is not an object";
          return false;
        }
        // The empty value keeps later arguments at their own index. The caller reads the object
        // itself from the browser's array, and null is allowed so that a page can pass no
        // function.
        vecOut.emplace_back();
        break;
    }
  }
  return true;
}

}  // namespace NpLumiraView
