#pragma once

// Scopewell's list of P2P devices and its file NetworkConfig/NetworkDeviceInfo.xml: the rows of
// the device list page with their checks and numbering, and the file read and written whole.
// Passwords are sealed at rest (CSecretBox); a password stored as typed is read as it is and the
// file is written again sealed as it is read; one sealed under another key is kept as stored. The
// file is the user's alone (mode 0600). No Qt.

#include <cstdint>
#include <string>
#include <vector>

namespace KestoPlatform {
class CSecretBox;
}

namespace Scopewell {

struct tagDeviceRow {
  std::string strCloudId;
  std::string strName;
  std::string strChannels;  // the channel-count text ("1", "4", "8", "16", "32"; any text read)
  std::string strUser;
  std::string strPassword;  // plain, in memory only
  // The stored password is sealed under another key (a file copied from another account):
  // strPassword holds it as stored and a save writes it back unchanged.
  bool bPasswordKeptAsStored = false;
  friend bool operator==(const tagDeviceRow&, const tagDeviceRow&) = default;
};

class CScopewellDeviceList {
 public:
  static constexpr const char* kChannelChoices[] = {"1", "4", "8", "16", "32"};

  // <data root>/NetworkConfig/NetworkDeviceInfo.xml.
  static std::string DefaultPath();

  // The rows of the file; empty for a missing or unreadable file or one without DeviceInfo. A
  // password found in clear makes it write the file again at once, sealed.
  static std::vector<tagDeviceRow> Read(const std::string& strPath, KestoPlatform::CSecretBox& secrets);
  // Writes the rows whole; false when the file cannot be written or a password cannot be sealed.
  static bool Write(const std::string& strPath, const std::vector<tagDeviceRow>& vecRows,
                    KestoPlatform::CSecretBox& secrets);

  void Load(const std::string& strPath, KestoPlatform::CSecretBox& secrets) { m_vecRows = Read(strPath, secrets); }
  bool Save(const std::string& strPath, KestoPlatform::CSecretBox& secrets) const {
    return Write(strPath, m_vecRows, secrets);
  }

  // The language id of the first failed check (cloud id, name, user name, in this order), or
  // empty when the row may be taken.
  static std::string CheckRow(const tagDeviceRow& stRow);
  // Empty on success, else the message id; nothing changes then.
  std::string Add(const tagDeviceRow& stRow);
  // Nothing happens for a row index out of range (no selection).
  std::string Modify(int32_t iRow, const tagDeviceRow& stRow);
  void Remove(int32_t iRow);

  const std::vector<tagDeviceRow>& Rows() const { return m_vecRows; }
  // The number shown in the first column: the row's position + 1.
  static std::string RowNumber(int32_t iRow) { return std::to_string(iRow + 1); }

 private:
  std::vector<tagDeviceRow> m_vecRows;
};

}  // namespace Scopewell
