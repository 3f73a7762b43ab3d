/*
 * Holds the feature versions that the library reports by index. The constant list supplies names
 * and versions; SetLibraryVersions copies the versions into the object's own table, and GetVersion
 * reads that table under the same mutex. Until the copy has run, a valid index gives the zeros set
 * by the constructor. Names come straight from the constant list, without the lock.
 */
#include "FunctionManager.h"

namespace ApplicationLayer {

namespace {

// An entry carries no index: its position in the list is the index, so inserting in the middle
// would renumber the features after it.
struct tagFeature {
  const char* pszName;
  tagFunctionVersion stVersion;
};

// The features the library knows, by index; every later entry is unnamed at 0.0.0.
constexpr tagFeature kFeatures[] = {
    {"RemoteReboot", {1, 1, 0, 0}},
    {"ForceIFrame", {1, 0, 0, 0}},
    {"ClearAlarm", {1, 0, 0, 0}},
    {"ImageCapture", {1, 0, 0, 0}},
    {"FileLock", {1, 0, 0, 0}},
    {"RecordControl", {1, 0, 0, 0}},
    {"AlarmoutControl", {1, 0, 0, 0}},
    {"PtzControl", {1, 0, 0, 0}},
    {"DataExistCheck", {1, 0, 0, 0}},
    {"HistoryQuery", {1, 0, 0, 0}},
    {"FileQuery", {1, 0, 0, 0}},
    {"LogQuery", {1, 0, 0, 0}},
    {"FileUpload", {1, 0, 0, 0}},
    {"FileDownload", {1, 0, 0, 0}},
    {"TransparentChannel", {1, 0, 0, 0}},
    {"EventNotice", {1, 0, 0, 0}},
    {"HistoryChannel", {1, 0, 0, 0}},
    {"RealtimeView", {1, 1, 0, 0}},
    {"VoiceTalk", {1, 0, 0, 0}},
    {"DiskGroupManage", {1, 0, 0, 0}},
    {"GetDataSize", {1, 0, 0, 0}},
    {"HistoryQueryMultiType", {1, 1, 0, 0}},
    {"HistoryChannelMultiType", {1, 1, 0, 0}},
    {"DiskGroupManageMultiType", {1, 1, 0, 0}},
    {"SetChromaDefault", {1, 0, 0, 0}},
};
constexpr uint32_t kNamedFeatureCount = sizeof kFeatures / sizeof kFeatures[0];
static_assert(kNamedFeatureCount == 25);

}  // namespace

FunctionManager::FunctionManager() : m_astVersion{} {}

FunctionManager::~FunctionManager() = default;

int FunctionManager::SetLibraryVersions() {
  std::lock_guard<std::mutex> guard(m_mutexTable);
  for (uint32_t i = 0; i < kFeatureCount; ++i)
    m_astVersion[i] = i < kNamedFeatureCount ? kFeatures[i].stVersion : tagFunctionVersion{};
  return 0;
}

int FunctionManager::GetVersion(uint32_t dwIndex, tagFunctionVersion& stVersion) const {
  // Result 1 leaves stVersion as the caller had it.
  if (dwIndex >= kFeatureCount) return 1;
  std::lock_guard<std::mutex> guard(m_mutexTable);
  stVersion = m_astVersion[dwIndex];
  return 0;
}

const char* FunctionManager::FeatureName(uint32_t dwIndex) {
  return dwIndex < kNamedFeatureCount ? kFeatures[dwIndex].pszName : "";
}

}  // namespace ApplicationLayer
