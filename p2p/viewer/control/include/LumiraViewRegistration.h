#pragma once

// What registering the viewer control's library writes to a key store: its type library entry,
// its classes (through the component registry) and the two component categories the control
// implements, safe for initialising from persistent data and safe for scripting.
//
// Keys (under "Software/Classes"):
//   TypeLib/{83892721-...}/3.0            value "" = "LumiraViewLib"
//   Component Categories/{category}      value "409" = the category's description
//   CLSID/{control}/Implemented Categories/{category}   (one key per category)

#include <cstdint>
#include <string>
#include <vector>

namespace Settings {
class CKeyStore;
}

namespace LumiraView {

inline constexpr uint32_t kSelfRegTypeLibError = 0x80040200u;
inline constexpr uint32_t kSelfRegClassError = 0x80040201u;

// 0 (S_OK), kSelfRegTypeLibError or kSelfRegClassError, or the category step's failure.
uint32_t registerServer(Settings::CKeyStore& store, const std::string& strLibraryPath);
uint32_t unregisterServer(Settings::CKeyStore& store, const std::string& strLibraryPath);
// The categories the control class is marked with.
std::vector<std::string> implementedCategories(Settings::CKeyStore& store);

}  // namespace LumiraView
