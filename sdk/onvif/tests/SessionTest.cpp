// The device session: the device service URL a login uses, the service addresses it takes from
// the capabilities, the grouping of media profiles into the token table, the token text rules,
// the look-ups, and the faults of a device at login.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CUser.h"
#include "ClientConfigTypes.h"
#include "OnvifTestKit.h"
#include "ProfileTokens.h"
#include "WaitFor.h"

namespace {

using Application::ProfileSummary;
using DeviceSim::tagOnvifProfile;
using OnvifTest::COnvifFixture;
using OnvifTest::LoginRecord;

// ----- addresses

TEST(OnvifAddressTest, DeviceServiceUrlFromADottedAddressAndPort) {
  struct Case {
    const char* pszAddress;
    uint32_t dwPort;
    const char* pszUrl;
  } astCases[] = {
      {"192.168.1.20", 80, "http://192.168.1.20/onvif/device_service"},
      {"192.168.1.20", 8080, "http://192.168.1.20:8080/onvif/device_service"},
      {"10.0.0.1", 0, "http://10.0.0.1:0/onvif/device_service"},
  };
  for (const Case& stCase : astCases) {
    char acUrl[Application::kAddressCapacity];
    Application::DeviceServiceUrl(stCase.pszAddress, stCase.dwPort, acUrl);
    EXPECT_STREQ(stCase.pszUrl, acUrl);
  }
  // A login address that is not dotted is taken as a URL as it stands, so this check decides which
  // of the two paths a login goes down. The accepted addresses include both ends of the octet
  // range, 0 and 255.
  for (const char* pszDotted : {"192.168.1.20", "0.0.0.0", "255.255.255.255"}) {
    EXPECT_TRUE(Application::IsDottedAddress(pszDotted)) << pszDotted;
  }
  // The whole text has to be an address: three numbers are too few, and one trailing space is
  // enough to be refused.
  for (const char* pszOther : {"camera.local", "http://10.0.0.1/onvif", "10.0.0", "", "1.2.3.4 "}) {
    EXPECT_FALSE(Application::IsDottedAddress(pszOther)) << pszOther;
  }
}

TEST(OnvifAddressTest, AServiceAddressMustNameAHost) {
  struct Case {
    const char* pszAddress;
    bool bNamesHost;
  } astCases[] = {
      {"http://10.0.0.2/onvif/media", true},
      {"http://10.0.0.2:8080/onvif/media", true},
      {"http://h", true},
      {"http:///onvif/media", false},
      {"http://:8080/onvif/media", false},
      {"http:/10.0.0.2/onvif/media", false},
      {"http:", false},
      {"10.0.0.2/onvif/media", false},
      {"", false},
  };
  for (const Case& stCase : astCases) {
    EXPECT_EQ(stCase.bNamesHost, Application::NamesHost(stCase.pszAddress)) << stCase.pszAddress;
  }
  // A null pointer is accepted as input and counts as naming no host.
  EXPECT_FALSE(Application::NamesHost(nullptr));
  // Only the first 128 characters are looked at.
  EXPECT_FALSE(Application::NamesHost((std::string(130, 'a') + "://host/").c_str()));
}

// ----- grouping the profiles

ProfileSummary H264(const std::string& strToken, long long width, long long height,
                    const std::string& strSource = "vsc") {
  ProfileSummary stProfile;
  stProfile.strToken = strToken;
  // Grouping goes by this token: profiles with the same video source configuration land in one
  // group. With the default "vsc" the profiles of a test belong together unless it says otherwise.
  stProfile.videoSourceConfigurationToken = strSource;
  // The video source follows from the configuration, so "s1" gives "src-s1". A test that wants
  // several configurations on one video source has to overwrite this token afterwards.
  stProfile.videoSourceToken = "src-" + strSource;
  stProfile.videoEncoderToken = "enc-" + strToken;
  stProfile.bH264 = true;
  // Profiles are compared by area alone: 1920x1080 is 2073600, 640x480 is 307200, and the sub
  // stream's limit of 704x576 is 405504. The long long parameters keep the product in 64 bits.
  stProfile.area = width * height;
  return stProfile;
}

// The encoding flag is the only difference from an H.264 profile; the area of 307200 and the
// encoder token stay. So where such a profile is left out of the groups, it is for its encoding
// and not for its size.
ProfileSummary Jpeg(const std::string& strToken, const std::string& strSource = "vsc") {
  ProfileSummary stProfile = H264(strToken, 640, 480, strSource);
  stProfile.bH264 = false;
  return stProfile;
}

// GroupProfiles gives positions in its input, not profiles. Turning them into tokens makes the
// expected groups readable, and a position may come twice: {0, 2, 2} becomes {"a", "c", "c"}.
std::vector<std::vector<std::string>> GroupTokens(const std::vector<ProfileSummary>& vecProfiles) {
  std::vector<std::vector<std::string>> vecGroups;
  for (const std::vector<std::size_t>& vecGroup : Application::GroupProfiles(vecProfiles)) {
    std::vector<std::string> vecTokens;
    for (std::size_t index : vecGroup) vecTokens.push_back(vecProfiles[index].strToken);
    vecGroups.push_back(vecTokens);
  }
  return vecGroups;
}

// A group of three or more is cut down to its largest profile, then the largest other one of at
// most 405504 pixels, entered twice for sub and third. With 2073600, 921600 and 307200 only the
// last fits, giving a, c, c; with 2073600, 921600 and 1228800 none fits and the main stands alone.
// A group of two is ordered by size and gets no third entry. Order in the list matters for JPEG:
// before the first H.264 profile of its source it is dropped, after it it joins.
TEST(OnvifProfileGroupingTest, GroupsAndOrdersAsTheTableSays) {
  struct Case {
    const char* pszName;
    std::vector<ProfileSummary> vecProfiles;
    std::vector<std::vector<std::string>> vecGroups;
  } astCases[] = {
      {"1080p, 720p and VGA of one source: main 1080p, sub and third VGA",
       {H264("a", 1920, 1080), H264("b", 1280, 720), H264("c", 640, 480)},
       {{"a", "c", "c"}}},
      {"1080p, D1 and CIF: sub and third D1, the largest at or below 704x576",
       {H264("a", 1920, 1080), H264("b", 704, 576), H264("c", 352, 288)},
       {{"a", "b", "b"}}},
      {"three above D1: the group keeps its main profile only",
       {H264("a", 1920, 1080), H264("b", 1280, 720), H264("c", 1280, 960)},
       {{"a"}}},
      {"the largest comes first wherever it stands",
       {H264("a", 352, 288), H264("b", 640, 480), H264("c", 1920, 1080)},
       {{"c", "b", "b"}}},
      {"of equal areas the first in the group is taken",
       {H264("a", 1920, 1080), H264("b", 640, 480), H264("c", 640, 480), H264("d", 1920, 1080)},
       {{"a", "b", "b"}}},
      {"two profiles: the larger first",
       {H264("a", 640, 480), H264("b", 1920, 1080)},
       {{"b", "a"}}},
      {"two profiles of equal area keep their order",
       {H264("a", 640, 480), H264("b", 640, 480)},
       {{"a", "b"}}},
      {"one profile", {H264("a", 1920, 1080)}, {{"a"}}},
      {"a JPEG leader starts no group; a later H.264 profile of its source does",
       {Jpeg("j"), H264("a", 1920, 1080), H264("b", 640, 480)},
       {{"a", "b"}}},
      {"a JPEG profile joins the group of an H.264 leader of its source",
       {H264("a", 1920, 1080), Jpeg("j")},
       {{"a", "j"}}},
      {"JPEG only: no group", {Jpeg("j1"), Jpeg("j2")}, {}},
      {"two sources: two groups in the order of their leaders",
       {H264("a", 1920, 1080, "s1"), H264("b", 1920, 1080, "s2"), H264("c", 640, 480, "s1"),
        H264("d", 640, 480, "s2")},
       {{"a", "c"}, {"b", "d"}}},
      {"no profiles", {}, {}},
  };
  for (const Case& stCase : astCases) {
    EXPECT_EQ(stCase.vecGroups, GroupTokens(stCase.vecProfiles)) << stCase.pszName;
  }
}

TEST(OnvifProfileGroupingTest, AProfileWithoutAResolutionIsNeverTheMainOrTheChosenSub) {
  ProfileSummary stNoArea = H264("x", 0, 0);
  // The area is optional, and resetting it means that the resolution is unknown, which differs
  // from an area of 0.
  stNoArea.area.reset();
  // In a pair the profile without an area is kept, but goes second although it was listed first.
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"a", "x"}}),
            GroupTokens({stNoArea, H264("a", 640, 480)}));
  // Among three, the unknown area cannot be shown to fit the limit, so it is passed over and the
  // 307200 of b is taken for both lower streams.
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"a", "b", "b"}}),
            GroupTokens({H264("a", 1920, 1080), stNoArea, H264("b", 640, 480)}));
  // Here 1280x720 is 921600, above the limit of 405504, and x has no area, so no sub is left to
  // choose.
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"a"}}),
            GroupTokens({H264("a", 1920, 1080), stNoArea, H264("c", 1280, 720)}));
}

