#pragma once

// The remote command tests' ground: the session tests' library and virtual device with one user
// logged in, and the device's remote state to arrange before a command and to read after it.

#include <functional>

#include "../session/SessionTestKit.h"
#include "CDeviceState.h"

namespace RemoteTestKit {

using tagRemoteState = DeviceSim::CDeviceState::tagRemoteState;

// What a command wrote back to its caller, for the cases that read outputs.
struct tagOutputs {
  uint32_t dwFirst = 0xA5A5A5A5;
  uint32_t dwSecond = 0xA5A5A5A5;
  ImageCaptureResult stCapture{};
  PanelStatus stPanel{};
};

// One command through its export against the device: the device's state before, the call, the
// result, and what must hold of the state and the outputs after.
struct tagStateCase {
  const char* pszName;
  std::function<void(tagRemoteState&)> fnBefore;
  std::function<int32_t(int32_t hUser, tagOutputs& stOut)> fnCall;
  int32_t nResult;
  std::function<void(const tagRemoteState&, const tagOutputs&)> fnAfter;
};

class CRemoteTest : public SessionTestKit::CSessionTest {
 protected:
  void SetUp() override {
    SessionTestKit::CSessionTest::SetUp();
    ASSERT_EQ(0, Login(m_hUser));
  }

  DeviceSim::CDeviceState& State() { return m_pDevice->State(); }

  // Each case on a device state of its own making; the device is the same for all of them.
  void RunStateCases(const std::vector<tagStateCase>& vecCases) {
    for (const tagStateCase& stCase : vecCases) {
      SCOPED_TRACE(stCase.pszName);
      State().UpdateRemoteState([&](tagRemoteState& stState) {
        stState = tagRemoteState();
        if (stCase.fnBefore) stCase.fnBefore(stState);
      });
      tagOutputs stOut;
      std::memset(&stOut.stCapture, 0x5A, sizeof stOut.stCapture);
      std::memset(&stOut.stPanel, 0x5A, sizeof stOut.stPanel);
      EXPECT_EQ(stCase.nResult, stCase.fnCall(m_hUser, stOut));
      if (stCase.fnAfter) stCase.fnAfter(State().RemoteState(), stOut);
    }
  }

  int32_t m_hUser = -1;
};

}  // namespace RemoteTestKit
