// libnpLumiraView.so: the browser plug-in that puts the viewer control LumiraView into a page.
// One plug-in instance per embedded object; each hosts the control in a small host window laid
// into the browser's plug-in window and answers the page's calls through its scriptable object.
// Every call goes to the instance of the object it was made on, never to another page object.

#include <QWidget>
#include <QWindow>

#include <cstring>
#include <map>
#include <memory>

#include "CLumiraViewHost.h"
#include "NpMethodTable.h"
#include "NpTextCodec.h"
#include "NpapiShapes.h"

namespace NpLumiraView {

namespace {

constexpr uint16_t kPluginTableVersion = 27;
constexpr uint16_t kMinPluginTableBytes = 80;
constexpr uint16_t kMinBrowserTableBytes = 224;
constexpr const char* kPluginName = "npLumiraView";
constexpr const char* kPluginDescription = "npLumiraView Plugin";

// Zeroed until NP_Initialize copies the browser's table in. A browser may leave entries null, so
// each function is tested before it is called.
NPNetscapeFuncs g_browser{};

// The -1 values stand until the control reports a state. onViewerState fills the struct by
// position, so the order of the fields must match its list.
struct tagState {
  int32_t playing = -1, recording = -1, soundOn = -1, streamType = -1;
  std::u16string strDeviceId;
  int32_t channel = -1;
};

struct CScriptableObject;

// The host window of one instance: the viewer control covers it.
class CViewCtrl : public QWidget {
 public:
  CViewCtrl() { setObjectName("npLumiraViewHost"); }
  LumiraView::CLumiraViewHost m_control;