// Fill has two ways to lay out a channel. With one group, its profiles become streams 0, 1 and 2
// and the PTZ cell stays empty. With several groups on one video source, the main profile of each
// group becomes a stream, the other profiles are dropped, and the PTZ token is stored.
TEST(OnvifProfileGroupingTest, OneGroupFillsThreeStreamsWithoutPtzSeveralGroupsWithIt) {
  ProfileSummary stMain = H264("profile-0_0", 1920, 1080);
  stMain.audioSourceToken = "mic";
  stMain.audioEncoderToken = "aac";
  stMain.ptzConfigurationToken = "ptz";
  ProfileSummary stSub = H264("profile-0_1", 640, 480);
  {
    Application::CProfileTable table;
    // The starting 9 is not the expected count, so the check shows that Fill sets the number and
    // does not merely leave it.
    int nChannels = 9;
    table.Fill({stMain, stSub}, nChannels, "test");
    EXPECT_EQ(1, nChannels);
    const Application::ChannelProfileTokens* pEntry = table.Find(0);
    ASSERT_NE(nullptr, pEntry);
    EXPECT_STREQ("profile-0_0", pEntry->Cell(0, Application::TOKEN_PROFILE));
    EXPECT_STREQ("src-vsc", pEntry->Cell(0, Application::TOKEN_VIDEO_SOURCE));
    EXPECT_STREQ("mic", pEntry->Cell(0, Application::TOKEN_AUDIO_SOURCE));
    EXPECT_STREQ("enc-profile-0_0", pEntry->Cell(0, Application::TOKEN_VIDEO_ENCODER));
    EXPECT_STREQ("aac", pEntry->Cell(0, Application::TOKEN_AUDIO_ENCODER));
    // The main profile does carry "ptz", but a single group does not hand it on. TokenLookUps sees
    // the same empty token for a device after a login.
    EXPECT_STREQ("", pEntry->Cell(0, Application::TOKEN_PTZ_CONFIGURATION));
    EXPECT_STREQ("profile-0_1", pEntry->Cell(1, Application::TOKEN_PROFILE));
    // The sub profile has no audio: its cells are left as they were.
    EXPECT_STREQ("", pEntry->Cell(1, Application::TOKEN_AUDIO_ENCODER));
    // A group of two has no third entry, so stream 2 stays empty here, where a group of three
    // would repeat its sub profile.
    EXPECT_STREQ("", pEntry->Cell(2, Application::TOKEN_PROFILE));
  }
  {
    Application::CProfileTable table;
    int nChannels = 0;
    // A second video source configuration of the same video source: another stream of it.
    ProfileSummary stSecond = H264("profile-1_0", 1280, 720, "other");
    // H264 named the source "src-other", which would make this profile a second channel. With the
    // main profile's source, both groups share the entry of channel 0.
    stSecond.videoSourceToken = stMain.videoSourceToken;
    table.Fill({stMain, stSub, stSecond}, nChannels, "test");
    // The count and the table size answer different questions. The leaders' tokens name channels 0
    // and 1, so the count is 2, while the table keeps one entry because there is one video source.
    EXPECT_EQ(2, nChannels);
    const Application::ChannelProfileTokens* pEntry = table.Find(0);
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(1u, table.Size());
    EXPECT_STREQ("profile-0_0", pEntry->Cell(0, Application::TOKEN_PROFILE));
    EXPECT_STREQ("ptz", pEntry->Cell(0, Application::TOKEN_PTZ_CONFIGURATION));
    // Stream 1 is the leader of the second group, not profile-0_1, the sub profile of the first.
    EXPECT_STREQ("profile-1_0", pEntry->Cell(1, Application::TOKEN_PROFILE));
    EXPECT_STREQ("", pEntry->Cell(2, Application::TOKEN_PROFILE));
  }
}

