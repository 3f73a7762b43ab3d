#pragma once

// The start-up readers of the settings file config/Config.xml (root "Config"; children Path,
// Login, RealVideo, Record, SyncTime in this order). Each reader enters "Config" and looks for
// its elements in that order, every search starting after the element found before; a search
// that finds nothing leaves the position where it was. Numbers are read as atoi reads them.
// Missing or unreadable file: nothing is read (the record path becomes the config folder).
//
// Where the file lacks a value, or holds 0 or less for a length, the defaults of
// CRuntimeSettings hold instead of 0: a record file length of 0 would end a file after every
// frame and a reconnect countdown of 0 would retry without pause.

#include <string>
#include <vector>

#include "CRuntimeSettings.h"

class TiXmlElement;

namespace Orvane {

// One attribute of one element of Config.xml, for the general reads and writes below.
struct ConfigValue {
  std::string strElement;
  std::string strAttribute;
  std::string strValue = {};   // read: the value found; write: the value to set
  bool bElementFound = false;  // the element was found where the order lets it be found
  bool bPresent = false;       // read: the attribute is there
};

// The program account of the Login element.
struct ConfigLogin {
  bool bFound = false;  // the element is there
  std::string strUser;
  std::string strStoredPassword;  // hashed (KestoPlatform::CPasswordHash), or clear in old files
  std::string strType;            // "1": the login dialog remembers the password
};

class CSettingsFile {
 public:
  // The control panel's read: Path/recordPath (absent, empty or not an absolute folder: the
  // config folder), Record/recordFileTime (minutes), diskReserve (MB), trunFileCount.
  static void ReadControlPanelStart(const std::string& strConfigXmlPath,
                                    const std::string& strConfigFolder,
                                    CRuntimeSettings& settings);
  // The main window's read: RealVideo/isShowRecordState (shown unless "0"; element absent: not
  // shown), deviceReconnect (seconds); SyncTime/isTimeSyncTime (on unless "0"; element absent:
  // off), hour, minute, second.
  static void ReadMainWindowStart(const std::string& strConfigXmlPath,
                                  CRuntimeSettings& settings);

  // The snapshot root: Path/snapPath when it is an absolute folder, else the config folder.
  static std::string ReadSnapshotRoot(const std::string& strConfigXmlPath,
                                      const std::string& strConfigFolder);
  // The Login element's three values; false when the file is missing or not well formed.
  static bool ReadLogin(const std::string& strConfigXmlPath, ConfigLogin& stLogin);
  // Stores the program account's password, always in its hashed form (a clear text is never
  // written). False when the file or the Login element is missing, the hash fails or the file
  // cannot be written.
  static bool WriteLoginPassword(const std::string& strConfigXmlPath,
                                 const std::string& strPassword);

  // Reads the values in list order: consecutive entries of one element share one search, and
  // every search starts after the element found before (a search that finds nothing leaves the
  // position where it was). False when the file is missing or not well formed.
  static bool Read(const std::string& strConfigXmlPath, std::vector<ConfigValue>& vecValues);
  // Where no settings file is, writes the one the program ships: every element in the readers'
  // order with its default values and the account "admin" without a password, so that a data
  // root of its own (KESTO_DATA_ROOT) takes the changes a save makes. A file already there is
  // left as it is. False when a missing file cannot be written.
  static bool CreateIfMissing(const std::string& strConfigXmlPath);
  // Sets each value on its element, found as Read finds it, and saves the whole file once. A
  // value whose element is not found is dropped (bElementFound stays false); a missing attribute
  // of a found element is added; no element is ever added. False when the file is missing or not
  // well formed (nothing is written) or cannot be saved.
  static bool Write(const std::string& strConfigXmlPath, std::vector<ConfigValue>& vecValues);

  // atoi: optional blanks and sign, then the leading digits; 0 when there are none.
  static int32_t AtoiText(const char* pszText);
  // The next element of that name among the siblings after pAfter (or from the first child of
  // pParent when pAfter is null); null when there is none.
  static TiXmlElement* FindAfter(TiXmlElement* pParent, TiXmlElement* pAfter, const char* pszName);
};

}  // namespace Orvane