 protected:
  void resizeEvent(QResizeEvent* pEvent) override {
    QWidget::resizeEvent(pEvent);
    // The control has no window when its creation failed, and there is then nothing to resize.
    if (m_control.Window() != nullptr) m_control.Window()->setGeometry(rect());
  }
};

// Created in NPP_New, reached through npp->pdata and deleted in NPP_Destroy. It holds one browser
// reference on its scriptable object and one on the page function, both given back on destruction.
struct CPluginInstance {
  NPP npp = nullptr;
  uint64_t qwSerial = 0;
  bool bStarted = false;
  CScriptableObject* pObject = nullptr;
  NPWindow stWindow{};
  std::unique_ptr<CViewCtrl> pHost;
  NPObject* pPageFunction = nullptr;
  int32_t iStateMode = 0;
  tagState stState;
  std::string astrLastTexts[4];  // GetRecFileList, GetRecordPath, GetSnapshotPath, GetDownloadPath
};

// Live instances by serial: a delivery asked for an instance that is gone finds nothing.
std::map<uint64_t, CPluginInstance*> g_instances;
// Serials only count up, so a late delivery cannot reach a newer instance that happens to lie at
// the same address.
uint64_t g_qwNextSerial = 1;
// The instance whose page registered the state function last: the control's state callback is
// one per process.
CPluginInstance* g_pStateInstance = nullptr;

// Keeps the browser's handle rather than the instance pointer. The page may hold this object
// longer than the instance lives, and invoke then finds pdata null.
struct CScriptableObject : NPObject {
  NPP npp;
};

CPluginInstance* instanceOf(NPP npp) { return npp != nullptr ? static_cast<CPluginInstance*>(npp->pdata) : nullptr; }

// The browser allocates the name, so it is copied and handed back to memfree. A null name, as for
// an integer identifier, becomes an empty string, which matches no row of the method table.
std::string identifierName(NPIdentifier name) {
  if (g_browser.utf8fromidentifier == nullptr) return {};
  char* pszName = g_browser.utf8fromidentifier(name);
  if (pszName == nullptr) return {};
  std::string strName = pszName;
  if (g_browser.memfree != nullptr) g_browser.memfree(pszName);
  return strName;
}

void setVoid(NPVariant* pResult) {
  if (pResult != nullptr) pResult->type = NPVariantType_Void;
}

// Needs a non-null result, which invoke makes sure of before it gets here. The block must come
// from the browser's allocator because the browser frees it.
void setString(NPVariant* pResult, const std::string& strText) {
  // The browser owns the block; its length is the bytes before the first zero byte.
  auto* pBlock = static_cast<char*>(g_browser.memalloc != nullptr ? g_browser.memalloc(uint32_t(strText.size() + 1)) : nullptr);
  // When no memory is available the page gets void instead of a string.
  if (pBlock == nullptr) return setVoid(pResult);
  std::memset(pBlock, 0, strText.size() + 1);
  std::memcpy(pBlock, strText.data(), strText.size());
  pResult->type = NPVariantType_String;
  pResult->value.stringValue.UTF8Characters = pBlock;
  pResult->value.stringValue.UTF8Length = uint32_t(std::strlen(pBlock));
}

// Runs when the browser works off its queue and reads the state as it is then. If two changes are
// queued before the first delivery, the page function gets the later values twice.
void deliverState(void* pToken) {
  auto it = g_instances.find(uint64_t(reinterpret_cast<uintptr_t>(pToken)));
  if (it == g_instances.end()) return;
  CPluginInstance& instance = *it->second;
  if (instance.pPageFunction == nullptr || g_browser.invokeDefault == nullptr) return;
  // This string must outlive the call below, since the fifth argument points into it.
  std::string strDeviceId = Utf16ToUtf8(instance.stState.strDeviceId);
  NPVariant aArgs[6] = {};
  const int32_t aiValues[4] = {instance.stState.playing, instance.stState.recording, instance.stState.soundOn,
                               instance.stState.streamType};
  for (int i = 0; i < 4; ++i) {
    aArgs[i].type = NPVariantType_Int32;
    aArgs[i].value.intValue = aiValues[i];
  }
  aArgs[4].type = NPVariantType_String;
  aArgs[4].value.stringValue = {strDeviceId.c_str(), uint32_t(strDeviceId.size())};
  aArgs[5].type = NPVariantType_Int32;
  aArgs[5].value.intValue = instance.stState.channel;
  NPVariant result{};
  result.type = NPVariantType_Void;
  // The result belongs to the plug-in after a successful call, so it is released even though it is
  // not used.
  if (g_browser.invokeDefault(instance.npp, instance.pPageFunction, aArgs, 6, &result) && g_browser.releasevariantvalue)
    g_browser.releasevariantvalue(&result);
}

// The control's native state callback, on the plug-in thread.
void onViewerState(int32_t playing, int32_t recording, int32_t soundOn, int32_t streamType, const char16_t* pszDeviceId,
                   int32_t channel) {
  CPluginInstance* pInstance = g_pStateInstance;
  if (pInstance == nullptr) return;
  // The device id is copied because delivery happens after this callback has returned; a null id
  // becomes an empty text.
  pInstance->stState = {playing, recording, soundOn, streamType, pszDeviceId != nullptr ? pszDeviceId : u"", channel};
  // The page is called later from the browser's queue, not from inside the control's callback. The
  // token is the serial, so an instance destroyed in the meantime is noticed.
  if (g_browser.pluginthreadasynccall != nullptr)
    g_browser.pluginthreadasynccall(pInstance->npp, &deliverState, reinterpret_cast<void*>(uintptr_t(pInstance->qwSerial)));
}

// Results of a call while the control has no window.
void fallbackResult(const tagNpMethod& method, NPVariant* pResult) {
  // These names answer -1 and other int32 rows 0, so StartVideo gives -1 but OpenDevice 0. Doubles
  // give 0.0, strings an empty text, and rows without a result keep the void that invoke has set.
  static const char* const kMinusOne[] = {"StartVideo", "StartSound", "StartInterPhone", "Snapshot", "StartRecord",
                                          "GetCurWndIndex", "GetPlayWndModel", "SetDeviceConfig", "GetDeviceState",
                                          "SetStateCallBack", "StopDownloadRecFile"};
  for (const char* pszName : kMinusOne) {
    if (std::strcmp(pszName, method.pszName) == 0) {
      pResult->type = NPVariantType_Int32;
      pResult->value.intValue = -1;
      return;
    }
  }
  if (method.eResult == eResultKind::eString) return setString(pResult, "");
  if (method.eResult == eResultKind::eInt32) {
    pResult->type = NPVariantType_Int32;
    pResult->value.intValue = 0;
  } else if (method.eResult == eResultKind::eDouble) {
    pResult->type = NPVariantType_Double;
    pResult->value.doubleValue = 0.0;
  }
}

// Answers in stages. A missing instance or result pointer fails the call, and a missing host
// window or row succeeds with void. A control without a window gives the fallback result, and only
// after that are the arguments converted and dispatched.
bool invoke(NPObject* pObject, NPIdentifier name, const NPVariant* pArgs, uint32_t dwCount, NPVariant* pResult) {
  // Set first, so that the early successful returns below hand back a defined value.
  setVoid(pResult);
  std::string strName = identifierName(name);
  CPluginInstance* pInstance = instanceOf(static_cast<CScriptableObject*>(pObject)->npp);
  if (pInstance == nullptr || pResult == nullptr) return false;
  if (!pInstance->pHost) return true;
  const tagNpMethod* pMethod = FindMethod(strName, dwCount);
  // A known name with the wrong number of arguments ends here too: SetPtzSpeed without an argument
  // returns void and raises no exception.
  if (pMethod == nullptr) return true;
  if (pInstance->pHost->m_control.Window() == nullptr) {
    fallbackResult(*pMethod, pResult);
    return true;
  }
  std::vector<Component::CVariant> vecArgs;
  std::string strError;
  if (!ConvertArguments(*pMethod, pArgs, dwCount, vecArgs, strError)) {
    if (g_browser.setexception != nullptr) g_browser.setexception(pObject, strError.c_str());
    return false;
  }
  // Id 50 is SetStateCallBack. The conversion above has established that there are two arguments
  // and that the second is an object or null, so both can be indexed.
  if (pMethod->nDispatchId == 50) {
    // The page's function is kept here; the control gets the native callback by a C++ call and
    // through dispatch only the mode with the value 0.
    pInstance->iStateMode = vecArgs[0].GetInt32();
    NPObject* pFunction = pArgs[1].type == NPVariantType_Object ? pArgs[1].value.objectValue : nullptr;
    // The new function is retained before the old one is released. If the page registers the same
    // function again, the reverse order could drop its last reference in between.
    if (pFunction != nullptr && g_browser.retainobject != nullptr) g_browser.retainobject(pFunction);
    if (pInstance->pPageFunction != nullptr && g_browser.releaseobject != nullptr)
      g_browser.releaseobject(pInstance->pPageFunction);
    pInstance->pPageFunction = pFunction;
    // This instance becomes the target even when the page passed null; deliverState then finds no
    // function and returns.
    g_pStateInstance = pInstance;
    pInstance->pHost->m_control.SetNativeStateCallback(&onViewerState);
    // 0 removes a script function, so the native callback is the one the control calls.
    Component::CVariant result = pInstance->pHost->m_control.Call(50, {vecArgs[0], Component::CVariant(int32_t(0))});
    pResult->type = NPVariantType_Int32;
    pResult->value.intValue = result.Kind() == Component::eVariantKind::eInt32 ? result.GetInt32() : -1;
    return true;
  }
  Component::CVariant result = pInstance->pHost->m_control.Call(pMethod->nDispatchId, vecArgs);
  // The table's result kind, not the control's answer, decides the type the page sees. An answer
  // of another kind turns into -1, -1.0 or an empty text, and a row without a result stays void.
  switch (pMethod->eResult) {
    case eResultKind::eNone: break;
    case eResultKind::eInt32:
      pResult->type = NPVariantType_Int32;
      pResult->value.intValue = result.Kind() == Component::eVariantKind::eInt32 ? result.GetInt32() : -1;
      break;
    case eResultKind::eDouble:
      pResult->type = NPVariantType_Double;
      pResult->value.doubleValue = result.Kind() == Component::eVariantKind::eFloat ? double(result.GetFloat()) : -1.0;
      break;
    case eResultKind::eString: {
      std::string strText = result.Kind() == Component::eVariantKind::eText ? result.GetText() : std::string();
      // The control's texts are UTF-8 already; the round trip keeps only well-formed text.
      std::u16string strWide;
      std::string strIgnored;
      // The decoder leaves the good prefix behind on failure, so clearing it makes a malformed
      // text empty as a whole instead of cut short.
      if (!Utf8ToUtf16(strText.data(), uint32_t(strText.size()), strWide, strIgnored)) strWide.clear();
      strText = Utf16ToUtf8(strWide);
      // Matches the slot order of astrLastTexts: 36 goes to slot 0, 40 to 1, 39 to 2 and 41 to 3.
      // GetDeviceConfig, id 46, also returns a string but has no slot.
      const int iSlot = pMethod->nDispatchId == 36 ? 0 : pMethod->nDispatchId == 40 ? 1 : pMethod->nDispatchId == 39 ? 2
                                                     : pMethod->nDispatchId == 41 ? 3 : -1;
      if (iSlot >= 0) pInstance->astrLastTexts[iSlot] = strText;
      setString(pResult, strText);
      break;
    }
  }
  return true;
}

// The browser calls this from createobject and fills in the class and reference count itself.
// deallocate runs when the last reference is gone, so its delete must stay paired with this new.
NPObject* allocate(NPP npp, NPClass*) {
  auto* pObject = new CScriptableObject{};
  pObject->npp = npp;
  return pObject;
}
void deallocate(NPObject* pObject) { delete static_cast<CScriptableObject*>(pObject); }
void invalidate(NPObject*) {}
bool hasMethod(NPObject*, NPIdentifier name) { return HasMethod(identifierName(name)); }
// The object offers methods only; these hooks refuse properties, default calls, enumeration and
// construction.
bool falseDefault(NPObject*, const NPVariant*, uint32_t, NPVariant*) { return false; }
bool falseName(NPObject*, NPIdentifier) { return false; }
bool falseGet(NPObject*, NPIdentifier, NPVariant*) { return false; }
bool falseSet(NPObject*, NPIdentifier, const NPVariant*) { return false; }
bool falseEnumerate(NPObject*, NPIdentifier**, uint32_t*) { return false; }

// The entries are positional. falseName serves as both the has-property and remove-property hook
// and falseDefault as both the default-call and construct hook, since the signatures agree.
NPClass g_objectClass = {3, &allocate, &deallocate, &invalidate, &hasMethod, &invoke, &falseDefault, &falseName,
                         &falseGet, &falseSet, &falseName, &falseEnumerate, &falseDefault};

// Does nothing unless the instance is started, so a repeated call is harmless. The state target is
// cleared first, so a callback made while the control shuts down finds no instance, and the
// control goes before the host window that contains it.
void stopInstance(CPluginInstance& instance) {
  if (!instance.bStarted) return;
  instance.bStarted = false;
  if (g_pStateInstance == &instance) g_pStateInstance = nullptr;
  if (instance.pHost) {
    instance.pHost->m_control.Destroy();
    instance.pHost.reset();
  }
}

// Fails only for a null window id. If the control cannot be created, the error is printed and the
// instance still starts; while the control has no window, invoke answers with the fallback
// results.
bool startInstance(CPluginInstance& instance, NPWindow* pWindow) {
  instance.stWindow = *pWindow;
  if (pWindow->window == nullptr) return false;
  instance.bStarted = true;
  instance.pHost = std::make_unique<CViewCtrl>();
  std::string strError;
  if (!instance.pHost->m_control.Create(instance.pHost.get(), strError))
    std::fprintf(stderr, "npLumiraView: the viewer control: %s\n", strError.c_str());
  // The host window goes into the browser's window (an X11 window id) at the size it has now.
  if (QWindow* pForeign = QWindow::fromWinId(WId(reinterpret_cast<uintptr_t>(pWindow->window)))) {
    // Asking for the id forces a native window into being; without it windowHandle could be null
    // on the next line.
    instance.pHost->winId();
    instance.pHost->windowHandle()->setParent(pForeign);
  }
  instance.pHost->setGeometry(0, 0, int(pWindow->width), int(pWindow->height));
  instance.pHost->show();
  return true;
}

}  // namespace

}  // namespace NpLumiraView

