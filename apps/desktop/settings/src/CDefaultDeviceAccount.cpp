/*
 * Keeps one password as an attribute of a small XML file, sealed through the caller's CSecretBox;
 * reading falls back to kDefaultPassword when the file yields none, and writing builds the
 * document anew.
 */
#include "CDefaultDeviceAccount.h"

#include <tinyxml.h>

#include "CXmlFile.h"
#include "OrvaneLog.h"

using KestoPlatform::CSecretBox;
using KestoPlatform::CXmlFile;

namespace Orvane {

std::string CDefaultDeviceAccount::ReadPassword(const std::string& strPath, CSecretBox& secrets) {
  TiXmlDocument document;
  // The caller gets no sign of a fallback: an unloadable file, another root or a missing attribute
  // all look like a stored default.
  if (!CXmlFile::Load(strPath, document)) return kDefaultPassword;
  TiXmlElement* pRoot = CXmlFile::Root(document, "DefaultDeviceAccount");
  const char* pszStored = pRoot != nullptr ? pRoot->Attribute("password") : nullptr;
  if (pszStored == nullptr) return kDefaultPassword;
  std::string strPassword;
  switch (secrets.Open(pszStored, strPassword)) {
    case CSecretBox::eOpenResult::eOpened:
      return strPassword;
    case CSecretBox::eOpenResult::eNotSealed:
      // Text that was never sealed counts as the password itself.
      return pszStored;
    case CSecretBox::eOpenResult::eForeign:
      break;
  }
  ORVANE_LOG("the default device password is sealed under another key: the default is used");
  return kDefaultPassword;
}

bool CDefaultDeviceAccount::WritePassword(const std::string& strPath,
                                          const std::string& strPassword, CSecretBox& secrets) {
  std::string strSealed;
  // Sealing comes first, so a failure here leaves the existing file untouched.
  if (!secrets.Seal(strPassword, strSealed)) return false;
  TiXmlDocument document;
  TiXmlElement* pRoot = CXmlFile::Reset(document, "DefaultDeviceAccount");
  pRoot->SetAttribute("password", strSealed);
  return CXmlFile::Save(strPath, document, CXmlFile::eAccess::eOwnerOnly);
}

}  // namespace Orvane
