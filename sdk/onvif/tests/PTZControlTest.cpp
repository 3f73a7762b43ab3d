// PTZ control against the virtual device: one table of (code, parameter 1, parameter 2) against
// the request the device received, presets through the device's state, and the results the
// export gives.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "OnvifTestKit.h"

namespace {

using DeviceSim::tagOnvifRequest;

class OnvifPTZControlTest : public OnvifTest::COnvifFixture {
 protected:
  void SetUp() override {
    COnvifFixture::SetUp();
    m_hUser = Login();
    ASSERT_GE(m_hUser, 0);
    m_pDevice->ClearRequests();
  }
  int32_t m_hUser = -1;
};

// A vector component as a number; NaN when the request has none.
float Component(const tagOnvifRequest& stRequest, const std::string& strPath) {
  const std::optional<std::string> text = stRequest.Field(strPath);
  return text.has_value() ? std::stof(*text) : std::numeric_limits<float>::quiet_NaN();
}

TEST_F(OnvifPTZControlTest, EachCodeSendsItsRequest) {
  enum eRequestKind { MOVE, STOP, AUX, PRESET, NOTHING };
  struct Case {
    int nCode, nParam1;
    uint32_t dwParam2;
    int nResult;
    eRequestKind eKind;
    const char* pszOperation = nullptr;
    float fPan = 0, fTilt = 0, fZoom = 0;  // MOVE
    const char* pszStopPanTilt = nullptr;  // STOP: the flags as sent, nullptr when absent
    const char* pszStopZoom = nullptr;
    const char* pszText = nullptr;         // AUX: the text; PRESET: the token
  } astCases[] = {
      {21, 1, 5, 0, MOVE, "ContinuousMove", 0, 0.5f, 0},
      {22, 1, 5, 0, MOVE, "ContinuousMove", 0, -0.5f, 0},
      {23, 1, 3, 0, MOVE, "ContinuousMove", -0.3f, 0, 0},
      {24, 1, 10, 0, MOVE, "ContinuousMove", 1, 0, 0},
      {25, 1, 2, 0, MOVE, "ContinuousMove", -0.2f, 0.2f, 0},
      {26, 1, 2, 0, MOVE, "ContinuousMove", 0.2f, 0.2f, 0},
      {27, 1, 2, 0, MOVE, "ContinuousMove", -0.2f, -0.2f, 0},
      {28, 1, 2, 0, MOVE, "ContinuousMove", 0.2f, -0.2f, 0},
      {11, 1, 10, 0, MOVE, "ContinuousMove", 0, 0, -1},
      {12, 1, 4, 0, MOVE, "ContinuousMove", 0, 0, 0.4f},
      // Faster than the generic speed space goes at its top.
      {24, 1, 25, 0, MOVE, "ContinuousMove", 1, 0, 0},
      {21, 0, 5, 0, STOP, "Stop", 0, 0, 0, "true", nullptr},
      {28, 0, 0, 0, STOP, "Stop", 0, 0, 0, "true", nullptr},
      {11, 0, 5, 0, STOP, "Stop", 0, 0, 0, nullptr, "true"},
      {12, 0, 5, 0, STOP, "Stop", 0, 0, 0, nullptr, "true"},
      {10, 7, 7, 0, STOP, "Stop", 0, 0, 0, nullptr, nullptr},
      {2, 1, 0, 0, AUX, "SendAuxiliaryCommand", 0, 0, 0, nullptr, nullptr, "LightPowerOpen"},
      {2, 0, 0, 0, AUX, "SendAuxiliaryCommand", 0, 0, 0, nullptr, nullptr, "LightPowerClose"},
      {3, 2, 0, 0, AUX, "SendAuxiliaryCommand", 0, 0, 0, nullptr, nullptr, "WiperClose"},
      {4, 1, 0, 0, AUX, "SendAuxiliaryCommand", 0, 0, 0, nullptr, nullptr, "FansOpen"},
      {5, 1, 0, 0, AUX, "SendAuxiliaryCommand", 0, 0, 0, nullptr, nullptr, "HeaterOpen"},
      {6, 0, 0, 0, AUX, "SendAuxiliaryCommand", 0, 0, 0, nullptr, nullptr, "AuxEquimentClose"},
      {13, 1, 0, 0, AUX, "SendAuxiliaryCommand", 0, 0, 0, nullptr, nullptr, "FocusNearOpen"},
      {14, 0, 0, 0, AUX, "SendAuxiliaryCommand", 0, 0, 0, nullptr, nullptr, "FocusFarClose"},
      {15, 1, 0, 0, AUX, "SendAuxiliaryCommand", 0, 0, 0, nullptr, nullptr, "ApertureUpOpen"},
      {16, 1, 0, 0, AUX, "SendAuxiliaryCommand", 0, 0, 0, nullptr, nullptr, "ApertureDownOpen"},
      {17, 1, 0, 0, AUX, "SendAuxiliaryCommand", 0, 0, 0, nullptr, nullptr, "AutoZoomOpen"},
      {18, 9, 0, 0, AUX, "SendAuxiliaryCommand", 0, 0, 0, nullptr, nullptr, "AutoFocusClose"},
      {19, 1, 0, 0, AUX, "SendAuxiliaryCommand", 0, 0, 0, nullptr, nullptr, "AutoApertureOpen"},
      // Presets: the device's list first. A new number is created without a token, named by
      // its number; the device's token for it is used afterwards.
      {40, 3, 0, 0, PRESET, "SetPreset", 0, 0, 0, nullptr, nullptr, nullptr},
      {42, 3, 0, 0, PRESET, "GotoPreset", 0, 0, 0, nullptr, nullptr, "preset-1"},
      {40, 3, 0, 0, PRESET, "SetPreset", 0, 0, 0, nullptr, nullptr, "preset-1"},
      {41, 3, 0, 0, PRESET, "RemovePreset", 0, 0, 0, nullptr, nullptr, "preset-1"},
      {40, -2, 0, 0, PRESET, "SetPreset", 0, 0, 0, nullptr, nullptr, nullptr},
      // A move's action other than start and stop sends nothing.
      {21, 2, 5, 0, NOTHING}, {11, -1, 5, 0, NOTHING}, {12, 7, 5, 0, NOTHING},
      // Codes without a request.
      {7, 1, 0, 1, NOTHING}, {8, 1, 0, 1, NOTHING}, {9, 0, 0, 1, NOTHING}, {20, 1, 5, 1, NOTHING},
      {29, 1, 5, 1, NOTHING}, {39, 1, 5, 1, NOTHING}, {43, 1, 0, 1, NOTHING},
      {1, 1, 5, 4, NOTHING}, {0, 1, 5, 4, NOTHING}, {-3, 1, 5, 4, NOTHING},
  };
  for (const Case& stCase : astCases) {
    SCOPED_TRACE(testing::Message() << "code " << stCase.nCode << " " << stCase.nParam1 << " "
                                    << stCase.dwParam2);
    m_pDevice->ClearRequests();
    EXPECT_EQ(stCase.nResult,
              OnvifClient_PTZControl(m_hUser, 0, static_cast<uint32_t>(stCase.nCode),
                                     static_cast<uint32_t>(stCase.nParam1), stCase.dwParam2, 0, 0));
    const std::vector<tagOnvifRequest> vecRequests = m_pDevice->Requests();
    if (stCase.eKind == NOTHING) {
      EXPECT_TRUE(vecRequests.empty());
      continue;
    }
    ASSERT_EQ(stCase.eKind == PRESET ? 2u : 1u, vecRequests.size());
    if (stCase.eKind == PRESET) {
      EXPECT_EQ("GetPresets", vecRequests[0].strOperation);
      EXPECT_EQ("profile-0_0", vecRequests[0].Field("ProfileToken"));
    }
    const tagOnvifRequest& stRequest = vecRequests.back();
    EXPECT_EQ(stCase.pszOperation, stRequest.strOperation);
    EXPECT_EQ("profile-0_0", stRequest.Field("ProfileToken"));
    switch (stCase.eKind) {
      case MOVE:
        EXPECT_FLOAT_EQ(stCase.fPan, Component(stRequest, "Velocity/PanTilt/@x"));
        EXPECT_FLOAT_EQ(stCase.fTilt, Component(stRequest, "Velocity/PanTilt/@y"));
        EXPECT_FLOAT_EQ(stCase.fZoom, Component(stRequest, "Velocity/Zoom/@x"));
        EXPECT_FALSE(stRequest.Field("Velocity/PanTilt/@space").has_value());
        EXPECT_FALSE(stRequest.Field("Timeout").has_value());
        break;
      case STOP:
        EXPECT_EQ(stCase.pszStopPanTilt != nullptr
                      ? std::optional<std::string>(stCase.pszStopPanTilt)
                      : std::nullopt,
                  stRequest.Field("PanTilt"));
        EXPECT_EQ(stCase.pszStopZoom != nullptr ? std::optional<std::string>(stCase.pszStopZoom)
                                                : std::nullopt,
                  stRequest.Field("Zoom"));
        break;
      case AUX:
        EXPECT_EQ(stCase.pszText, stRequest.Field("AuxiliaryData"));
        break;
      case PRESET:
        if (stCase.pszText != nullptr) {
          EXPECT_EQ(stCase.pszText, stRequest.Field("PresetToken"));
          EXPECT_FALSE(stRequest.Field("PresetName").has_value());
        } else {
          EXPECT_FALSE(stRequest.Field("PresetToken").has_value());
          EXPECT_EQ(std::to_string(stCase.nParam1), stRequest.Field("PresetName"));
        }
        EXPECT_FALSE(stRequest.Field("Speed/PanTilt/@x").has_value());
        break;
      case NOTHING:
        break;
    }
  }
  // The presets went through the device: 3 was set, gone to and removed; -2 stays.
  const DeviceSim::tagOnvifPtz stPtz = m_pDevice->Settings().stPtz;
  ASSERT_EQ(1u, stPtz.mapPresets.size());
  EXPECT_EQ("-2", stPtz.mapPresets.begin()->second);
  EXPECT_EQ("preset-1", stPtz.currentPreset);
}

// A camera that keeps preset tokens of its own refuses any other token: each number goes to the
// token the camera gave it, whether the preset was made here or was already there.
TEST_F(OnvifPTZControlTest, ACameraWithPresetTokensOfItsOwnGetsItsOwnTokens) {
  m_pDevice->ChangeSettings([](DeviceSim::tagOnvifDeviceSettings& s) {
    s.stPtz.bOwnTokens = true;
    s.stPtz.mapPresets = {{"PresetToken_1", "Door"}, {"PresetToken_2", "Gate"}};
  });
  struct Step {
    int nCode, nPreset;
    const char* pszOperation;
    const char* pszToken;  // the token sent, nullptr: none (a new preset)
  } astSteps[] = {
      {42, 2, "GotoPreset", "PresetToken_2"},  {40, 1, "SetPreset", "PresetToken_1"},
      {40, 5, "SetPreset", nullptr},           {42, 5, "GotoPreset", "PresetToken_3"},
      {41, 5, "RemovePreset", "PresetToken_3"}, {41, 1, "RemovePreset", "PresetToken_1"},
  };
  for (const Step& stStep : astSteps) {
    SCOPED_TRACE(testing::Message() << stStep.nCode << " " << stStep.nPreset);
    m_pDevice->ClearRequests();
    EXPECT_EQ(0, OnvifClient_PTZControl(m_hUser, 0, static_cast<uint32_t>(stStep.nCode),
                                        static_cast<uint32_t>(stStep.nPreset), 0, 0, 0));
    const std::vector<tagOnvifRequest> vecRequests = m_pDevice->Requests();
    ASSERT_FALSE(vecRequests.empty());
    EXPECT_EQ(stStep.pszOperation, vecRequests.back().strOperation);
    EXPECT_EQ(stStep.pszToken != nullptr ? std::optional<std::string>(stStep.pszToken)
                                         : std::nullopt,
              vecRequests.back().Field("PresetToken"));
  }
  const DeviceSim::tagOnvifPtz stPtz = m_pDevice->Settings().stPtz;
  EXPECT_EQ((std::map<std::string, std::string>{{"PresetToken_2", "Gate"}}), stPtz.mapPresets);
  EXPECT_EQ("PresetToken_3", stPtz.currentPreset);
  // A number the camera has no preset for is not sent under a token the camera never gave.
  m_pDevice->ClearRequests();
  EXPECT_EQ(1, OnvifClient_PTZControl(m_hUser, 0, 42, 9, 0, 0, 0));
  EXPECT_EQ(std::vector<std::string>{"GetPresets"}, m_pDevice->Operations());
}

TEST_F(OnvifPTZControlTest, TheExportGivesTheMappingsResult) {
  // A fault of the device is no success.
  m_pDevice->FailOperation("ContinuousMove");
  EXPECT_EQ(1, OnvifClient_PTZControl(m_hUser, 0, 21, 1, 5, 0, 0));
  // Going to a preset the device does not have.
  EXPECT_EQ(1, OnvifClient_PTZControl(m_hUser, 0, 42, 77, 0, 0, 0));
  // A device that takes only some auxiliary commands refuses the others.
  m_pDevice->ChangeSettings(
      [](DeviceSim::tagOnvifDeviceSettings& s) { s.stPtz.vecAuxiliaries = {"WiperOpen"}; });
  EXPECT_EQ(0, OnvifClient_PTZControl(m_hUser, 0, 3, 1, 0, 0, 0));
  EXPECT_EQ(1, OnvifClient_PTZControl(m_hUser, 0, 3, 0, 0, 0, 0));
  // Handles: -1 is refused, one without a session finds none.
  EXPECT_EQ(4, OnvifClient_PTZControl(-1, 0, 21, 1, 5, 0, 0));
  EXPECT_EQ(1, OnvifClient_PTZControl(m_hUser + 1, 0, 21, 1, 5, 0, 0));
  EXPECT_EQ(1, OnvifClient_PTZControl(64, 0, 21, 1, 5, 0, 0));
}

}  // namespace
