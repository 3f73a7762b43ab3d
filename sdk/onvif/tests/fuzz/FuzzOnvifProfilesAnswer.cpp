// Feeds arbitrary bytes as a device's GetProfiles answer through the generated bindings, then
// groups what they read into the session's token table: no input may break the grouping or give
// a negative channel count, every group must name profiles of the answer, and the table holds one
// channel for each video source.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "FuzzOnvifSupport.h"
#include "OnvifRequests.h"
#include "ProfileTokens.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  OnvifFuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbyData, std::size_t size) {
  std::vector<Application::ProfileSummary> vecProfiles;
  if (!Application::ParseProfilesAnswer(reinterpret_cast<const char*>(pbyData), size,
                                        vecProfiles)) {
    return 0;
  }
  const std::vector<std::vector<std::size_t>> vecGroups = Application::GroupProfiles(vecProfiles);
  std::set<std::string> setSources;
  for (const std::vector<std::size_t>& vecGroup : vecGroups) {
    if (vecGroup.empty() || vecGroup.size() > 3) std::abort();
    for (std::size_t index : vecGroup) {
      if (index >= vecProfiles.size()) std::abort();
    }
    setSources.insert(vecProfiles[vecGroup.front()].videoSourceToken.value_or(""));
  }
  Application::CProfileTable table;
  int nChannels = 0;
  table.Fill(vecProfiles, nChannels, "fuzz");
  // One entry for each video source the groups' leaders show; with several sources, as many
  // channels.
  if (nChannels < 0 || table.Size() != setSources.size()) std::abort();
  if (setSources.size() > 1 && static_cast<std::size_t>(nChannels) != setSources.size()) std::abort();
  return 0;
}
