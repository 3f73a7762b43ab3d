#pragma once

// A fresh folder under the system's temporary folder for one test, removed with everything in it
// at the end.

#include <string>

namespace PlatformTest {

class CTempFolder {
 public:
  CTempFolder();
  ~CTempFolder();
  CTempFolder(const CTempFolder&) = delete;
  CTempFolder& operator=(const CTempFolder&) = delete;
  const std::string& Path() const { return m_strPath; }
  std::string Sub(const std::string& strName) const { return m_strPath + "/" + strName; }

 private:
  std::string m_strPath;
};

// Writes a file whole; false on failure.
bool WriteFile(const std::string& strPath, const std::string& strContent);
// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& strPath);
bool Exists(const std::string& strPath);

// Points this process's XDG config, data and cache folders (the key store, pictures, temp files)
// at one fresh folder, made at the first call and kept until the process ends. Call it before
// anything reads those folders.
void UseTempUserFolders();

}  // namespace PlatformTest
