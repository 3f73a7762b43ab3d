#pragma once

// The PTZ protocol dialog's model: the installed and the installable protocols of block 113
// (the device's own ones and those added as library files), the library files of a local folder,
// and the install and uninstall by block 114 or by transfers of the library.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ClientConfigTypes.h"
#include "ICiu.h"

namespace NvrConfig {

// The item data of a library file of the local folder (entries are 0..511).
constexpr uint32_t kLocalLibrary = 1025;
// The most protocols added as libraries that a device takes.
constexpr int32_t kMaxAddedProtocols = 256;

struct tagProtocolItem {
  std::string strName;
  uint32_t dwData = 0;  // the entry, or kLocalLibrary
  bool operator==(const tagProtocolItem&) const = default;
};

// The library base names of a folder: files "lib*.so" that are not empty ("libabc.so" gives
// "libabc"), ascending, each once. The "lib" and "so" tests match exactly.
std::set<std::string> ScanProtocolFolder(const std::string& strFolder);

// A library file name for a protocol name: "<name>.so", with "lib" put in front when missing.
// Empty when the name could leave the folder or is not a plain name (a '/', "..", control
// characters, nothing), or when the path would not fit LocalPath.
std::string ProtocolLibraryName(const std::string& strProtocol);

class CPtzProtocols {
 public:
  // The lists from copy A of block 113.
  CPtzProtocols();
  // The lists from another working copy of the table (the camera dialog's), which the switches
  // and the refresh then update.
  explicit CPtzProtocols(PTZProCfgStruct& stWorking);
  const std::vector<tagProtocolItem>& Installed() const { return m_vecInstalled; }
  const std::vector<tagProtocolItem>& Available() const { return m_vecAvailable; }
  // The folder's libraries join the available list, except names an item already holds (an
  // item's whole name, compared without regard to ASCII case) and the one left out.
  void SetFolder(const std::string& strFolder, const std::string& strLeftOut = {});
  const std::string& Folder() const { return m_strFolder; }
  int32_t AddedProtocols() const;

  // Block 114 with entry i switched on or off, only that entry carried. False when the device
  // refused; copy A then keeps its list. On success copy A holds what went out, every entry
  // carried, and the item moves to the other list.
  bool SwitchEntry(NCL::ICiu& ciu, int32_t hUser, uint32_t dwEntry, bool bInstall);
  // Block 113 read again into copy A and the lists rebuilt; false (nothing changed) on failure.
  bool Refresh(NCL::ICiu& ciu, int32_t hUser);
  // Whether an entry is one of the device's own protocols.
  bool IsSystem(uint32_t dwEntry) const;
  // The download path of an added protocol's library in the folder: empty when there is no
  // folder, the name is not safe, or a file of that name is there already (it is never
  // overwritten).
  std::string DownloadPath(const std::string& strProtocol, std::string* pstrLibrary) const;
  // The upload path of a folder library.
  std::string UploadPath(const std::string& strLibraryBase, std::string* pstrLibrary) const;

 private:
  void Fill();
  PTZProCfgStruct& Working() const { return m_stWorking; }
  PTZProCfgStruct& m_stWorking;
  std::vector<tagProtocolItem> m_vecInstalled, m_vecAvailable;
  std::string m_strFolder;
};

}  // namespace NvrConfig
