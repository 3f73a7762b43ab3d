#pragma once

// One protocol library, loaded by name from the program folder: "KestoClientUnit" is
// <program folder>/libKestoClientUnit.so. The library is never unloaded: its threads may still
// run code of it while the process ends.

#include <cstdint>

namespace Adapter_System {

class CModule {
 public:
  CModule() = default;
  CModule(const CModule&) = delete;
  CModule& operator=(const CModule&) = delete;

  // 0 loaded; 1 for a null or unusable name or when the file cannot be loaded (logged).
  int Open(const char* pszLibraryName);

  // Binds the entry to the exported function of that name: 0 bound; 1 when no library is loaded,
  // the name is null, or the library does not export it (a line with the name is logged). The entry
  // is left unchanged on failure.
  template <typename TFunction>
  int Export(const char* pszFunctionName, TFunction& pfnEntry) {
    void* pAddress = nullptr;
    int nResult = Lookup(pszFunctionName, pAddress);
    if (nResult == 0) pfnEntry = reinterpret_cast<TFunction>(pAddress);
    return nResult;
  }

  bool IsOpen() const { return m_hModule != nullptr; }

 private:
  int Lookup(const char* pszFunctionName, void*& pAddress);

  void* m_hModule = nullptr;
};

}  // namespace Adapter_System
