// The codec library exports nothing: a shared library built from the whole archive shows only its
// own function, and carries the codec's data section with its identification text.

#include <elf.h>
#include <gtest/gtest.h>
#include <linux/limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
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

// The bytes of the named section of an ELF64 file; empty when the file or the section is missing.
std::string SectionBytes(const std::string& strPath, const std::string& strSection) {
  std::ifstream file(strPath, std::ios::binary);
  std::string strFile((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (strFile.size() < sizeof(Elf64_Ehdr)) return {};
  Elf64_Ehdr header;
  std::memcpy(&header, strFile.data(), sizeof header);
  auto sectionAt = [&](std::size_t index, Elf64_Shdr& section) {
    const uint64_t qwOffset = header.e_shoff + index * uint64_t(header.e_shentsize);
    if (header.e_shentsize < sizeof section || qwOffset + sizeof section > strFile.size()) return false;
    std::memcpy(&section, strFile.data() + qwOffset, sizeof section);
    return true;
  };
  Elf64_Shdr names;
  if (!sectionAt(header.e_shstrndx, names)) return {};
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section;
    if (!sectionAt(i, section) || names.sh_offset + section.sh_name >= strFile.size()) continue;
    if (strFile.c_str() + names.sh_offset + section.sh_name != strSection) continue;
    if (section.sh_offset + section.sh_size > strFile.size()) return {};
    return strFile.substr(section.sh_offset, section.sh_size);
  }
  return {};
}

// The constant data section of a library that carries the codec ends with the library's
// identification text and its terminating zero.
TEST(CodecExportTest, TheDataSectionEndsWithTheIdentificationText) {
  const std::string strLibrary = ProgramFolder() + "/libKestoMediaCodecExportProbe.so";
  const std::string strBytes = SectionBytes(strLibrary, "MY_DATA");
  const std::string strText("KESTO-VIA-MPEG4-VIDEO-AUDIO-COMPRESSION-2002-12-RA", 51);
  ASSERT_GE(strBytes.size(), strText.size()) << "no MY_DATA section in " << strLibrary;
  EXPECT_EQ(strBytes.substr(strBytes.size() - strText.size()), strText);
}

}  // namespace