// The channel number is read out of each group leader's token and equal numbers count once:
// "profile-2", "profile-3" and "profile-2_1" give 2, 3 and 2, so two channels.
TEST(OnvifProfileGroupingTest, GroupsWhoseTokensNameTheSameChannelCountOnce) {
  struct Case {
    std::vector<std::string> vecLeaders;
    int nChannels;
  } astCases[] = {
      {{"profile-0_0", "profile-1_0"}, 2},
      {{"profile-1_0", "profile-1_1"}, 1},
      {{"MainStream", "SubStream"}, 1},  // no "profile-": both count as channel 0
      {{"profile-2", "profile-3", "profile-2_1"}, 2},
  };
  for (const Case& stCase : astCases) {
    std::vector<ProfileSummary> vecProfiles;
    for (std::size_t i = 0; i < stCase.vecLeaders.size(); ++i) {
      // Configurations of one video source: the count comes from the tokens.
      vecProfiles.push_back(H264(stCase.vecLeaders[i], 1920, 1080, "s" + std::to_string(i)));
      // The configurations "s0", "s1" and so on keep each leader in a group of its own. Without
      // this line their sources would differ too, and the sources would then tell the channels
      // apart.
      vecProfiles.back().videoSourceToken = "src";
    }
    Application::CProfileTable table;
    // No count can be negative, so a value left over from here would show at once.
    int nChannels = -5;
    table.Fill(vecProfiles, nChannels, "test");
    EXPECT_EQ(stCase.nChannels, nChannels) << stCase.vecLeaders.front();
  }
}

// Channels are numbered in the order in which their video sources first appear: a, b, c. Source a
// has three profiles, and a-sub, exactly at the limit with 405504 pixels, beats a-other with
// 921600 and fills streams 1 and 2. Source b puts its larger profile first although it is listed
// later. Source c has two configurations, so two groups, and the leader of each takes a stream.
TEST(OnvifProfileGroupingTest, EachVideoSourceIsAChannelOfItsOwn) {
  // Two inputs of three and two profiles, then a third input with a configuration per stream;
  // tokens that name no channel, so only the sources tell the channels apart.
  ProfileSummary stThirdMain = H264("c-main", 1920, 1080, "vsc-c0");
  ProfileSummary stThirdSub = H264("c-sub", 640, 480, "vsc-c1");
  stThirdMain.videoSourceToken = stThirdSub.videoSourceToken = "src-c";
  // Only this source has a PTZ configuration and two groups, so only its entry is expected to hold
  // a PTZ token.
  stThirdMain.ptzConfigurationToken = "ptz-c";
  const std::vector<ProfileSummary> vecProfiles = {
      H264("a-main", 1920, 1080, "a"), H264("b-sub", 640, 480, "b"), H264("a-sub", 704, 576, "a"),
      H264("b-main", 1280, 720, "b"), stThirdMain, H264("a-other", 1280, 720, "a"), stThirdSub};
  Application::CProfileTable table;
  int nChannels = 0;
  table.Fill(vecProfiles, nChannels, "test");
  EXPECT_EQ(3, nChannels);
  ASSERT_EQ(3u, table.Size());
  // An empty text stands for a cell that Fill left unfilled: b and c have two streams each, so
  // their stream 2 is empty.
  struct Expected {
    int nChannel;
    const char* apszProfiles[3];
    const char* pszSource;
    const char* pszMainEncoder;
    const char* pszPtz;
  } astExpected[] = {
      {0, {"a-main", "a-sub", "a-sub"}, "src-a", "enc-a-main", ""},
      {1, {"b-main", "b-sub", ""}, "src-b", "enc-b-main", ""},
      {2, {"c-main", "c-sub", ""}, "src-c", "enc-c-main", "ptz-c"},
  };
  for (const Expected& stExpected : astExpected) {
    SCOPED_TRACE(stExpected.nChannel);
    const Application::ChannelProfileTokens* pEntry = table.Find(stExpected.nChannel);
    ASSERT_NE(nullptr, pEntry);
    for (int nStream = 0; nStream < 3; ++nStream) {
      EXPECT_STREQ(stExpected.apszProfiles[nStream],
                   pEntry->Cell(nStream, Application::TOKEN_PROFILE));
    }
    EXPECT_STREQ(stExpected.pszSource, pEntry->Cell(0, Application::TOKEN_VIDEO_SOURCE));
    EXPECT_STREQ(stExpected.pszMainEncoder, pEntry->Cell(0, Application::TOKEN_VIDEO_ENCODER));
    EXPECT_STREQ(stExpected.pszPtz, pEntry->Cell(0, Application::TOKEN_PTZ_CONFIGURATION));
  }
  // The channels run from 0 to 2. Find gives null past the end, so its result has to be checked
  // before a cell is read.
  EXPECT_EQ(nullptr, table.Find(3));
}

