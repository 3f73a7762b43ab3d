#pragma once

// Network address records of the viewer's device connections and the resolution of their texts:
// a dotted IPv4 text (with an optional port) and an IPv6 text are taken as they are, anything
// else is looked up with the system resolver.

#include <cstddef>
#include <cstdint>

namespace Technic {

enum eAddressFamily : uint16_t { kFamilyIPv4 = 1, kFamilyIPv6 = 2 };

#pragma pack(push, 1)
struct AddressRecord {
  static constexpr std::size_t kMaxAddressChars = 48;
  char szAddress[50] = {};
  uint16_t wPort = 1;
  uint16_t wFamily = kFamilyIPv4;
};
#pragma pack(pop)
static_assert(sizeof(AddressRecord) == 54);
static_assert(offsetof(AddressRecord, wPort) == 50);
static_assert(offsetof(AddressRecord, wFamily) == 52);

// How a text is taken: kFamilyIPv4 for a dotted quad (parts 0..255, optional ":port" 1..65535),
// kFamilyIPv6 for hexadecimal parts of at most 4 characters between colons (8 parts at most), 0
// for a text that needs the resolver.
uint16_t literalAddressFamily(const char* pszText);

// Fills the record's address text and family. False for null, or when the resolver finds no
// IPv4 or IPv6 address. A text above 48 characters is not copied (the family is still set).
bool resolveAddress(const char* pszText, AddressRecord& record);

// The login of one device. The text setters copy at most the stated number of characters and
// terminate the text; a longer text is cut.
struct DeviceLoginRecord {
  AddressRecord server;
  char szUser[33] = {};
  char szPassword[21] = {};
  char szDeviceId[33] = {};
  char szDeviceName[33] = {};
  uint32_t dwOne = 1;
  uint8_t byHostNameFlag = 0;
  char szHostName[49] = {};
  uint16_t wHostPort = 0;

  void setServerAddress(const char* pszText);
  void setUser(const char* pszText);
  void setPassword(const char* pszText);
  void setDeviceId(const char* pszText);
  void setDeviceName(const char* pszText);
  void setHostName(const char* pszText);
};

// The address a connection uses: the host name and host port when the host-name flag is set,
// else the server text and the record's port; the family is the login record's own.
bool connectionAddress(const DeviceLoginRecord& login, AddressRecord& out);

}  // namespace Technic
