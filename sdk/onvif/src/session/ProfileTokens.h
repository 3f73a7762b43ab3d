#pragma once

// The profile tokens of a session: what the library keeps of a device's media profiles, how it
// groups them into channels and streams, and the token text rules.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Application {

inline constexpr int kStreamTypeCount = 3;  // 0 main, 1 sub, 2 third stream
inline constexpr int kTokenTypeCount = 6;   // see eTokenType
inline constexpr std::size_t kTokenCapacity = 256;

enum eTokenType {
  TOKEN_PROFILE = 0,            // the profile's token
  TOKEN_VIDEO_SOURCE = 1,       // its video source configuration's SourceToken
  TOKEN_AUDIO_SOURCE = 2,       // its audio source configuration's SourceToken
  TOKEN_VIDEO_ENCODER = 3,      // its video encoder configuration's token
  TOKEN_AUDIO_ENCODER = 4,      // its audio encoder configuration's token
  TOKEN_PTZ_CONFIGURATION = 5,  // its PTZ configuration's token
};

// 3 stream types x 6 token types of NUL-terminated texts of at most 255 characters; cell index =
// stream type x 6 + token type.
struct ChannelProfileTokens {
  char m_aacCell[kStreamTypeCount * kTokenTypeCount][kTokenCapacity] = {};

  const char* Cell(int nStreamType, int nTokenType) const {
    return m_aacCell[nStreamType * kTokenTypeCount + nTokenType];
  }
  // Copies the text, cut to 255 characters.
  void SetCell(int nStreamType, int nTokenType, const std::string& strText);
};

// What a session takes from one media profile of a GetProfiles answer. An absent configuration is
// an empty optional; its token or source token may still be empty text.
struct ProfileSummary {
  std::string strToken;
  std::optional<std::string> videoSourceConfigurationToken;  // the grouping key
  std::optional<std::string> videoSourceToken;
  std::optional<std::string> audioSourceToken;
  std::optional<std::string> videoEncoderToken;
  bool bH264 = false;             // the video encoder's Encoding is H264
  std::optional<long long> area;  // Resolution width x height of the video encoder
  std::optional<std::string> audioEncoderToken;
  std::optional<std::string> ptzConfigurationToken;
};

// The profile-token table of a session: channel number to its tokens, in channel order.
class CProfileTable {
 public:
  // Groups the profiles and fills one entry for each video source, channel 0 first (the rules
  // are in the source); the channel count goes to nChannelNum. Writes the log lines of the grouping with the function name
  // given. Cells whose source is missing keep what they held.
  void Fill(const std::vector<ProfileSummary>& vecProfiles, int& nChannelNum,
            const char* pszFunction);

  bool Empty() const { return m_mapChannels.empty(); }
  std::size_t Size() const { return m_mapChannels.size(); }
  void Clear() { m_mapChannels.clear(); }
  // The entry of a channel, or null.
  const ChannelProfileTokens* Find(int nChannel) const;
  const std::map<int, ChannelProfileTokens>& Channels() const { return m_mapChannels; }

 private:
  std::map<int, ChannelProfileTokens> m_mapChannels;
};

// The groups of Fill, exposed for the tests of the grouping: each group's profiles as indexes into
// the given list, first entry first; a group of three or more ordered profiles holds the main
// profile and the chosen sub profile twice.
std::vector<std::vector<std::size_t>> GroupProfiles(const std::vector<ProfileSummary>& vecProfiles);

// Reads a channel and a stream number out of a profile token made of "profile-", a channel number,
// "_" and a stream number ("profile-12_1": 12 and 1; "profile-3": 3 and 0). 0; 1 for a null or
// empty text (the outputs untouched) or a text without "profile-" (both outputs 0). Logged under
// "Application::GetChannelAndStream".
int GetChannelAndStream(const char* pszToken, int& nChannel, int& nStream);

}  // namespace Application