// The prefix "profile-" may stand anywhere in the token. Before an underscore, two digits count
// for the channel, so "profile-123_4" is channel 12, stream 4. Without an underscore the stream is
// 0 and a number too large is held at INT_MAX. Text where digits belong reads as 0 and is still a
// success.
TEST(OnvifProfileTokenTest, ChannelAndStreamFromAToken) {
  struct Case {
    const char* pszToken;
    int nResult, nChannel, nStream;
  } astCases[] = {
      {"profile-12_1", 0, 12, 1},
      {"profile-3", 0, 3, 0},
      {"profile-0_2", 0, 0, 2},
      {"profile-123_4", 0, 12, 4},
      {"profile-x_y", 0, 0, 0},
      {"a_profile-7", 0, 7, 0},
      {"profile-99999999999", 0, INT_MAX, 0},
      {"MainStream", 1, 0, 0},
  };
  for (const Case& stCase : astCases) {
    // Neither output is expected to be -1, so these values show that both are written, even for
    // "MainStream", where the result is 1 and both become 0.
    int nChannel = -1, nStream = -1;
    EXPECT_EQ(stCase.nResult, Application::GetChannelAndStream(stCase.pszToken, nChannel, nStream))
        << stCase.pszToken;
    EXPECT_EQ(stCase.nChannel, nChannel) << stCase.pszToken;
    EXPECT_EQ(stCase.nStream, nStream) << stCase.pszToken;
  }
  // Null and empty text also give 1, but leave the outputs alone, unlike a token that merely lacks
  // the prefix. The cast gives both list elements one type; a bare nullptr beside a string literal
  // would not let the compiler deduce it.
  for (const char* pszEmpty : {static_cast<const char*>(nullptr), ""}) {
    int nChannel = -1, nStream = -1;
    EXPECT_EQ(1, Application::GetChannelAndStream(pszEmpty, nChannel, nStream));
    EXPECT_EQ(-1, nChannel);
    EXPECT_EQ(-1, nStream);
  }
}

// ----- logins against the virtual device

class OnvifSessionTest : public COnvifFixture {};

TEST_F(OnvifSessionTest, ALoginTakesTheServiceAddressesAndFillsTheTokens) {
  const int32_t hUser = Login();
  ASSERT_GE(hUser, 0);
  Application::CUser& user = Session(hUser);
  EXPECT_EQ(m_pDevice->DeviceServiceUrl(), user.DeviceServiceAddress());
  // A login by dotted address takes the device service URL as the device's identity. A login by
  // URL leaves the identity empty, as the next test shows.
  EXPECT_EQ(m_pDevice->DeviceServiceUrl(), user.DeviceIdentity());
  EXPECT_EQ(m_pDevice->ServiceUrl("media_service"), user.MediaServiceAddress());
  EXPECT_EQ(m_pDevice->ServiceUrl("event_service"), user.EventServiceAddress());
  EXPECT_EQ(m_pDevice->ServiceUrl("ptz_service"), user.PTZServiceAddress());
  EXPECT_EQ(m_pDevice->ServiceUrl("imaging_service"), user.ImagingServiceAddress());
  EXPECT_EQ(1, user.ChannelNum());
  // The clock, which ONVIF serves without a login, then the capabilities and the profiles.
  EXPECT_EQ((std::vector<std::string>{"GetSystemDateAndTime", "GetCapabilities", "GetProfiles"}),
            m_pDevice->Operations());
}

TEST_F(OnvifSessionTest, AUrlLoginIsUsedAsItStandsWithoutAnIdentity) {
  // Port 9 is not the device's port. The login works because the address is a URL with its own
  // port, and the record's port plays no part in it.
  UserLoginPara stPara = LoginRecord(m_pDevice->DeviceServiceUrl(), 9);
  int32_t hUser = -1;
  ASSERT_EQ(0, OnvifClient_UserLogin(&hUser, &stPara));
  EXPECT_EQ(m_pDevice->DeviceServiceUrl(), Session(hUser).DeviceServiceAddress());
  EXPECT_STREQ("", Session(hUser).DeviceIdentity());
}

