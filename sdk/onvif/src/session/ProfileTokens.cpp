#include "ProfileTokens.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "OnvifLog.h"

namespace Application {

namespace {

// 704 x 576: a profile larger than this is not taken as the sub stream of a group of three or more.
constexpr long long kLargestSubStreamArea = 405504;

// A profile without a video encoder resolution has no area. It counts as smaller than any profile
// that has one: it never becomes a group's main profile while another has an area, and never its
// sub profile in a group of three or more.
long long AreaOf(const ProfileSummary& stProfile) { return stProfile.area.value_or(-1); }

// The number formed by the leading decimal digits of at most `limit` characters; none give 0. A
// number too large for an int (a device's token is outside input) stays at the largest int.
int LeadingNumber(const char* pszText, std::size_t limit) {
  long long llValue = 0;
  for (std::size_t i = 0; i < limit && pszText[i] >= '0' && pszText[i] <= '9'; ++i) {
    llValue = std::min<long long>(llValue * 10 + (pszText[i] - '0'), INT_MAX);
  }
  return static_cast<int>(llValue);
}

// The order of one group's profiles (indexes into the answer's list).
std::vector<std::size_t> OrderGroup(const std::vector<ProfileSummary>& vecProfiles,
                                    const std::vector<std::size_t>& vecGroup) {
  if (vecGroup.size() == 1) return vecGroup;
  if (vecGroup.size() == 2) {
    if (AreaOf(vecProfiles[vecGroup[0]]) < AreaOf(vecProfiles[vecGroup[1]])) {
      return {vecGroup[1], vecGroup[0]};
    }
    return vecGroup;
  }
  std::vector<long long> vecAreas;
  for (std::size_t index : vecGroup) vecAreas.push_back(AreaOf(vecProfiles[index]));
  std::sort(vecAreas.begin(), vecAreas.end(), std::greater<long long>());
  auto firstWithArea = [&](long long area) {
    for (std::size_t index : vecGroup) {
      if (AreaOf(vecProfiles[index]) == area) return index;
    }
    return vecGroup.front();
  };
  std::vector<std::size_t> vecOrdered{firstWithArea(vecAreas.front())};
  for (std::size_t i = 1; i < vecAreas.size(); ++i) {
    if (vecAreas[i] > kLargestSubStreamArea) continue;
    if (vecAreas[i] < 0) break;
    std::size_t sub = firstWithArea(vecAreas[i]);
    vecOrdered.push_back(sub);
    vecOrdered.push_back(sub);
    break;
  }
  return vecOrdered;
}

void FillStream(ChannelProfileTokens& stEntry, int nStreamType, const ProfileSummary& stProfile,
                int nTokenTypes) {
  stEntry.SetCell(nStreamType, TOKEN_PROFILE, stProfile.strToken);
  const std::optional<std::string>* apSource[kTokenTypeCount] = {nullptr,
                                                                 &stProfile.videoSourceToken,
                                                                 &stProfile.audioSourceToken,
                                                                 &stProfile.videoEncoderToken,
                                                                 &stProfile.audioEncoderToken,
                                                                 &stProfile.ptzConfigurationToken};
  for (int nType = TOKEN_VIDEO_SOURCE; nType < nTokenTypes; ++nType) {
    if (apSource[nType]->has_value()) stEntry.SetCell(nStreamType, nType, **apSource[nType]);
  }
}

}  // namespace

void ChannelProfileTokens::SetCell(int nStreamType, int nTokenType, const std::string& strText) {
  char* pcCell = m_aacCell[nStreamType * kTokenTypeCount + nTokenType];
  std::size_t length = std::min(strText.size(), kTokenCapacity - 1);
  std::memcpy(pcCell, strText.data(), length);
  pcCell[length] = '\0';
}

std::vector<std::vector<std::size_t>> GroupProfiles(
    const std::vector<ProfileSummary>& vecProfiles) {
  // Every candidate takes a group number, so the numbers may have gaps; they order the groups,
  // which is the order in which their leaders come.
  std::vector<bool> vecTaken(vecProfiles.size(), false);
  std::vector<std::vector<std::size_t>> vecGroups;
  for (std::size_t leader = 0; leader < vecProfiles.size(); ++leader) {
    if (vecTaken[leader]) continue;
    vecTaken[leader] = true;
    const ProfileSummary& stLeader = vecProfiles[leader];
    if (!stLeader.videoEncoderToken.has_value() || !stLeader.bH264) continue;
    std::vector<std::size_t> vecGroup{leader};
    if (stLeader.videoSourceConfigurationToken.has_value()) {
      for (std::size_t later = leader + 1; later < vecProfiles.size(); ++later) {
        if (vecTaken[later]) continue;
        if (vecProfiles[later].videoSourceConfigurationToken ==
            stLeader.videoSourceConfigurationToken) {
          vecGroup.push_back(later);
          vecTaken[later] = true;
        }
      }
    }
    vecGroups.push_back(OrderGroup(vecProfiles, vecGroup));
  }
  return vecGroups;
}

namespace {

// Fills one channel's entry from the groups of its video source. One group gives the channel's
// streams in the group's order (tokens 0 to 4); several groups (a device that gives each stream
// its own video source configuration) give one stream each, from their first profiles, with the
// PTZ configuration as well.
void FillChannel(ChannelProfileTokens& stEntry, const std::vector<ProfileSummary>& vecProfiles,
                 const std::vector<const std::vector<std::size_t>*>& vecGroups) {
  if (vecGroups.size() == 1) {
    const std::vector<std::size_t>& vecOnly = *vecGroups.front();
    for (std::size_t i = 0; i < vecOnly.size() && i < kStreamTypeCount; ++i) {
      FillStream(stEntry, static_cast<int>(i), vecProfiles[vecOnly[i]], TOKEN_PTZ_CONFIGURATION);
    }
    return;
  }
  for (std::size_t i = 0; i < vecGroups.size() && i < kStreamTypeCount; ++i) {
    FillStream(stEntry, static_cast<int>(i), vecProfiles[vecGroups[i]->front()], kTokenTypeCount);
  }
}

}  // namespace

void CProfileTable::Fill(const std::vector<ProfileSummary>& vecProfiles, int& nChannelNum,
                         const char* pszFunction) {
  const std::vector<std::vector<std::size_t>> vecGroups = GroupProfiles(vecProfiles);
  const int nOldChannelNum = nChannelNum;
  int nCount = static_cast<int>(vecGroups.size());
  for (std::size_t group = 0; group < vecGroups.size(); ++group) {
    OnvifLog("%s,%d,m_nChannelNum:%d,Profile.size():%d\n", pszFunction, __LINE__, nOldChannelNum,
             static_cast<int>(group + 1));
    int nChannel = 0, nStream = 0;
    GetChannelAndStream(vecProfiles[vecGroups[group].front()].strToken.c_str(), nChannel, nStream);
    for (std::size_t later = group + 1; later < vecGroups.size(); ++later) {
      int nLaterChannel = 0, nLaterStream = 0;
      GetChannelAndStream(vecProfiles[vecGroups[later].front()].strToken.c_str(), nLaterChannel,
                          nLaterStream);
      if (nLaterChannel == nChannel) {
        --nCount;
        break;
      }
    }
  }
  nChannelNum = nCount;
  if (vecGroups.empty()) return;

  // The groups by the video source (the SourceToken) their leaders show, sources in the order
  // they first come. Each source is one channel: an encoder or recorder with several inputs gets
  // an entry per input, so the per-channel reads and writes reach every input rather than
  // channel 0 alone. A device with one source keeps every stream in channel 0 and the count
  // worked out from the profile tokens above.
  std::vector<std::string> vecSources;
  std::vector<std::vector<const std::vector<std::size_t>*>> vecBySource;
  for (const std::vector<std::size_t>& vecGroup : vecGroups) {
    const std::string strSource = vecProfiles[vecGroup.front()].videoSourceToken.value_or("");
    auto it = std::find(vecSources.begin(), vecSources.end(), strSource);
    if (it == vecSources.end()) {
      vecSources.push_back(strSource);
      vecBySource.emplace_back();
      it = vecSources.end() - 1;
    }
    vecBySource[static_cast<std::size_t>(it - vecSources.begin())].push_back(&vecGroup);
  }
  if (vecSources.size() > 1) nChannelNum = static_cast<int>(vecSources.size());
  for (std::size_t channel = 0; channel < vecBySource.size(); ++channel) {
    ChannelProfileTokens& stEntry = m_mapChannels[static_cast<int>(channel)];
    FillChannel(stEntry, vecProfiles, vecBySource[channel]);
    OnvifLog("%s,%d,token:%s,%s,%s\n", pszFunction, __LINE__, stEntry.Cell(0, TOKEN_PROFILE),
             stEntry.Cell(1, TOKEN_PROFILE), stEntry.Cell(2, TOKEN_PROFILE));
  }
}

const ChannelProfileTokens* CProfileTable::Find(int nChannel) const {
  auto it = m_mapChannels.find(nChannel);
  return it != m_mapChannels.end() ? &it->second : nullptr;
}

int GetChannelAndStream(const char* pszToken, int& nChannel, int& nStream) {
  constexpr const char* kFunction = "Application::GetChannelAndStream";
  if (pszToken == nullptr || *pszToken == '\0') {
    ONVIF_LOG_FAILED_AS(kFunction);
    return 1;
  }
  nChannel = 0;
  nStream = 0;
  const char* pszProfile = std::strstr(pszToken, "profile-");
  if (pszProfile == nullptr) {
    ONVIF_LOG_FAILED_AS(kFunction);
    return 1;
  }
  const char* pszNumber = pszProfile + std::strlen("profile-");
  const char* pszUnderscore = std::strchr(pszToken, '_');
  if (pszUnderscore != nullptr) {
    nChannel = LeadingNumber(pszNumber, 2);
    nStream = LeadingNumber(pszUnderscore + 1, 1);
  } else {
    nChannel = LeadingNumber(pszNumber, static_cast<std::size_t>(-1));
  }
  return 0;
}

}  // namespace Application
