#pragma once

#include <cstdint>
#include <mutex>

namespace ApplicationLayer {

// One feature version {major, minor, revision, reserved}; the reserved word is never compared.
struct tagFunctionVersion {
  uint32_t m_dwMajor;
  uint32_t m_dwMinor;
  uint32_t m_dwRevision;
  uint32_t m_dwReserved;
};

// The library's side of the feature version table. The index of a feature is the position of
// its element in a device's login reply; a login compares the device's entry with this one before
// a service uses the feature.
class FunctionManager {
 public:
  static constexpr uint32_t kFeatureCount = 32;

  FunctionManager();
  virtual ~FunctionManager();

  // Fills the table with the library's own versions; 0.
  int SetLibraryVersions();
  // 0 with the entry, 1 for an index of 32 or more.
  int GetVersion(uint32_t dwIndex, tagFunctionVersion& stVersion) const;
  // The element name of a feature in the login reply; "" for the unnamed entries 25 to 31 and
  // for an index out of range.
  static const char* FeatureName(uint32_t dwIndex);

 private:
  // Written by the start, read by logins on the callers' threads.
  mutable std::mutex m_mutexTable;
  tagFunctionVersion m_astVersion[kFeatureCount];
};

}  // namespace ApplicationLayer