// The result alone does not tell whether a token was found. A known channel with an empty cell
// gives 0 and an empty text, a stream or token type out of range gives 0 and leaves the buffer
// alone, and channel 2 gives 1 and also leaves it alone.
TEST_F(OnvifSessionTest, TokenLookUps) {
  const int32_t hUser = Login();
  Application::CUser& user = Session(hUser);
  struct Case {
    int nChannel, nStreamType, nTokenType, nResult;
    const char* pszToken;  // null: the output keeps its text
  } astCases[] = {
      {0, 0, Application::TOKEN_PROFILE, 0, "profile-0_0"},
      {0, 1, Application::TOKEN_PROFILE, 0, "profile-0_1"},
      {0, 2, Application::TOKEN_PROFILE, 0, "profile-0_1"},
      {0, 0, Application::TOKEN_VIDEO_ENCODER, 0, "vec-0"},
      {0, 1, Application::TOKEN_VIDEO_ENCODER, 0, "vec-1"},
      {0, 0, Application::TOKEN_VIDEO_SOURCE, 0, "video-source-0"},
      {0, 0, Application::TOKEN_AUDIO_SOURCE, 0, "audio-source-0"},
      {0, 0, Application::TOKEN_AUDIO_ENCODER, 0, "aec-0"},
      {0, 0, Application::TOKEN_PTZ_CONFIGURATION, 0, ""},
      {1, 0, Application::TOKEN_PROFILE, 0, ""},  // channel 1 of a one-channel device
      {2, 0, Application::TOKEN_PROFILE, 1, nullptr},
      {0, 3, Application::TOKEN_PROFILE, 0, nullptr},
      {0, 0, 6, 0, nullptr},
  };
  for (const Case& stCase : astCases) {
    // The preset text tells a buffer that was not written from one that was written with an empty
    // token.
    char acToken[Application::kTokenCapacity] = "untouched";
    EXPECT_EQ(stCase.nResult, user.GetChannelProfile(stCase.nChannel, stCase.nStreamType,
                                                     stCase.nTokenType, acToken))
        << stCase.nChannel << "/" << stCase.nStreamType << "/" << stCase.nTokenType;
    EXPECT_STREQ(stCase.pszToken != nullptr ? stCase.pszToken : "untouched", acToken)
        << stCase.nChannel << "/" << stCase.nStreamType << "/" << stCase.nTokenType;
  }
  int nChannel = -1;
  EXPECT_EQ(0, user.GetChannelIndex(Application::TOKEN_VIDEO_ENCODER, "vec-0", nChannel));
  EXPECT_EQ(0, nChannel);
  // Set back so that the 0 found by the previous look-up cannot pass for the result of the next
  // one.
  nChannel = -1;
  // Type -1 searches the tokens of every type, so the audio encoder's token is found without
  // naming its kind.
  EXPECT_EQ(0, user.GetChannelIndex(-1, "aec-0", nChannel));
  EXPECT_EQ(0, nChannel);
  // With a type given, only tokens of that type count: "vec-0" exists, but as a video encoder. The
  // comparison is also case-sensitive, and the types 7 and -2 are refused, not treated like -1.
  EXPECT_EQ(1, user.GetChannelIndex(Application::TOKEN_PROFILE, "vec-0", nChannel));
  EXPECT_EQ(1, user.GetChannelIndex(Application::TOKEN_PROFILE, "PROFILE-0_0", nChannel));
  EXPECT_EQ(1, user.GetChannelIndex(7, "profile-0_0", nChannel));
  EXPECT_EQ(1, user.GetChannelIndex(-2, "profile-0_0", nChannel));
}

TEST_F(OnvifSessionTest, AJpegOnlyCameraLogsInWithAnEmptyTableWhichALookUpAsksForAgain) {
  tagOnvifProfile stJpeg;
  stJpeg.strToken = "jpeg";
  stJpeg.videoEncoderToken = "vec-jpeg";
  stJpeg.strEncoding = "JPEG";
  // The profiles have to be in place before the login, which reads them to fill the table.
  m_pDevice->SetProfiles({stJpeg});
  const int32_t hUser = Login();
  ASSERT_GE(hUser, 0);
  EXPECT_TRUE(Session(hUser).ProfileTable().Empty());
  EXPECT_EQ(0, Session(hUser).ChannelNum());
  char acToken[Application::kTokenCapacity] = "untouched";
  // An empty table makes the look-up ask the device again. The answer still has no H.264 profile,
  // so the look-up succeeds with an empty token.
  EXPECT_EQ(0, Session(hUser).GetChannelProfile(0, 0, Application::TOKEN_PROFILE, acToken));
  EXPECT_STREQ("", acToken);
  // One request comes from the login and one from the look-up.
  EXPECT_EQ(2u, m_pDevice->CountOf("GetProfiles"));
}

TEST_F(OnvifSessionTest, GetProfilesIsTriedTwice) {
  m_pDevice->FailGetProfiles(1);
  int32_t hUser = Login();
  // SetUp restarted the library, so the first session gets handle 0.
  EXPECT_EQ(0, hUser);
  EXPECT_EQ(2u, m_pDevice->CountOf("GetProfiles"));
  EXPECT_EQ(0, OnvifClient_UserLogout(hUser));

  m_pDevice->ClearRequests();
  // Two failures use up both attempts, so this login fails where the one above recovered on its
  // second try.
  m_pDevice->FailGetProfiles(2);
  UserLoginPara stPara = DeviceLogin();
  hUser = -1;
  EXPECT_EQ(1, OnvifClient_UserLogin(&hUser, &stPara));
  EXPECT_EQ(-1, hUser);
  EXPECT_EQ(2u, m_pDevice->CountOf("GetProfiles"));
  // The failed login freed its slot: the next one gets the first handle again.
  EXPECT_EQ(0, Login());
}

TEST_F(OnvifSessionTest, ADeviceThatStopsHalfWayThroughAnAnswerIsAskedOnce) {
  // Each stalled request fails after its own time-out and is not sent again.
  for (const char* pszOperation : {"GetCapabilities", "GetProfiles"}) {
    m_pDevice->ClearRequests();
    m_pDevice->StallAnswers(pszOperation);
    UserLoginPara stPara = DeviceLogin();
    int32_t hUser = -1;
    EXPECT_EQ(1, OnvifClient_UserLogin(&hUser, &stPara)) << pszOperation;
    // A refused GetProfiles is tried a second time, but one that ran into the time-out is not, so
    // a silent device costs one wait.
    EXPECT_EQ(1u, m_pDevice->CountOf(pszOperation)) << pszOperation;
    // The next round has to get past GetCapabilities to reach GetProfiles, so the stall must end
    // here.
    m_pDevice->ReleaseAnswers();
  }
}

