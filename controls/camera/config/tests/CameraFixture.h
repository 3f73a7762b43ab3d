#pragma once

// The fixture of the page and save tests: a scripted camera with typical blocks, a recording
// view, a fresh mirror and the tab control over them.

#include <gtest/gtest.h>

#include <initializer_list>

#include "CFakeCamera.h"

namespace CameraConfigTest {

class CameraFixture : public ::testing::Test {
 protected:
  // Scripts the blocks, binds the tab control to the camera, shows the groups and forgets the
  // calls that took.
  void OpenGroups(const CameraConfig::tagCameraDevice& stDevice, std::initializer_list<int32_t> listGroups) {
    blocks.ScriptInto(camera);
    tabs.SetDevice(stDevice);
    for (int32_t nGroup : listGroups) tabs.ShowGroup(nGroup, {});
    camera.ClearCalls();
  }

  tagCameraBlocks blocks = tagCameraBlocks::Typical();
  CFakeCamera camera;
  CRecordingView view;
  CameraConfig::CCameraMirror mirror;
  CameraConfig::CCameraTabModel tabs{mirror, camera, view};
};

}  // namespace CameraConfigTest
