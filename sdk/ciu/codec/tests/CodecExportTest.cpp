// The codec library exports nothing: a shared library built from the whole archive shows only its
// own function.

#include <gtest/gtest.h>
#include <linux/limits.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "KestoExportedSymbols.h"

namespace {

std::string ProgramFolder() {
  char acPath[PATH_MAX] = {};
  ssize_t length = readlink("/proc/self/exe", acPath, sizeof acPath - 1);
  std::string path(acPath, length > 0 ? static_cast<std::size_t>(length) : 0);
  return path.substr(0, path.rfind('/'));
}

TEST(CodecExportTest, ALibraryCarryingTheCodecExportsNoneOfIt) {
  std::string library = ProgramFolder() + "/libKestoMediaCodecExportProbe.so";
  std::set<std::string> exported = KestoTest::ExportedSymbols(library);
  EXPECT_EQ(exported, std::set<std::string>{"KestoMediaCodecProbe"}) << library;
}

}  // namespace