// A device that sends its answer a byte at a time, each byte sooner than the time-out, and then
// stops: the login waits its 10 s time-out once for the whole answer, and asks nothing more.
TEST_F(OnvifSessionTest, ADeviceThatTricklesItsAnswerAndStopsIsWaitedForOnce) {
  for (const char* pszOperation : {"GetSystemDateAndTime", "GetCapabilities", "GetProfiles"}) {
    SCOPED_TRACE(pszOperation);
    m_pDevice->ClearRequests();
    // With a second between bytes no single gap reaches the time-out. A limit that started again
    // with each byte would stretch the wait, so the 10 s have to cover the whole answer.
    m_pDevice->TrickleAnswers(pszOperation, 9, std::chrono::seconds(1));
    UserLoginPara stPara = DeviceLogin();
    int32_t hUser = -1;
    // The steady clock does not jump when the system time is set, so the measured wait can be
    // relied on.
    const auto tStart = std::chrono::steady_clock::now();
    EXPECT_EQ(1, OnvifClient_UserLogin(&hUser, &stPara));
    const auto elapsed = std::chrono::steady_clock::now() - tStart;
    EXPECT_GE(elapsed, std::chrono::seconds(10));
    EXPECT_EQ(-1, hUser);
    EXPECT_EQ(1u, m_pDevice->CountOf(pszOperation));
    ASSERT_FALSE(m_pDevice->Operations().empty());
    // The trickled request is the last one, so the login ended there. This holds for the clock
    // too: a time-out on it fails the login, while a fault on it does not, as
    // ADeviceThatDoesNotTellItsTimeIsLoggedInToByThePcsClock shows.
    EXPECT_EQ(pszOperation, m_pDevice->Operations().back());
    m_pDevice->ReleaseAnswers();
  }
  // Shows that bytes really went out slowly; without them the rounds above would only repeat the
  // plain stall.
  EXPECT_GT(m_pDevice->TrickledBytes(), 0u);
}

// An address that is present must be usable, but a service may be missing. The imaging address
// does name a host and fails for its length: 17 characters and 300 more make 317.
TEST_F(OnvifSessionTest, CapabilityAddressesThatCannotBeUsedFailTheLogin) {
  struct Case {
    const char* pszService;
    std::optional<std::string> address;
    int nResult;
  } astCases[] = {
      {"media", std::string("http:///onvif/media_service"), 1},
      {"ptz", std::string("http://:80/onvif/ptz_service"), 1},
      {"imaging", "http://127.0.0.1/" + std::string(300, 'x'), 1},
      {"events", std::nullopt, 0},
      {"ptz", std::nullopt, 0},
  };
  for (const Case& stCase : astCases) {
    m_pDevice->SetCapabilityAddress(stCase.pszService, stCase.address);
    UserLoginPara stPara = DeviceLogin();
    int32_t hUser = -1;
    EXPECT_EQ(stCase.nResult, OnvifClient_UserLogin(&hUser, &stPara)) << stCase.pszService;
    if (stCase.nResult == 0) {
      Application::CUser& user = Session(hUser);
      if (std::string(stCase.pszService) == "events") {
        EXPECT_STREQ("", user.EventServiceAddress());
      }
      if (std::string(stCase.pszService) == "ptz") {
        // Without a PTZ address of its own the session sends PTZ requests to the device service,
        // whereas a missing event address simply stays empty.
        EXPECT_EQ(m_pDevice->DeviceServiceUrl(), user.PTZServiceAddress());
      }
      OnvifClient_UserLogout(hUser);
    }
    // Otherwise the bad media address of the first row would still be there and fail the rows that
    // expect a login.
    m_pDevice->ClearCapabilityAddresses();
  }
}

TEST_F(OnvifSessionTest, AWrongPasswordIsRefusedByTheDeviceWithThePasswordError) {
  // Cameras word the refusal differently: gSOAP's wsse:FailedAuthentication fault, or
  // ter:NotAuthorized with HTTP 400, 401 or 500.
  for (int nStatus : {0, 400, 401, 500}) {
    m_pDevice->RefuseBadTokenWith(nStatus);
    m_pDevice->ClearRequests();
    UserLoginPara stPara = LoginRecord("127.0.0.1", m_pDevice->Port(), "admin", "wrong");
    int32_t hUser = -1;
    EXPECT_EQ(CLIENT_RESULT_LOGIN_PASSWORD, OnvifClient_UserLogin(&hUser, &stPara)) << nStatus;
    EXPECT_EQ(-1, hUser);
    // The clock, read without a token, then the capabilities, refused.
    const std::vector<DeviceSim::tagOnvifRequest> requests = m_pDevice->Requests();
    // The clock was read just before, so the refusal is not put down to it: the login neither
    // reads it again nor repeats the request. The assertion also guards the two indexed reads
    // below.
    ASSERT_EQ(2u, requests.size()) << nStatus;
    EXPECT_EQ("GetSystemDateAndTime", requests[0].strOperation);
    EXPECT_EQ("GetCapabilities", requests[1].strOperation);
    EXPECT_FALSE(requests[1].bTokenValid);
  }
}

// ----- the device's clock

// A device clock tOffset seconds off the host's, by which alone the device times tokens.
void SetDeviceClock(DeviceSim::CVirtualOnvifDevice& device, std::time_t tOffset) {
  const std::time_t tDevice = std::time(nullptr) + tOffset;
  std::tm stUtc{};
  // The broken-down time is in UTC, as the device's field expects, and goes into the caller's own
  // structure instead of a shared one.
  gmtime_r(&tDevice, &stUtc);
  device.ChangeSettings([&](DeviceSim::tagOnvifDeviceSettings& stSettings) {
    // tm_year counts from 1900 and tm_mon from 0, so February 2017 is held as 117 and 1 and needs
    // both corrections.
    stSettings.stClock.utc =
        DeviceSim::tagOnvifDateTime{stUtc.tm_year + 1900, stUtc.tm_mon + 1, stUtc.tm_mday,
                                    stUtc.tm_hour,        stUtc.tm_min,     stUtc.tm_sec};
    stSettings.stClock.bTokensByThisClockOnly = true;
  });
}

