#pragma once

// The symbols a shared library exports: defined in its dynamic symbol table, global or weak, and
// of default or protected visibility, so that another module can bind to them. The table also
// lists the linker's hidden bounds of instrumented sections (__start___sancov_cntrs and the like,
// in the fuzzing build), which no module can bind to and which are therefore no export.
//   EXPECT_EQ((std::set<std::string>{"Foo_Open", "Foo_Close"}), KestoTest::ExportedSymbols(path));
// With bDemangle, C++ names read as in the source ("IFoo::Create(int)"); with bStrongOnly, weak
// symbols are left out (the template instances of the standard library that every module using
// them carries, which the dynamic linker binds to one copy).

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace KestoTest {

inline std::set<std::string> ExportedSymbols(const std::string& strLibrary, bool bDemangle = false,
                                             bool bStrongOnly = false) {
  std::set<std::string> setNames;
  const std::string strCommand = "/usr/bin/readelf --dyn-syms -W '" + strLibrary + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pPipe(popen(strCommand.c_str(), "r"), &pclose);
  if (pPipe == nullptr) return setNames;
  char acLine[2048];
  while (std::fgets(acLine, sizeof acLine, pPipe.get()) != nullptr) {
    // "   12: 0000000000001130    42 FUNC    GLOBAL DEFAULT   14 Foo_Open"
    std::istringstream line(acLine);
    std::string strNumber, strValue, strSize, strType, strBind, strVisibility, strSection, strName;
    if (!(line >> strNumber >> strValue >> strSize >> strType >> strBind >> strVisibility >>
          strSection >> strName) ||
        strNumber.empty() || strNumber.back() != ':') {
      continue;
    }
    if (strSection == "UND" || (strBind != "GLOBAL" && (strBind != "WEAK" || bStrongOnly))) continue;
    if (strVisibility != "DEFAULT" && strVisibility != "PROTECTED") continue;
    // Versioned names read "name@VERSION" or "name@@VERSION".
    strName = strName.substr(0, strName.find('@'));
    if (bDemangle) {
      int nStatus = 0;
      std::unique_ptr<char, void (*)(void*)> pDemangled(
          abi::__cxa_demangle(strName.c_str(), nullptr, nullptr, &nStatus), &std::free);
      if (nStatus == 0 && pDemangled != nullptr) strName = pDemangled.get();
    }
    setNames.insert(strName);
  }
  return setNames;
}

}  // namespace KestoTest
