#pragma once

// The symbols a shared library exports: defined in its dynamic symbol table, global or weak, and
// of default or protected visibility, so that another module can bind to them. The table also
// lists the linker's hidden bounds of instrumented sections (__start___sancov_cntrs and the like,
// in the fuzzing build), which no module can bind to and which are therefore no export.
//   EXPECT_EQ((std::set<std::string>{"Foo_Open", "Foo_Close"}), KestoTest::ExportedSymbols(path));

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace KestoTest {

inline std::set<std::string> ExportedSymbols(const std::string& strLibrary) {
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
    if (strSection == "UND" || (strBind != "GLOBAL" && strBind != "WEAK")) continue;
    if (strVisibility != "DEFAULT" && strVisibility != "PROTECTED") continue;
    // Versioned names read "name@VERSION" or "name@@VERSION".
    setNames.insert(strName.substr(0, strName.find('@')));
  }
  return setNames;
}

}  // namespace KestoTest