// A camera whose clock is hours off (after a power cut, or never set) takes only tokens stamped
// by its own clock: the login reads it first, without a token, and the session's requests go by it.
TEST_F(OnvifSessionTest, ACameraWhoseClockIsOffTakesTheRightPassword) {
  const std::time_t kHour = 3600;
  // The first offset is -(18000 + 1020) = -19020 seconds. Its 17 minutes are no time zone step, so
  // an offset rounded to whole or half hours would miss by far more than the 120 seconds allowed
  // below.
  for (std::time_t tOffset : {-(5 * kHour + 17 * 60), 3 * kHour, std::time_t{0}}) {
    SCOPED_TRACE(tOffset);
    SetDeviceClock(*m_pDevice, tOffset);
    m_pDevice->ClearRequests();
    UserLoginPara stPara = DeviceLogin();
    int32_t hUser = -1;
    ASSERT_EQ(0, OnvifClient_UserLogin(&hUser, &stPara));
    // The offset is the device's time minus the host's, in seconds, so a camera that is behind
    // gives a negative number. The tolerance covers the time that passes between setting the clock
    // and reading it.
    EXPECT_NEAR(static_cast<double>(tOffset), static_cast<double>(Session(hUser).ClockOffset()),
                120.0);
    // A later request of the session, on a context of its own.
    OnvifTest::CConfigBuffer buffer(123, KESTO_CFG_WHOLE_BLOCK, sizeof(DeviceInfoStruct));
    EXPECT_EQ(0, OnvifClient_GetConfigV2(hUser, buffer.Head()));
    // The record area starts filled with 0xA5 bytes, so a 1 here was written by the call.
    EXPECT_EQ(1u, buffer.As<DeviceInfoStruct>().Valid);
    const std::vector<DeviceSim::tagOnvifRequest> requests = m_pDevice->Requests();
    ASSERT_EQ((std::vector<std::string>{"GetSystemDateAndTime", "GetCapabilities", "GetProfiles",
                                        "GetDeviceInformation"}),
              m_pDevice->Operations());
    EXPECT_TRUE(requests[0].strCreated.empty());
    // Request 0 is the clock, which carries no token; each later one must have been stamped with
    // the device's time.
    for (std::size_t i = 1; i < requests.size(); ++i) {
      EXPECT_TRUE(requests[i].bTokenValid) << requests[i].strOperation;
    }
    // The offset is read at login, so each round needs a new session to pick up the next clock.
    EXPECT_EQ(0, OnvifClient_UserLogout(hUser));
  }
}

// A camera that reaches its time server after the login (or whose clock another client sets)
// refuses the session's next token once; the session reads the clock again and the request goes
// through. A refusal with the clock where it was is not sent again.
TEST_F(OnvifSessionTest, ACameraWhoseClockMovesAfterTheLoginIsReadAgainOnce) {
  SetDeviceClock(*m_pDevice, -9 * 3600);
  const int32_t hUser = Login();
  ASSERT_GE(hUser, 0);
  // The session still holds an offset of about -32400 seconds, so its next token is nine hours old
  // by the device's clock and is refused.
  SetDeviceClock(*m_pDevice, 0);
  m_pDevice->ClearRequests();
  OnvifTest::CConfigBuffer buffer(123, KESTO_CFG_WHOLE_BLOCK, sizeof(DeviceInfoStruct));
  EXPECT_EQ(0, OnvifClient_GetConfigV2(hUser, buffer.Head()));
  const std::vector<DeviceSim::tagOnvifRequest> requests = m_pDevice->Requests();
  ASSERT_EQ((std::vector<std::string>{"GetDeviceInformation", "GetSystemDateAndTime",
                                      "GetDeviceInformation"}),
            m_pDevice->Operations());
  // Request 0 carries the old stamp, request 1 is the clock without a token, and request 2 is the
  // first one repeated with the new offset.
  EXPECT_FALSE(requests[0].bTokenValid);
  EXPECT_TRUE(requests[2].bTokenValid);
  // The new offset replaces the old one in the session, so later requests are stamped correctly
  // from the start.
  EXPECT_NEAR(0.0, static_cast<double>(Session(hUser).ClockOffset()), 120.0);

  // The password changed on the camera: refused, the clock read, not sent again.
  m_pDevice->ChangeSettings([](DeviceSim::tagOnvifDeviceSettings& stSettings) {
    stSettings.vecUsers = {{"admin", "changed"}};
  });
  m_pDevice->ClearRequests();
  EXPECT_EQ(1, OnvifClient_GetConfigV2(hUser, buffer.Head()));
  // The clock gives the same offset as before, so a repeat would be refused again. That comparison
  // keeps a wrong password from being sent a second time.
  EXPECT_EQ((std::vector<std::string>{"GetDeviceInformation", "GetSystemDateAndTime"}),
            m_pDevice->Operations());
}

TEST_F(OnvifSessionTest, EachSessionStampsByItsOwnDevicesClock) {
  DeviceSim::CVirtualOnvifDevice ahead;
  ASSERT_EQ(0, ahead.Start());
  // The two clocks are nine hours apart, -7 and +2, so an offset shared between sessions would be
  // wrong for at least one of them.
  SetDeviceClock(*m_pDevice, -7 * 3600);
  SetDeviceClock(ahead, 2 * 3600);
  const int32_t hBehind = Login();
  UserLoginPara stPara = LoginRecord("127.0.0.1", ahead.Port());
  int32_t hAhead = -1;
  ASSERT_EQ(0, OnvifClient_UserLogin(&hAhead, &stPara));
  ASSERT_GE(hBehind, 0);
  // Requests of both sessions, in turns.
  for (int i = 0; i < 2; ++i) {
    for (int32_t hUser : {hBehind, hAhead}) {
      OnvifTest::CConfigBuffer buffer(123, KESTO_CFG_WHOLE_BLOCK, sizeof(DeviceInfoStruct));
      EXPECT_EQ(0, OnvifClient_GetConfigV2(hUser, buffer.Head())) << hUser;
    }
  }
  for (DeviceSim::CVirtualOnvifDevice* pDevice : {m_pDevice.get(), &ahead}) {
    // Each session makes two calls, so two requests. A token stamped by the wrong clock would be
    // refused and its request repeated, so the call could still succeed, but the count would rise.
    EXPECT_EQ(2u, pDevice->CountOf("GetDeviceInformation"));
    for (const DeviceSim::tagOnvifRequest& stRequest : pDevice->Requests()) {
      if (stRequest.strOperation == "GetSystemDateAndTime") continue;
      EXPECT_TRUE(stRequest.bTokenValid) << stRequest.strOperation;
    }
  }
}