using namespace NpLumiraView;

#define NP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

NPError NPP_New(NPMIMEType, NPP instance, uint16_t, int16_t, char*[], char*[], NPSavedData*) {
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  auto* pInstance = new CPluginInstance;
  pInstance->npp = instance;
  NPObject* pObject = g_browser.createobject != nullptr ? g_browser.createobject(instance, &g_objectClass) : nullptr;
  // On failure pdata is not set and the instance is not registered, so nothing refers to the
  // deleted memory.
  if (pObject == nullptr) {
    delete pInstance;
    return NPERR_OUT_OF_MEMORY_ERROR;
  }
  // The created object comes with one reference: the instance's, released when it is destroyed.
  pInstance->pObject = static_cast<CScriptableObject*>(pObject);
  pInstance->qwSerial = g_qwNextSerial++;
  g_instances[pInstance->qwSerial] = pInstance;
  instance->pdata = pInstance;
  return NPERR_NO_ERROR;
}

// The order matters: the control stops first, then the map entry goes so that queued deliveries
// find nothing, and then the references are released. pdata is cleared last, so a scriptable
// object the page still holds no longer finds the instance.
NPError NPP_Destroy(NPP instance, NPSavedData**) {
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  CPluginInstance* pInstance = instanceOf(instance);
  if (pInstance != nullptr) {
    stopInstance(*pInstance);
    g_instances.erase(pInstance->qwSerial);
    if (pInstance->pPageFunction != nullptr && g_browser.releaseobject) g_browser.releaseobject(pInstance->pPageFunction);
    if (pInstance->pObject != nullptr && g_browser.releaseobject) g_browser.releaseobject(pInstance->pObject);
    delete pInstance;
    instance->pdata = nullptr;
  }
  return NPERR_NO_ERROR;
}

