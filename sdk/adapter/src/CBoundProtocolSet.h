#pragma once

// A protocol set whose library exports the common client API under a prefix: every operation has
// one entry, bound by name when the set is initialised, and answers the bound function's result
// unchanged, or 1 when the library lacks the function. The private protocol and ONVIF sets are
// this with their own names and exceptions.

#include <string>

#include "CClientProtocolBase.h"
#include "CModule.h"

namespace Adapter_ProtocolSet {

class CBoundProtocolSet : public CClientProtocolBase {
 public:
  // Loads the library and binds every entry, Start and Stop first. A library that cannot be
  // loaded leaves every entry null; a missing function leaves its own entry null. 0, or 4 for a
  // null name.
  int Intialize(const char* pszLibraryName);

  bool IsLibraryLoaded() const override { return m_module.IsOpen(); }

#define ADAPTER_FORWARD_OPERATION(name, parameters, arguments, twin)             \
  int32_t name parameters override {                                             \
    return m_pfn##name == nullptr ? kResultNotAvailable : m_pfn##name arguments; \
  }
  ADAPTER_PROTOCOL_OPERATIONS(ADAPTER_FORWARD_OPERATION)
#undef ADAPTER_FORWARD_OPERATION

 protected:
  explicit CBoundProtocolSet(const char* pszPrefix) : m_pszPrefix(pszPrefix) {}

  // The export an operation is bound to: the prefix and the operation's name unless a set says
  // otherwise; empty for an operation that has no entry.
  virtual std::string ExportName(const char* pszOperation) const;
  // Called once the library is loaded, before the entries are bound.
  virtual void OnOpened() {}

#define ADAPTER_DECLARE_ENTRY(name, parameters, arguments, twin) \
  name##Function m_pfn##name = nullptr;
  ADAPTER_PROTOCOL_OPERATIONS(ADAPTER_DECLARE_ENTRY)
#undef ADAPTER_DECLARE_ENTRY

 private:
  template <typename TFunction>
  void Bind(const char* pszOperation, TFunction& pfnEntry);

  const char* m_pszPrefix;
  Adapter_System::CModule m_module;
};

}  // namespace Adapter_ProtocolSet