// A device that does not tell its time, or refuses to without a login, is logged in to by the
// PC's clock as before.
TEST_F(OnvifSessionTest, ADeviceThatDoesNotTellItsTimeIsLoggedInToByThePcsClock) {
  m_pDevice->FailOperation("GetSystemDateAndTime");
  int32_t hUser = Login();
  ASSERT_GE(hUser, 0);
  // An offset of 0 means that tokens are stamped with the host's own time.
  EXPECT_EQ(0, Session(hUser).ClockOffset());
  EXPECT_EQ(0, OnvifClient_UserLogout(hUser));
  m_pDevice->ChangeSettings(
      [](DeviceSim::tagOnvifDeviceSettings& stSettings) { stSettings.stClock.utc.reset(); });
  hUser = Login();
  ASSERT_GE(hUser, 0);
  EXPECT_EQ(0, Session(hUser).ClockOffset());
}

TEST_F(OnvifSessionTest, ADeviceCheckingCredentialsFromGetProfilesOnGivesThePasswordError) {
  // GetCapabilities is answered to anyone; GetProfiles is refused as not authorized.
  m_pDevice->AnswerRaw(
      "GetProfiles",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:ter=\"http://www.onvif.org/ver10/error\"><env:Body><env:Fault><env:Code>"
      "<env:Value>env:Sender</env:Value><env:Subcode><env:Value>ter:NotAuthorized</env:Value>"
      "</env:Subcode></env:Code><env:Reason><env:Text xml:lang=\"en\">Sender not Authorized"
      "</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>");
  UserLoginPara stPara = DeviceLogin();
  int32_t hUser = -1;
  // The error comes from the ter:NotAuthorized code in the fault, not from which request was
  // refused.
  EXPECT_EQ(CLIENT_RESULT_LOGIN_PASSWORD, OnvifClient_UserLogin(&hUser, &stPara));
  EXPECT_EQ(-1, hUser);
  // Any other refusal of GetProfiles stays the plain failure.
  m_pDevice->AnswerRaw("GetProfiles", "");
  // Both attempts have to fail, since after a single failure the second try would log in.
  m_pDevice->FailGetProfiles(2);
  EXPECT_EQ(1, OnvifClient_UserLogin(&hUser, &stPara));
}

TEST_F(OnvifSessionTest, AnUnreachableDeviceIsNoPasswordError) {
  // Read while the device still runs; once it has stopped, nothing listens on this port.
  const uint16_t wGone = m_pDevice->Port();
  m_pDevice->Stop();
  UserLoginPara stPara = LoginRecord("127.0.0.1", wGone);
  int32_t hUser = -1;
  // With no answer at all nothing is known about the password, so the result is the plain 1.
  EXPECT_EQ(1, OnvifClient_UserLogin(&hUser, &stPara));
}

TEST_F(OnvifSessionTest, ADeviceAskingForHttpAuthenticationGetsDigestNeverBasic) {
  m_pDevice->RequireHttpDigest(true);
  const int32_t hUser = Login();
  ASSERT_GE(hUser, 0);
  std::size_t digests = 0;
  for (const DeviceSim::tagOnvifRequest& stRequest : m_pDevice->Requests()) {
    // Basic credentials carry the password in a form that anyone on the network can decode, so
    // they must not appear even when the device asks for authentication.
    EXPECT_FALSE(stRequest.bHttpBasic) << stRequest.strOperation;
    if (stRequest.bHttpDigest) {
      ++digests;
      // The clock is read without a token.
      EXPECT_EQ(stRequest.strOperation != "GetSystemDateAndTime", stRequest.bTokenValid)
          << stRequest.strOperation;
    }
  }
  // Each request (the clock, the capabilities, the profiles) was first answered 401, then sent
  // again with HTTP Digest credentials.
  EXPECT_EQ(3u, digests);
  // Three operations, each sent once without HTTP credentials and once with them, make six.
  EXPECT_EQ(6u, m_pDevice->Requests().size());
}

TEST_F(OnvifSessionTest, ALoginWaitingForOneDeviceDoesNotHoldUpALoginToAnother) {
  DeviceSim::CVirtualOnvifDevice slow;
  ASSERT_EQ(0, slow.Start());
  slow.HoldAnswers("GetProfiles");
  // The test reads this flag while the login thread may be writing it, so it is atomic. The handle
  // and the result are plain integers because they are read after the join.
  std::atomic<bool> bSlowDone{false};
  int32_t hSlow = -1, nSlowResult = -1;
  std::thread slowLogin([&] {
    UserLoginPara stPara = LoginRecord("127.0.0.1", slow.Port());
    nSlowResult = OnvifClient_UserLogin(&hSlow, &stPara);
    bSlowDone = true;
  });
  // The slow device holds its GetProfiles answer; a login to this device goes through meanwhile.
  ASSERT_TRUE(WaitFor([&] { return slow.CountOf("GetProfiles") == 1; }));
  // This login runs on the test's own thread while the other waits inside the library. A lock held
  // for the length of a login would block it here.
  const int32_t hFast = Login();
  EXPECT_GE(hFast, 0);
  // Shows that the two logins really overlapped.
  EXPECT_FALSE(bSlowDone);
  // The release has to come before the join, which would otherwise wait until the slow login gave
  // up.
  slow.ReleaseAnswers();
  slowLogin.join();
  EXPECT_EQ(0, nSlowResult);
  EXPECT_NE(hFast, hSlow);
  EXPECT_TRUE(Session(hSlow).IsLoggedIn());
  EXPECT_TRUE(Session(hFast).IsLoggedIn());
}

}  // namespace
