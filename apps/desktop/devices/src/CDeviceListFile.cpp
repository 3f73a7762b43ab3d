#include "CDeviceListFile.h"

#include <sys/stat.h>
#include <tinyxml.h>

#include <cerrno>
#include <cstring>

#include "CSettingsFile.h"
#include "CXmlFile.h"
#include "OrvaneLog.h"

using KestoPlatform::CSecretBox;
using KestoPlatform::CXmlFile;

namespace Orvane {

namespace {

std::string Text(const TiXmlElement* pElement, const char* pszName) {
  const char* pszValue = pElement->Attribute(pszName);
  return pszValue != nullptr ? pszValue : "";
}

int32_t Number(const TiXmlElement* pElement, const char* pszName) {
  return CSettingsFile::AtoiText(pElement->Attribute(pszName));
}

// A file that is there but gives no list: moved aside and logged, never loaded as "no devices"
// in silence, since the next save would replace it with an empty list.
DeviceListLoad SetDamagedAside(const std::string& strPath) {
  DeviceListLoad stLoad;
  const bool bMoved = CXmlFile::SetAside(strPath, &stLoad.strAsidePath);
  const int nError = errno;
  if (bMoved) {
    stLoad.eState = DeviceListLoad::eFile::eSetAside;
    ORVANE_LOG("the device list %s is empty, cut short or not well formed: it was moved to %s and "
               "the program starts without devices", strPath.c_str(), stLoad.strAsidePath.c_str());
  } else {
    stLoad.eState = DeviceListLoad::eFile::eUnreadableKept;
    ORVANE_LOG("the device list %s is empty, cut short or not well formed and cannot be moved "
               "aside (%s): the program starts without devices", strPath.c_str(), std::strerror(nError));
  }
  return stLoad;
}

}  // namespace

int CDeviceListFile::Load(const std::string& strPath, ChannelRecordTable& table,
                          CSecretBox& secrets, DeviceListLoad* pstLoad) {
  DeviceListLoad stIgnored;
  DeviceListLoad& stLoad = pstLoad != nullptr ? *pstLoad : stIgnored;
  stLoad = DeviceListLoad();
  struct stat st {};
  if (lstat(strPath.c_str(), &st) != 0 && errno == ENOENT) return 0;
  TiXmlDocument document;
  TiXmlElement* pRoot = CXmlFile::Load(strPath, document) ? CXmlFile::Root(document, "DeviceInfo") : nullptr;
  if (pRoot == nullptr) {
    stLoad = SetDamagedAside(strPath);
    return 0;
  }
  int nRows = 0;
  bool bClearFound = false;
  for (TiXmlElement* pRow = pRoot->FirstChildElement("Device"); pRow != nullptr;
       pRow = pRow->NextSiblingElement("Device")) {
    const int32_t nWindow = Number(pRow, "channel") - 1;
    if (nWindow < 0 || nWindow >= kWindowCount) continue;
    ChannelRecord& stSlot = table[static_cast<std::size_t>(nWindow)];
    stSlot.m_strChannel = Text(pRow, "channel");
    stSlot.m_strType = Text(pRow, "type");
    stSlot.m_strIp = Text(pRow, "ip");
    stSlot.m_strName = Text(pRow, "name");
    stSlot.m_strCloudId = Text(pRow, "cloudId");
    stSlot.m_strMAC = Text(pRow, "MAC");
    stSlot.m_strSoftVersion = Text(pRow, "softVersion");
    stSlot.m_strUserName = Text(pRow, "userName");
    const std::string strStored = Text(pRow, "password");
    stSlot.m_strPassword.clear();
    stSlot.m_bPasswordKeptAsStored = false;
    if (!strStored.empty()) {
      switch (secrets.Open(strStored, stSlot.m_strPassword)) {
        case CSecretBox::eOpenResult::eOpened:
          break;
        case CSecretBox::eOpenResult::eNotSealed:
          stSlot.m_strPassword = strStored;
          bClearFound = true;
          break;
        case CSecretBox::eOpenResult::eForeign:
          stSlot.m_strPassword = strStored;
          stSlot.m_bPasswordKeptAsStored = true;
          break;
      }
    }
    stSlot.m_nPort = Number(pRow, "nPort");
    stSlot.m_nDevChannel = Number(pRow, "nDevChannel");
    stSlot.m_nDevChannelNum = Number(pRow, "nDevChannelNum");
    stSlot.m_nDevType = Number(pRow, "nDevType");
    stSlot.m_nLinkStatus = eLinkNotConnected;
    stSlot.m_strLinkText.clear();
    stSlot.m_strRecordState = kRecordOff;
    ++nRows;
  }
  // A password in clear (a list written by hand) is used once and stored sealed from now on:
  // the file is written again at once, not only when a device changes.
  if (bClearFound && !Save(strPath, table, secrets)) {
    ORVANE_LOG("device list: passwords in clear could not be sealed; the file is left as it is");
  }
  stLoad.eState = DeviceListLoad::eFile::eRead;
  stLoad.nRows = nRows;
  return nRows;
}

bool CDeviceListFile::Save(const std::string& strPath, const ChannelRecordTable& table,
                           CSecretBox& secrets) {
  TiXmlDocument document;
  TiXmlElement* pRoot = CXmlFile::Reset(document, "DeviceInfo");
  bool bSealFailed = false;
  for (int nWindow = 0; nWindow < kWindowCount; ++nWindow) {
    const ChannelRecord& stSlot = table[static_cast<std::size_t>(nWindow)];
    std::string strStored;
    if (stSlot.m_bPasswordKeptAsStored) {
      strStored = stSlot.m_strPassword;
    } else if (!stSlot.m_strPassword.empty() && !secrets.Seal(stSlot.m_strPassword, strStored)) {
      bSealFailed = true;
      break;
    }
    auto* pRow = new TiXmlElement("Device");
    pRow->SetAttribute("channel", nWindow + 1);
    pRow->SetAttribute("type", stSlot.m_strType);
    pRow->SetAttribute("ip", stSlot.m_strIp);
    pRow->SetAttribute("name", stSlot.m_strName);
    pRow->SetAttribute("cloudId", stSlot.m_strCloudId);
    pRow->SetAttribute("MAC", stSlot.m_strMAC);
    pRow->SetAttribute("softVersion", stSlot.m_strSoftVersion);
    pRow->SetAttribute("userName", stSlot.m_strUserName);
    pRow->SetAttribute("password", strStored);
    pRow->SetAttribute("nPort", stSlot.m_nPort);
    pRow->SetAttribute("nDevChannel", stSlot.m_nDevChannel);
    pRow->SetAttribute("nDevChannelNum", stSlot.m_nDevChannelNum);
    pRow->SetAttribute("nDevType", stSlot.m_nDevType);
    pRoot->LinkEndChild(pRow);
  }
  // A password that cannot be sealed is neither written empty nor in clear: the save is refused
  // and the file keeps what it held.
  if (bSealFailed) {
    ORVANE_LOG("device passwords cannot be sealed (no key file): the device list is not saved");
    return false;
  }
  // The file holds the sealed passwords: it is the user's alone.
  return CXmlFile::Save(strPath, document, CXmlFile::eAccess::eOwnerOnly);
}

}  // namespace Orvane
