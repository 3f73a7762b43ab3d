#pragma once

// A program folder made for one test: a fresh folder under /tmp holding links to the chosen
// fake (or real) libraries under the names the adapter loads, made the adapter's program folder
// while it lives.

#include <string>
#include <utility>
#include <vector>

class CFakeFolder {
 public:
  // Each pair: the file name the adapter loads ("libTessarin.so") and the library it links to.
  explicit CFakeFolder(const std::vector<std::pair<std::string, std::string>>& links);
  ~CFakeFolder();
  CFakeFolder(const CFakeFolder&) = delete;
  CFakeFolder& operator=(const CFakeFolder&) = delete;

  const std::string& Path() const { return m_strPath; }

  // The folder of this test program, and the folder the build puts the fakes in.
  static std::string ProgramFolder();
  static std::string FakesFolder();

 private:
  std::string m_strPath;
  std::vector<std::string> m_links;
};
