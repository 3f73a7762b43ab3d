#include "CBoundProtocolSet.h"

#include "AdapterLog.h"

namespace Adapter_ProtocolSet {

std::string CBoundProtocolSet::ExportName(const char* pszOperation) const {
  return std::string(m_pszPrefix) + pszOperation;
}

template <typename TFunction>
void CBoundProtocolSet::Bind(const char* pszOperation, TFunction& pfnEntry) {
  std::string strName = ExportName(pszOperation);
  if (strName.empty()) return;
  // A failed binding leaves the entry null and does not stop the others.
  m_module.Export(strName.c_str(), pfnEntry);
}

int CBoundProtocolSet::Intialize(const char* pszLibraryName) {
  if (pszLibraryName == nullptr) {
    ADAPTER_LOG_FAILED();
    return 4;
  }
#define ADAPTER_CLEAR_ENTRY(name, parameters, arguments, twin) m_pfn##name = nullptr;
  ADAPTER_PROTOCOL_OPERATIONS(ADAPTER_CLEAR_ENTRY)
#undef ADAPTER_CLEAR_ENTRY
  if (m_module.Open(pszLibraryName) != 0) return 0;
  OnOpened();
  // The list begins with Start and Stop, so they are bound first.
#define ADAPTER_BIND_ENTRY(name, parameters, arguments, twin) Bind(#name, m_pfn##name);
  ADAPTER_PROTOCOL_OPERATIONS(ADAPTER_BIND_ENTRY)
#undef ADAPTER_BIND_ENTRY
  return 0;
}

}  // namespace Adapter_ProtocolSet
