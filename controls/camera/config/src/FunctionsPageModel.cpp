/*
 * Models the custom functions page and the resource distribution dialog, both of which work on the
 * custom block in the mirror. A click on a switch changes just the working copy and tells the
 * caller which refresh to make. The dialog differs: Accept sends its choice to the camera at once,
 * then writes it into both the working copy and the snapshot. Both parts end by deriving the
 * shared channel mask from the mirror through ResourceMaskForFunctions.
 */
#include "FunctionsPageModel.h"

#include <bit>

#include "BlockIo.h"
#include "CustomFunctions.h"
#include "RecordPagesModel.h"
#include "ResourceDistribution.h"

namespace CameraConfig {

namespace {
constexpr int32_t kStorageControl = 661;
bool VisibleOnCamera(int32_t nControl) { return nControl == 657 || nControl == 659 || nControl == 662; }
}  // namespace

std::vector<tagFunctionSwitchView> CFunctionsPageModel::View() const {
  // All switches of the shared table are returned, also those hidden on a camera; a nonzero word
  // counts as on.
  const auto& vecCustom = m_tabs.Mirror().Working(eBlock::eCustom);
  std::vector<tagFunctionSwitchView> vecView;
  // The switches, words and refresh messages are the NVR edition's; the camera shows three.
  for (const NvrConfig::tagCustomSwitch& stSwitch : NvrConfig::CustomSwitches())
    vecView.push_back({stSwitch.nControl, stSwitch.dwValueOffset, stSwitch.dwRefresh, VisibleOnCamera(stSwitch.nControl),
                       Get32(vecCustom, stSwitch.dwValueOffset) != 0});
  return vecView;
}

bool CFunctionsPageModel::OffersResourceDistribution() const {
  return Get32(m_tabs.Mirror().Working(eBlock::eCustom), Custom::kResourceValid) != 0;
}

// The call on the left yields a reference to the shared mask, so this const method changes state
// outside the model.
void CFunctionsPageModel::ApplyResourceMask() const { ResourceDistributeChannelMask() = ResourceMaskForFunctions(m_tabs.Mirror()); }

// Writes 1 or 0 into the working copy and returns the switch's refresh message. The storage
// control is left alone here, since its word can hold more than on and off and goes through
// SetStorageWord. A return of 0 means there is nothing to refresh.
uint32_t CFunctionsPageModel::Click(int32_t nControl, bool bChecked) {
  if (nControl == kStorageControl) return 0;
  for (const NvrConfig::tagCustomSwitch& stSwitch : NvrConfig::CustomSwitches()) {
    if (stSwitch.nControl != nControl) continue;
    Set32(m_tabs.Mirror().Working(eBlock::eCustom), stSwitch.dwValueOffset, bChecked ? 1 : 0);
    return stSwitch.dwRefresh;
  }
  return 0;
}

int32_t CFunctionsPageModel::StorageWord() const { return Get32(m_tabs.Mirror().Working(eBlock::eCustom), Custom::kStorageMode); }
void CFunctionsPageModel::SetStorageWord(int32_t nValue) {
  Set32(m_tabs.Mirror().Working(eBlock::eCustom), Custom::kStorageMode, nValue);
}

// ----- Resource distribution

tagResourceView CResourceDistributeModel::ForMode(int32_t nMode) const {
  tagResourceView stView;
  const int32_t nChannels = m_tabs.Device().nChannelCount;
  const NvrConfig::tagResourceMode* pModes = NvrConfig::ResourceModes(nChannels);
  stView.nMode = nMode;
  // No table for this channel count: the view goes back with no modes, no note and no boxes.
  if (!pModes) return stView;
  for (int32_t n = 0; n < 3; ++n) stView.vecModeKeys.push_back(pModes[n].pszModeKey);
  if (nMode >= 0 && nMode < 3) stView.strNoteKey = pModes[nMode].pszDescriptionKey;
  // Mode 0 involves no choice of channels, so it shows no boxes.
  stView.nBoxes = nMode != 0 ? nChannels : 0;
  return stView;
}

tagResourceView CResourceDistributeModel::Start() const {
  const auto& vecCustom = m_tabs.Mirror().Working(eBlock::eCustom);
  tagResourceView stView = ForMode(Get32(vecCustom, Custom::kResourceMode));
  const int32_t nChannels = m_tabs.Device().nChannelCount;
  // Shifting a 32-bit value by 32 is undefined, hence the separate case. With 4 channels the mask
  // is 0xF, and stored bits for channels the camera lacks are dropped.
  const uint32_t dwAll = nChannels >= 32 ? 0xFFFFFFFFu : ((1u << nChannels) - 1);
  stView.dwChecked = static_cast<uint32_t>(Get32(vecCustom, Custom::kResourceMask)) & dwAll;
  return stView;
}

// Checks run in a fixed order: valid mode, channel limit, any change at all, confirmation, and
// then the send. After eConfirmMode the caller asks the user and calls again with
// bModeChangeConfirmed set; nothing has been sent or stored until then.
CResourceDistributeModel::eOutcome CResourceDistributeModel::Accept(int32_t nMode, uint32_t dwChecked,
                                                                    bool bModeChangeConfirmed) {
  const int32_t nChannels = m_tabs.Device().nChannelCount;
  const NvrConfig::tagResourceMode* pModes = NvrConfig::ResourceModes(nChannels);
  if (!pModes || nMode < 0 || nMode > 2) return eOutcome::eNoModes;
  const uint32_t dwAll = (1u << nChannels) - 1;
  const uint32_t dwMask = nMode > 0 ? dwChecked & dwAll : 0;
  // A negative limit means none. With a limit of 2, the mask 0b0111 has three channels set and is
  // refused; m_nLimit keeps the 2 for the message.
  if (pModes[nMode].nLimit >= 0 && std::popcount(dwMask) > pModes[nMode].nLimit) {
    m_nLimit = pModes[nMode].nLimit;
    return eOutcome::eTooMany;
  }
  CCameraMirror& mirror = m_tabs.Mirror();
  const bool bSameMode = Get32(mirror.Working(eBlock::eCustom), Custom::kResourceMode) == nMode;
  if (bSameMode && static_cast<uint32_t>(Get32(mirror.Working(eBlock::eCustom), Custom::kResourceMask)) == dwMask)
    return eOutcome::eClose;
  // A different channel selection within the same mode goes through without a question.
  if (!bSameMode && !bModeChangeConfirmed) return eOutcome::eConfirmMode;
  // The request starts from zeros instead of the working copy, so switch changes not yet saved are
  // not sent along with it.
  std::vector<uint8_t> vecRequest(96, 0);
  Set32(vecRequest, 0, 1);
  Set32(vecRequest, Custom::kResourceValid, 1);
  Set32(vecRequest, Custom::kResourceMode, nMode);
  Set32(vecRequest, Custom::kResourceMask, static_cast<int32_t>(dwMask));
  // A refused write is reported whether or not the mode changed; the copies stay as they were.
  if (SendBlock(m_tabs.Link(), m_tabs.Device().hUser, BlockInfo(eBlock::eCustom), vecRequest) != 0)
    return eOutcome::eSendFailed;
  // What the camera took is what it now has: the save must not send it again, and the record
  // pages follow the new distribution.
  for (auto* pCopy : {&mirror.Working(eBlock::eCustom), &mirror.Snapshot(eBlock::eCustom)}) {
    Set32(*pCopy, Custom::kResourceMode, nMode);
    Set32(*pCopy, Custom::kResourceMask, static_cast<int32_t>(dwMask));
  }
  // Has to follow the update of the copies, because the mask is computed from the mirror.
  ResourceDistributeChannelMask() = ResourceMaskForFunctions(mirror);
  return eOutcome::eClose;
}

}  // namespace CameraConfig