NPError NPP_SetWindow(NPP instance, NPWindow* pWindow) {
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  CPluginInstance* pInstance = instanceOf(instance);
  if (pWindow == nullptr || pInstance == nullptr) return NPERR_GENERIC_ERROR;
  // The first call with a real window id starts the instance. A null id before that is accepted
  // and leaves it waiting for a later call.
  if (!pInstance->bStarted && pWindow->window != nullptr && !startInstance(*pInstance, pWindow)) {
    NPP_Destroy(instance, nullptr);
    return NPERR_MODULE_LOAD_FAILED_ERROR;
  }
  return NPERR_NO_ERROR;
}

NPError NPP_GetValue(NPP instance, NPPVariable variable, void* pValue) {
  if (instance == nullptr) return NPERR_INVALID_INSTANCE_ERROR;
  CPluginInstance* pInstance = instanceOf(instance);
  if (pInstance == nullptr || pValue == nullptr) return NPERR_GENERIC_ERROR;
  switch (variable) {
    case NPPVpluginNameString: *static_cast<const char**>(pValue) = kPluginName; return NPERR_NO_ERROR;
    case NPPVpluginDescriptionString: *static_cast<const char**>(pValue) = kPluginDescription; return NPERR_NO_ERROR;
    case NPPVpluginScriptableNPObject:
      if (pInstance->pObject == nullptr && g_browser.createobject != nullptr)
        pInstance->pObject = static_cast<CScriptableObject*>(g_browser.createobject(instance, &g_objectClass));
      if (pInstance->pObject == nullptr) return NPERR_GENERIC_ERROR;
      // The caller receives a reference of its own to release, and the instance keeps the one it
      // had.
      if (g_browser.retainobject != nullptr) g_browser.retainobject(pInstance->pObject);
      *static_cast<NPObject**>(pValue) = pInstance->pObject;
      return NPERR_NO_ERROR;
    default: return NPERR_GENERIC_ERROR;
  }
}

