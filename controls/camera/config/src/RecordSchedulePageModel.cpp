/*
 * Lets the user edit one channel's weekly recording schedule on a grid. ShowChannel copies the
 * channel's record out of the mirror's working block, the grid edits that private copy, and each
 * accepted press or drag writes it back through StoreShown. These edits stay in the mirror,
 * whereas Copy sends the whole block to the device at once and updates the mirror only on success.
 */
#include "RecordSchedulePageModel.h"

#include <algorithm>
#include <cstring>

#include "BlockIo.h"
#include "ScheduleGrid.h"

namespace CameraConfig {

// The record shown, as the grid edits it, and the grid over it.
struct CRecordSchedulePageModel::tagImpl {
  TimeSchedule stShown{};
  NvrConfig::CScheduleGrid grid{NvrConfig::eGridDivision::eWholePixels, {}};
};

namespace {
std::size_t RecordOffset(int32_t nChannel) { return Schedule::kChannels + Schedule::kChannelSize * nChannel; }
}  // namespace

CRecordSchedulePageModel::CRecordSchedulePageModel(CCameraTabModel& tabs) : m_tabs(tabs), m_pImpl(std::make_unique<tagImpl>()) {
  // The tool is set and channel 0 loaded at once, so the grid has a defined state before the first
  // call.
  m_pImpl->grid.SetTool(0);
  ShowChannel(0);
}

// Defined here because destroying the unique_ptr needs the complete tagImpl, which only this
// source has.
CRecordSchedulePageModel::~CRecordSchedulePageModel() = default;

void CRecordSchedulePageModel::SetRect(const tagScheduleRect& stRect) {
  m_pImpl->grid.SetRect({stRect.nLeft, stRect.nTop, stRect.nWidth, stRect.nHeight});
}

void CRecordSchedulePageModel::ShowChannel(int32_t nChannel) {
  m_nChannel = std::clamp<int32_t>(nChannel, 0, static_cast<int32_t>(kMaxChannels) - 1);
  const auto& vecSchedule = m_tabs.Mirror().Working(eBlock::eSchedule);
  const std::size_t offset = RecordOffset(m_nChannel);
  // The record is moved as raw bytes, so the structure must match the block's layout in size.
  static_assert(sizeof(TimeSchedule) == Schedule::kChannelSize);
  if (vecSchedule.size() < offset + sizeof(TimeSchedule)) {
    // Nothing loaded: the grid shows lines only and ignores the mouse.
    m_pImpl->grid.SetSchedule(nullptr);
    return;
  }
  std::memcpy(&m_pImpl->stShown, vecSchedule.data() + offset, sizeof(TimeSchedule));
  m_pImpl->grid.SetSchedule(&m_pImpl->stShown);
}

void CRecordSchedulePageModel::StoreShown() {
  auto& vecSchedule = m_tabs.Mirror().Working(eBlock::eSchedule);
  const std::size_t offset = RecordOffset(m_nChannel);
  if (vecSchedule.size() >= offset + sizeof(TimeSchedule))
    std::memcpy(vecSchedule.data() + offset, &m_pImpl->stShown, sizeof(TimeSchedule));
}

void CRecordSchedulePageModel::SelectType(int32_t nType) { m_pImpl->grid.SetTool(nType >= 0 && nType <= 2 ? nType : 0); }
int32_t CRecordSchedulePageModel::Type() const { return m_pImpl->grid.Tool(); }

int32_t CRecordSchedulePageModel::CellValue(int32_t nDay, int32_t nCell) const {
  // Without a loaded schedule there is no cell to read; -1 tells the caller so.
  if (!m_pImpl->grid.Schedule()) return -1;
  return m_pImpl->grid.Value({nDay, nCell});
}

tagScheduleRect CRecordSchedulePageModel::CellRect(int32_t nDay, int32_t nCell) const {
  const NvrConfig::tagGridRect stRect = m_pImpl->grid.CellRect({nDay, nCell});
  return {stRect.nLeft, stRect.nTop, stRect.nWidth, stRect.nHeight};
}
int32_t CRecordSchedulePageModel::LineX(int32_t nLine) const { return m_pImpl->grid.LineX(nLine); }
int32_t CRecordSchedulePageModel::LineY(int32_t nLine) const { return m_pImpl->grid.LineY(nLine); }

bool CRecordSchedulePageModel::Press(int32_t nX, int32_t nY) {
  // A press the grid does not accept returns before the store, leaving the mirror untouched.
  if (!m_pImpl->grid.Press(nX, nY)) return false;
  StoreShown();
  return true;
}

bool CRecordSchedulePageModel::Drag(int32_t nX, int32_t nY) {
  if (!m_pImpl->grid.Drag(nX, nY)) return false;
  StoreShown();
  return true;
}

const char* CRecordSchedulePageModel::Copy(int32_t nTarget) {
  const int32_t nChannels = m_tabs.Device().nChannelCount;
  if (nTarget < -1 || nTarget >= nChannels || nTarget == m_nChannel) return nullptr;
  // Works on a copy so that a refused send leaves the mirror as it was. The copy starts from the
  // working block, so edits not yet saved are sent along with it.
  std::vector<uint8_t> vecBlock = m_tabs.Mirror().Working(eBlock::eSchedule);
  if (vecBlock.size() < BlockInfo(eBlock::eSchedule).dwSize) return nullptr;
  const std::size_t source = RecordOffset(m_nChannel);
  // Target -1 also writes the source channel onto itself, which changes nothing.
  for (int32_t i = 0; i < nChannels; ++i)
    if (nTarget == -1 || i == nTarget)
      std::copy_n(m_tabs.Mirror().Working(eBlock::eSchedule).begin() + static_cast<std::ptrdiff_t>(source),
                  Schedule::kChannelSize, vecBlock.begin() + static_cast<std::ptrdiff_t>(RecordOffset(i)));
  // A refused copy is reported and leaves the working copy; the snapshot stays either way, so
  // the save sends the block again when it differs.
  if (SendBlock(m_tabs.Link(), m_tabs.Device().hUser, BlockInfo(eBlock::eSchedule), vecBlock) != 0)
    return "IDS_SAVE_ERROR_009";
  m_tabs.Mirror().Working(eBlock::eSchedule) = std::move(vecBlock);
  // Reloads the grid's private copy from the block just stored.
  ShowChannel(m_nChannel);
  return nullptr;
}

}  // namespace CameraConfig
