/*
 * Gives the lens tests a scripted camera and a way to read back what was written to it. SetUp
 * fills the block members and hands them to the fake unit; a test that changes the members
 * afterwards calls ScriptBlocks again before it loads. Sent turns the recorded write calls into
 * blocks whose words are read by byte offset. The snapshots and the active device context live
 * outside the fixture, so SetUp clears the first and sets the login handle in the second.
 */
#pragma once

// The lens page's tests: the fake unit with a camera's three ELC blocks (channel 0 present, the
// values below), the snapshots forgotten, and the blocks the page wrote.

#include <cstring>
#include <memory>
#include <vector>

#include "ActiveDeviceContext.h"
#include "ElcBlockWriter.h"
#include "ElcBlocks.h"
#include "NclTestSupport.h"

namespace CameraLensTest {

// Word copies the bytes instead of casting the pointer, so an offset needs no alignment. It does
// not check the range: nOffset + 4 must stay within vecBytes.
struct tagSentBlock {
  uint32_t dwCommand;
  uint32_t dwAssist;
  uint32_t dwLength;
  std::vector<uint8_t> vecBytes;
  int32_t Word(std::size_t nOffset) const {
    int32_t nWord = 0;
    std::memcpy(&nWord, vecBytes.data() + nOffset, sizeof nWord);
    return nWord;
  }
};

class CElcTest : public NclTest::CNclTest {
 protected:
  void SetUp() override {
    CNclTest::SetUp();
    CameraLens::ForgetElcSnapshots();
    NvrCommon::ActiveDeviceContext().nLoginHandle = 3;
    m_pMain->nHead = 1;
    m_pMain->anChannel[0][CameraLens::kMainValid] = 1;
    m_pMain->anChannel[0][CameraLens::kMainValidSettings] = 1;
    m_pMain->anChannel[0][CameraLens::kExpMode] = 1;
    m_pMain->anChannel[0][CameraLens::kShutterSpeed] = 6;
    m_pMain->anChannel[0][CameraLens::kRedGain] = 120;
    m_pMain->anChannel[0][CameraLens::kInputFrequency] = 1;
    m_pMain->anChannel[0][CameraLens::kLowLum] = 0;
    m_pMain->astTemperature[0].nValid = 1;
    int32_t* pnFan = m_pMain->astTemperature[0].anDevice[CameraLens::kFanDevice];
    pnFan[CameraLens::kDeviceValid] = 1;
    pnFan[CameraLens::kOpenThreshold] = 45;
    pnFan[CameraLens::kCloseThreshold] = 30;
    int32_t* pnHeater = m_pMain->astTemperature[0].anDevice[CameraLens::kHeaterDevice];
    pnHeater[CameraLens::kDeviceValid] = 1;
    pnHeater[CameraLens::kWorkMode] = 1;
    pnHeater[CameraLens::kManualSwitch] = 1;
    m_stReplenish.nHead = 1;
    m_stReplenish.anChannel[0][CameraLens::kReplenishValid] = 1;
    m_stReplenish.anChannel[0][CameraLens::kScreenWiper] = 2;
    m_pImage->nHead = 1;
    m_pImage->anChannel[0][CameraLens::kImageValid] = 1;
    m_pImage->anChannel[0][CameraLens::kDenoiseMode] = 2;
    m_pImage->anChannel[0][CameraLens::kWdrMode] = 2;
    m_pImage->anChannel[0][CameraLens::kWdrExposureRatio] = 12;
    // A camera reports its steps as reset; a step is a command, not a setting.
    m_pImage->anChannel[0][CameraLens::kGainStep] = 0;
    // Comes last, once the members hold their values.
    ScriptBlocks();
  }

  void ScriptBlocks() {
    m_fake.SetConfigBlock(115, 1, *m_pMain);
    m_fake.SetConfigBlock(115, 2, m_stReplenish);
    m_fake.SetConfigBlock(115, 5, *m_pImage);
  }

  std::vector<tagSentBlock> Sent() const {
    std::vector<tagSentBlock> vecSent;
    // Arguments 1, 2 and 3 of a recorded call are command, assist and length, and at() throws if
    // the call has fewer. The blocks keep the order of the calls.
    for (const NCL::tagCiuCall& call : m_fake.CallsOf("KestoCIU_SetConfig")) {
      vecSent.push_back({static_cast<uint32_t>(call.vecArguments.at(1)), static_cast<uint32_t>(call.vecArguments.at(2)),
                         static_cast<uint32_t>(call.vecArguments.at(3)), call.vecRecord});
    }
    return vecSent;
  }

  std::unique_ptr<CameraLens::ElcMainBlock> m_pMain = std::make_unique<CameraLens::ElcMainBlock>();
  CameraLens::ElcReplenishBlock m_stReplenish{};
  std::unique_ptr<CameraLens::ElcImageBlock> m_pImage = std::make_unique<CameraLens::ElcImageBlock>();
};

// Byte offsets of channel 0's words.
constexpr std::size_t MainWord(int32_t nWord) { return 4 + 4 * static_cast<std::size_t>(nWord); }
// Both blocks start with a head of 4 bytes, so word 3 of channel 0 lies at 4 + 4 * 3 = 16.
constexpr std::size_t ImageWord(int32_t nWord) { return 4 + 4 * static_cast<std::size_t>(nWord); }

}  // namespace CameraLensTest
