#include "CNpBrowser.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace KestoNpapi {

CNpBrowser* CNpBrowser::s_pCurrent = nullptr;

namespace {

struct CFunctionObject : NPObject {
  std::function<void(const std::vector<std::string>&)> function;
};

NPClass g_functionClass = {
    3,
    [](NPP, NPClass*) -> NPObject* { return new CFunctionObject{}; },
    [](NPObject* p) { delete static_cast<CFunctionObject*>(p); },
    nullptr,
    nullptr,
    nullptr,
    [](NPObject* p, const NPVariant* pArgs, uint32_t dwCount, NPVariant* pResult) {
      std::vector<std::string> vecArgs;
      for (uint32_t i = 0; i < dwCount; ++i) {
        const NPVariant& arg = pArgs[i];
        if (arg.type == NPVariantType_String)
          vecArgs.emplace_back(arg.value.stringValue.UTF8Characters, arg.value.stringValue.UTF8Length);
        else if (arg.type == NPVariantType_Int32)
          vecArgs.push_back(std::to_string(arg.value.intValue));
        else
          vecArgs.emplace_back();
      }
      if (static_cast<CFunctionObject*>(p)->function) static_cast<CFunctionObject*>(p)->function(vecArgs);
      pResult->type = NPVariantType_Void;
      return true;
    },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

CNpBrowser::CNpBrowser() {
  s_pCurrent = this;
  m_stFuncs.size = sizeof(m_stFuncs);
  m_stFuncs.version = 27;
  m_stFuncs.utf8fromidentifier = [](NPIdentifier id) { return strdup(static_cast<const char*>(id)); };
  m_stFuncs.createobject = [](NPP npp, NPClass* pClass) {
    NPObject* pObject = pClass->allocate(npp, pClass);
    pObject->_class = pClass;
    pObject->referenceCount = 1;
    return pObject;
  };
  m_stFuncs.retainobject = [](NPObject* pObject) {
    ++pObject->referenceCount;
    return pObject;
  };
  m_stFuncs.releaseobject = [](NPObject* pObject) {
    if (--pObject->referenceCount == 0) pObject->_class->deallocate(pObject);
  };
  m_stFuncs.invokeDefault = [](NPP, NPObject* pObject, const NPVariant* pArgs, uint32_t dwCount, NPVariant* pResult) {
    return pObject->_class->invokeDefault != nullptr && pObject->_class->invokeDefault(pObject, pArgs, dwCount, pResult);
  };
  m_stFuncs.releasevariantvalue = [](NPVariant* pValue) {
    if (pValue->type == NPVariantType_String) std::free(const_cast<char*>(pValue->value.stringValue.UTF8Characters));
    pValue->type = NPVariantType_Void;
  };
  m_stFuncs.memalloc = [](uint32_t size) { return std::malloc(size); };
  m_stFuncs.memfree = [](void* p) { std::free(p); };
  m_stFuncs.pluginthreadasynccall = [](NPP, void (*fn)(void*), void* pUser) {
    if (s_pCurrent->m_poster)
      s_pCurrent->m_poster(fn, pUser);
    else
      s_pCurrent->m_queue.emplace_back(fn, pUser);
  };
  m_stFuncs.setexception = [](NPObject*, const char* pszMessage) { s_pCurrent->m_strLastException = pszMessage; };
}

CNpBrowser::~CNpBrowser() {
  if (m_hLibrary != nullptr) dlclose(m_hLibrary);
  if (s_pCurrent == this) s_pCurrent = nullptr;
}

bool CNpBrowser::Load(const std::string& strPath, std::string& strError) {
  m_hLibrary = dlopen(strPath.c_str(), RTLD_NOW);
  if (m_hLibrary == nullptr) {
    const char* pszError = dlerror();
    strError = pszError != nullptr ? pszError : "cannot load " + strPath;
    return false;
  }
  auto pfnEntry = reinterpret_cast<NPError (*)(NPPluginFuncs*)>(Symbol("NP_GetEntryPoints"));
  auto pfnInit = reinterpret_cast<NPError (*)(NPNetscapeFuncs*)>(Symbol("NP_Initialize"));
  m_stPlugin.size = sizeof(m_stPlugin);
  if (pfnEntry == nullptr || pfnInit == nullptr || pfnEntry(&m_stPlugin) != 0 || pfnInit(&m_stFuncs) != 0) {
    strError = "the plug-in's entry points refused the tables";
    return false;
  }
  return true;
}

void* CNpBrowser::Symbol(const char* pszName) const { return m_hLibrary != nullptr ? dlsym(m_hLibrary, pszName) : nullptr; }

void CNpBrowser::RunQueue() {
  while (!m_queue.empty()) {
    auto [fn, pUser] = m_queue.front();
    m_queue.pop_front();
    fn(pUser);
  }
}

NPObject* CNpBrowser::Scriptable(NPP npp) {
  NPObject* pObject = nullptr;
  if (m_stPlugin.getvalue == nullptr || m_stPlugin.getvalue(npp, NPPVpluginScriptableNPObject, &pObject) != 0) return nullptr;
  return pObject;
}

bool CNpBrowser::Invoke(NPObject* pObject, const char* pszName, std::vector<NPVariant> vecArgs, NPVariant& result) {
  result.type = NPVariantType_Void;
  return pObject != nullptr &&
         pObject->_class->invoke(pObject, const_cast<char*>(pszName), vecArgs.data(), uint32_t(vecArgs.size()), &result);
}

NPVariant CNpBrowser::Text(const char* pszText) {
  NPVariant value{};
  value.type = NPVariantType_String;
  value.value.stringValue = {pszText, uint32_t(std::strlen(pszText))};
  return value;
}

NPVariant CNpBrowser::Number(int32_t iValue) {
  NPVariant value{};
  value.type = NPVariantType_Int32;
  value.value.intValue = iValue;
  return value;
}

NPObject* CNpBrowser::MakeFunction(NPP npp, std::function<void(const std::vector<std::string>&)> function) {
  auto* pObject = static_cast<CFunctionObject*>(m_stFuncs.createobject(npp, &g_functionClass));
  pObject->function = std::move(function);
  return pObject;
}

}  // namespace KestoNpapi