NPError NPP_SetValue(NPP instance, NPNVariable, void*) { return instance != nullptr ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR; }
// Streams are accepted and their data dropped: NPP_WriteReady offers 0x0FFFFFFF bytes of room and
// NPP_Write reports the full length as consumed, so the browser sees no stalled stream.
NPError NPP_NewStream(NPP instance, NPMIMEType, NPStream*, NPBool, uint16_t*) {
  return instance != nullptr ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR;
}
NPError NPP_DestroyStream(NPP instance, NPStream*, NPError) {
  return instance != nullptr ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR;
}
int32_t NPP_WriteReady(NPP instance, NPStream*) { return instance != nullptr ? 0x0FFFFFFF : NPERR_INVALID_INSTANCE_ERROR; }
int32_t NPP_Write(NPP instance, NPStream*, int32_t, int32_t len, void*) {
  return instance != nullptr ? len : NPERR_INVALID_INSTANCE_ERROR;
}
void NPP_StreamAsFile(NPP, NPStream*, const char*) {}
void NPP_Print(NPP, void*) {}
int16_t NPP_HandleEvent(NPP, void*) { return 0; }
void NPP_URLNotify(NPP, const char*, NPError, void*) {}

}  // namespace

/// Fills the plug-in's function table: 3 for a missing table or one below 80 bytes, else 0.
NP_EXPORT NPError NP_GetEntryPoints(NPPluginFuncs* pFuncs) {
  // The size is read from the browser's table, so the browser must have set it before the call.
  // Testing it first means that a table refused here is left unwritten.
  if (pFuncs == nullptr || pFuncs->size < kMinPluginTableBytes) return NPERR_INVALID_FUNCTABLE_ERROR;
  pFuncs->version = kPluginTableVersion;
  pFuncs->newp = &NPP_New;
  pFuncs->destroy = &NPP_Destroy;
  pFuncs->setwindow = &NPP_SetWindow;
  pFuncs->newstream = &NPP_NewStream;
  pFuncs->destroystream = &NPP_DestroyStream;
  pFuncs->asfile = &NPP_StreamAsFile;
  pFuncs->writeready = &NPP_WriteReady;
  pFuncs->write = &NPP_Write;
  pFuncs->print = &NPP_Print;
  pFuncs->event = &NPP_HandleEvent;
  pFuncs->urlnotify = &NPP_URLNotify;
  pFuncs->javaClass = nullptr;
  pFuncs->getvalue = &NPP_GetValue;
  pFuncs->setvalue = &NPP_SetValue;
  return NPERR_NO_ERROR;
}

/// Takes the browser's table: 3 when missing or below 224 bytes, 8 for a major version not 0.
NP_EXPORT NPError NP_Initialize(NPNetscapeFuncs* pFuncs) {
  if (pFuncs == nullptr) return NPERR_INVALID_FUNCTABLE_ERROR;
  // The high byte is the major version: 27 is 0x001B and gives 0, while 0x0100 gives 1 and is
  // refused. This test precedes the size test, so a table that fails both reports the version.
  if ((pFuncs->version >> 8) != 0) return NPERR_INCOMPATIBLE_VERSION_ERROR;
  if (pFuncs->size < kMinBrowserTableBytes) return NPERR_INVALID_FUNCTABLE_ERROR;
  // Copied by value, so the plug-in does not depend on the browser keeping its table alive.
  g_browser = *pFuncs;
  return NPERR_NO_ERROR;
}

// Nothing is freed here, because each instance is cleaned up by its own NPP_Destroy.
NP_EXPORT NPError NP_Shutdown() { return NPERR_NO_ERROR; }

/// The MIME type the plug-in serves, for browsers that ask the library itself.
NP_EXPORT const char* NP_GetMIMEDescription() { return "application/npLumiraView::npLumiraView Plugin"; }
