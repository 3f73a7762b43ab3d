#include "CScopewellDeviceList.h"

#include <sys/stat.h>
#include <tinyxml.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CProgramFolder.h"
#include "CSecretBox.h"
#include "CXmlFile.h"

namespace Scopewell {

std::string CScopewellDeviceList::DefaultPath() {
  return KestoPlatform::CProgramFolder::DataRoot() + "/NetworkConfig/NetworkDeviceInfo.xml";
}

std::vector<tagDeviceRow> CScopewellDeviceList::Read(const std::string& strPath, KestoPlatform::CSecretBox& secrets) {
  std::vector<tagDeviceRow> vecRows;
  TiXmlDocument document;
  if (!KestoPlatform::CXmlFile::Load(strPath, document)) return vecRows;
  TiXmlElement* pRoot = KestoPlatform::CXmlFile::Root(document, "DeviceInfo");
  if (pRoot == nullptr) return vecRows;
  bool bClearFound = false;
  auto attribute = [](const TiXmlElement& element, const char* pszName) {
    const char* pszValue = element.Attribute(pszName);
    return std::string(pszValue != nullptr ? pszValue : "");
  };
  for (const TiXmlElement* pDevice = pRoot->FirstChildElement("Device"); pDevice != nullptr;
       pDevice = pDevice->NextSiblingElement("Device")) {
    tagDeviceRow stRow;
    stRow.strCloudId = attribute(*pDevice, "clouldId");
    stRow.strName = attribute(*pDevice, "deviceName");
    stRow.strUser = attribute(*pDevice, "userName");
    stRow.strChannels = attribute(*pDevice, "channelnum");
    std::string strStored = attribute(*pDevice, "password");
    switch (secrets.Open(strStored, stRow.strPassword)) {
      case KestoPlatform::CSecretBox::eOpenResult::eOpened:
        break;
      case KestoPlatform::CSecretBox::eOpenResult::eNotSealed:
        // A password stored as typed (a file written by hand or by an older version).
        stRow.strPassword = strStored;
        bClearFound = bClearFound || !strStored.empty();
        break;
      case KestoPlatform::CSecretBox::eOpenResult::eForeign:
        // Sealed under another key (a file copied from another account): kept as it is stored,
        // never sealed a second time.
        stRow.strPassword = strStored;
        stRow.bPasswordKeptAsStored = true;
        break;
    }
    vecRows.push_back(std::move(stRow));
  }
  // A password in clear is used once and stored sealed from now on: the file is written again
  // at once, not only at the next save of the list.
  if (bClearFound && !Write(strPath, vecRows, secrets)) {
    std::fprintf(stderr, "Scopewell: the passwords in clear in %s could not be sealed; the file is left as it is\n",
                 strPath.c_str());
  }
  return vecRows;
}

bool CScopewellDeviceList::Write(const std::string& strPath, const std::vector<tagDeviceRow>& vecRows,
                                 KestoPlatform::CSecretBox& secrets) {
  TiXmlDocument document;
  TiXmlElement* pRoot = KestoPlatform::CXmlFile::Reset(document, "DeviceInfo");
  for (const tagDeviceRow& stRow : vecRows) {
    std::string strSealed = stRow.strPassword;
    if (!stRow.bPasswordKeptAsStored && !secrets.Seal(stRow.strPassword, strSealed)) return false;
    TiXmlElement device("Device");
    device.SetAttribute("clouldId", stRow.strCloudId.c_str());
    device.SetAttribute("deviceName", stRow.strName.c_str());
    device.SetAttribute("userName", stRow.strUser.c_str());
    device.SetAttribute("password", strSealed.c_str());
    device.SetAttribute("channelnum", stRow.strChannels.c_str());
    pRoot->InsertEndChild(device);
  }
  // A fresh data root has no NetworkConfig folder yet: the file's own folder is made (only that
  // one level, private to the user, since the file names the devices and their users).
  const std::size_t slash = strPath.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    const std::string strFolder = strPath.substr(0, slash);
    if (::mkdir(strFolder.c_str(), 0700) != 0 && errno != EEXIST) {
      std::fprintf(stderr, "Scopewell: folder %s cannot be made: %s\n", strFolder.c_str(), std::strerror(errno));
      return false;
    }
  }
  // The file holds the sealed passwords: it is the user's alone.
  return KestoPlatform::CXmlFile::Save(strPath, document, KestoPlatform::CXmlFile::eAccess::eOwnerOnly);
}

std::string CScopewellDeviceList::CheckRow(const tagDeviceRow& stRow) {
  if (stRow.strCloudId.empty()) return "IDS_TIP_CLOULDID_NOT_EMPTY";
  if (stRow.strName.empty()) return "IDS_TIP_DEVICE_NAME_NOT_EMPTY";
  if (stRow.strUser.empty()) return "IDS_TIP_DEVICE_USER_NOT_EMPTY";
  return {};
}

std::string CScopewellDeviceList::Add(const tagDeviceRow& stRow) {
  std::string strMessage = CheckRow(stRow);
  if (strMessage.empty()) m_vecRows.push_back(stRow);
  return strMessage;
}

std::string CScopewellDeviceList::Modify(int32_t iRow, const tagDeviceRow& stRow) {
  if (iRow < 0 || iRow >= int32_t(m_vecRows.size())) return {};
  std::string strMessage = CheckRow(stRow);
  if (strMessage.empty()) m_vecRows[std::size_t(iRow)] = stRow;
  return strMessage;
}

void CScopewellDeviceList::Remove(int32_t iRow) {
  if (iRow < 0 || iRow >= int32_t(m_vecRows.size())) return;
  m_vecRows.erase(m_vecRows.begin() + iRow);
}

}  // namespace Scopewell
