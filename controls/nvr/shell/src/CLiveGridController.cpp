/*
 * Binds channel streams to the grid's cells and keeps each cell's record (stream, channel, status
 * key, sound, recording, block count) in step with its stream. A cell is bound while pPreview is
 * set, and previewing only while that stream also runs, so a bound cell can wait without a picture
 * for a retry. OpenChannel and OpenAllChannels pick a cell and hand it to BindPreview; StartCell
 * and RestartAll work on cells already bound; all of them start through StartPreview. StopCell
 * unbinds, and refuses when the stream does not stop.
 */
#include "CLiveGridController.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "DVSAChannel.h"
#include "DVSADevice.h"
#include "DebugLogMessage.h"
#include "Preview.h"
#include "UserRights.h"

namespace NvrShell {

namespace {
constexpr int32_t kLiveViewRight = 7;
// The unit's answer to a stream start when its stream table is full, and when the device refused
// the stream.
constexpr int32_t kStreamTableFull = 8;
constexpr int32_t kStreamRefused = 17;

bool FileExists(const std::string& strPath) {
  struct stat stInfo {};
  // lstat does not follow links, so a dangling link also counts as a taken name and the snapshot
  // moves on to the next number.
  return lstat(strPath.c_str(), &stInfo) == 0;
}
}  // namespace

void CLiveGridController::Notice(int32_t nCell, const char* pszKey) const {
  if (m_fnNotice) m_fnNotice(nCell, pszKey);
}

bool CLiveGridController::SetLayoutCode(int32_t nCode) {
  if (nCode < 1 || nCode > 5) {
    NVR_DEBUG_LOG << "bad layout type " << nCode;
    return false;
  }
  m_nLayoutCode = nCode;
  m_bMaximized = false;
  // Layout 1 returns the selection to cell 0; the other codes leave it alone here, and Arrange
  // moves it if its cell is hidden.
  if (nCode == 1) m_nSelected = 0;
  return true;
}

tagGridArrangement CLiveGridController::Arrange(int32_t nWidth, int32_t nHeight) {
  tagGridArrangement stResult = ArrangeCells(m_nLayoutCode, m_bMaximized, m_nSelected, nWidth, nHeight);
  if (stResult.bValid) m_nSelected = stResult.nSelected;
  return stResult;
}

void CLiveGridController::Select(int32_t nCell) {
  // Other indexes are ignored, because SelectedPtz and OpenChannel use m_nSelected without a range
  // check of their own.
  if (nCell >= 0 && nCell < kCellCount) m_nSelected = nCell;
}

NCL::Ptz* CLiveGridController::SelectedPtz(const NCL::DVSADevice& device) const {
  const tagCell& cell = m_aCells[m_nSelected];
  // Being bound is enough: the PTZ is answered even while the cell's stream is stopped.
  if (cell.pPreview == nullptr) return nullptr;
  NCL::DVSAChannel* pChannel = device.GetChannel(cell.nChannel);
  return pChannel == nullptr ? nullptr : pChannel->GetPtz();
}

bool CLiveGridController::IsPreviewing(int32_t nCell) const {
  const tagCell& cell = m_aCells.at(nCell);
  return cell.pPreview != nullptr && cell.pPreview->IsStarted();
}

int32_t CLiveGridController::CellOfChannel(int32_t nChannel) const {
  for (int32_t k = 0; k < kCellCount; ++k) {
    // Empty cells carry channel -1, so without the pPreview test a query for -1 would find the
    // first empty cell.
    if (m_aCells[k].pPreview != nullptr && m_aCells[k].nChannel == nChannel) return k;
  }
  return -1;
}

// Needs a bound cell. On failure only nStartError is written; the status is the caller's:
// BindPreview empties the cell, StartCell and RestartAll show IDS_STARTINGPREVIEW.
bool CLiveGridController::StartPreview(tagCell& cell) {
  if (cell.pPreview->IsStarted()) return true;
  NCL::PreviewStartParams stParams;
  // Without a query set, type 1 is used.
  stParams.nMediaType = (m_fnSubStream && m_fnSubStream(cell.nChannel)) ? 5 : 1;
  stParams.hWindow = cell.hSurface;
  // The hook runs last so that it can override the type and surface set above. The cell's number
  // comes from its address, so the reference must be an element of m_aCells, not a copy.
  if (m_fnStartHook) m_fnStartHook(static_cast<int32_t>(&cell - m_aCells.data()), stParams);
  if (!cell.pPreview->Start(stParams)) {
    cell.nStartError = cell.pPreview->GetLastError();
    return false;
  }
  cell.strStatusKey = "IDS_MSGPREVIEWING";
  cell.nStartError = 0;
  // A new stream: the frame watch counts its blocks from here.
  cell.qwFramesSeen = 0;
  cell.nStillTicks = 0;
  return true;
}

const char* CLiveGridController::StartErrorKey(int32_t nError) {
  switch (nError) {
    case kStreamTableFull: return "IDS_STREAMFULL";
    case kStreamRefused: return "IDS_STREAMREFUSED";
    default: return "IDS_STREAMFAILED";
  }
}

// With the limit of 2, a new stream that stays at 0 blocks gives false at the first tick and true
// at the second. Counts of 40, 40, 40 give true at the third, as the first 40 still counts as
// movement.
bool CLiveGridController::NoteFrames(int32_t nCell, uint64_t qwFrames) {
  tagCell& cell = m_aCells.at(nCell);
  if (!IsPreviewing(nCell)) return false;
  // Any difference counts as movement, a smaller number too.
  if (qwFrames != cell.qwFramesSeen) {
    cell.qwFramesSeen = qwFrames;
    cell.nStillTicks = 0;
    if (cell.strStatusKey == "IDS_NOFRAMES") cell.strStatusKey = "IDS_MSGPREVIEWING";
    return false;
  }
  if (cell.nStillTicks < kStillTicksForNoFrames) ++cell.nStillTicks;
  // The status key doubles as the mark that the change was already reported, so true comes once
  // per standstill.
  if (cell.nStillTicks < kStillTicksForNoFrames || cell.strStatusKey == "IDS_NOFRAMES") return false;
  NVR_DEBUG_LOG << "Channel " << cell.nChannel + 1 << " sends no picture in cell " << nCell;
  cell.strStatusKey = "IDS_NOFRAMES";
  return true;
}

bool CLiveGridController::BindPreview(int32_t nCell, NCL::Preview* pPreview, int32_t nChannel, bool bTellStreamFull) {
  tagCell& cell = m_aCells[nCell];
  if (pPreview->IsStarted()) {
    Notice(nCell, "IDS_CHOPENEDTOCLOSE");
    return false;
  }
  if (IsPreviewing(nCell)) {
    // A running cell is never replaced: the user closes it first.
    Notice(nCell, "IDS_PREVIEWTOCLOSE");
    return false;
  }
  // A bound cell whose stream has stopped also gets here, and its former channel loses the cell.
  // Both fields are set before the start because StartPreview reads them.
  cell.pPreview = pPreview;
  cell.nChannel = nChannel;
  if (!StartPreview(cell)) {
    // nStartError is not reset, so the emptied cell still tells the result of the failed start.
    cell.pPreview = nullptr;
    cell.nChannel = -1;
    // The cell stays empty. A full stream table is named there (and told) so that the user
    // knows why the channel shows nothing; any other refusal leaves it idle, and the view says
    // that the operation failed.
    const bool bStreamFull = pPreview->GetLastError() == kStreamTableFull;
    cell.strStatusKey = bStreamFull ? "IDS_STREAMFULL" : "IDS_MSGIDLE";
    NVR_DEBUG_LOG << "Channel " << nChannel + 1 << " did not start in cell " << nCell << ": "
                  << pPreview->GetLastError();
    if (bStreamFull && bTellStreamFull) Notice(nCell, "IDS_STREAMFULL");
    return false;
  }
  return true;
}

bool CLiveGridController::OpenChannel(NCL::DVSADevice& device, int32_t nChannel) {
  NCL::DVSAChannel* pChannel = device.GetChannel(nChannel);
  if (pChannel == nullptr) return false;
  NCL::Preview* pPreview = pChannel->GetPreview();
  if (pPreview->IsStarted()) return true;
  int32_t nTarget = m_nSelected;
  // Unlike OpenAllChannels, this also takes a bound cell whose stream is stopped. When all cells
  // preview, the target stays the selected one and BindPreview refuses it with a notice. The
  // selection itself does not move.
  if (IsPreviewing(nTarget)) {
    for (int32_t k = 0; k < kCellCount; ++k) {
      if (!IsPreviewing(k)) {
        nTarget = k;
        break;
      }
    }
  }
  return BindPreview(nTarget, pPreview, nChannel);
}

std::set<int32_t> CLiveGridController::OpenAllChannels(NCL::DVSADevice& device) {
  std::set<int32_t> setOpened;
  m_setOpenAllFailures.clear();
  m_mapOpenAllErrors.clear();
  bool bToldStreamFull = false;
  for (int32_t i = 0; i < device.GetChannelCount(); ++i) {
    if (!NvrCommon::UserRights::Instance().HasRight(kLiveViewRight, static_cast<uint32_t>(i), false)) continue;
    NCL::DVSAChannel* pChannel = device.GetChannel(i);
    if (pChannel == nullptr || pChannel->GetPreview()->IsStarted()) continue;
    for (int32_t k = 0; k < kCellCount; ++k) {
      // A bound cell is passed over even when its stream is stopped, so it keeps its channel for a
      // retry.
      if (m_aCells[k].pPreview != nullptr) continue;
      // A full stream table is told once for the whole run; the cell that was tried names it.
      if (BindPreview(k, pChannel->GetPreview(), i, !bToldStreamFull)) {
        setOpened.insert(i);
      } else {
        m_setOpenAllFailures.insert(i);
        m_mapOpenAllErrors[i] = pChannel->GetPreview()->GetLastError();
        bToldStreamFull = bToldStreamFull || m_aCells[k].strStatusKey == "IDS_STREAMFULL";
      }
      // One attempt per channel. A failed start leaves the cell empty, so the next channel tries
      // the same one: if channel 0 fails in cell 0, channel 1 may open there. A channel that finds
      // no empty cell is in neither set.
      break;
    }
  }
  return setOpened;
}

int32_t CLiveGridController::OpenAllError(int32_t nChannel) const {
  const auto it = m_mapOpenAllErrors.find(nChannel);
  return it != m_mapOpenAllErrors.end() ? it->second : 0;
}

bool CLiveGridController::StopCell(int32_t nCell) {
  tagCell& cell = m_aCells.at(nCell);
  if (cell.pPreview == nullptr) return true;
  if (cell.pPreview->IsStarted()) {
    // The recording's file is closed and indexed before its stream stops.
    if (cell.bRecording && m_stRecorder.fnStop) m_stRecorder.fnStop(*cell.pPreview);
    cell.bRecording = false;
    if (cell.bSound && cell.pPreview->EnableSound(false)) cell.bSound = false;
    // The store closes and indexes a recording through the preview's stop hook before the
    // stream goes.
    if (!cell.pPreview->Stop()) return false;
  }
  // Reached after a successful stop or when the stream was not running. A refused Stop returned
  // earlier, leaving the channel bound so that StopCell can be called again.
  cell.bSound = false;
  cell.pPreview = nullptr;
  cell.nChannel = -1;
  cell.strStatusKey = "IDS_MSGIDLE";
  return true;
}

std::set<int32_t> CLiveGridController::CloseAllChannels() {
  std::set<int32_t> setClosed;
  for (int32_t k = 0; k < kCellCount; ++k) {
    // Read before StopCell, which resets it to -1.
    const int32_t nChannel = m_aCells[k].nChannel;
    if (m_aCells[k].pPreview == nullptr) continue;
    if (StopCell(k)) setClosed.insert(nChannel);
  }
  return setClosed;
}

std::set<int32_t> CLiveGridController::RestartAll() {
  std::set<int32_t> setFailed;
  for (int32_t k = 0; k < kCellCount; ++k) {
    tagCell& cell = m_aCells[k];
    if (cell.pPreview == nullptr) continue;
    // StartPreview answers true at once for a running stream, so without this stop the stream
    // would not be renewed.
    if (cell.pPreview->IsStarted()) cell.pPreview->Stop();
    if (!StartPreview(cell)) {
      // The cell stays bound, which lets StartStopped pick it up later.
      cell.strStatusKey = "IDS_STARTINGPREVIEW";
      setFailed.insert(k);
      continue;
    }
    // bSound outlives the restart as the wanted state and is applied to the new stream; a refusal
    // clears it.
    if (cell.bSound && !cell.pPreview->EnableSound(true)) cell.bSound = false;
  }
  return setFailed;
}

std::set<int32_t> CLiveGridController::StartStopped() {
  std::set<int32_t> setFailed;
  for (int32_t k = 0; k < kCellCount; ++k) {
    const tagCell& cell = m_aCells[k];
    if (cell.pPreview == nullptr || cell.pPreview->IsStarted()) continue;
    if (!StartCell(k)) setFailed.insert(k);
  }
  return setFailed;
}

bool CLiveGridController::StartCell(int32_t nCell) {
  tagCell& cell = m_aCells.at(nCell);
  if (cell.pPreview == nullptr) return false;
  if (cell.pPreview->IsStarted()) return true;
  if (!StartPreview(cell)) {
    cell.strStatusKey = "IDS_STARTINGPREVIEW";
    return false;
  }
  if (cell.bSound && !cell.pPreview->EnableSound(true)) cell.bSound = false;
  return true;
}

bool CLiveGridController::SetSound(int32_t nCell, bool bOn) {
  tagCell& cell = m_aCells.at(nCell);
  if (cell.pPreview == nullptr) return false;
  if (!bOn) {
    // A stopped stream is not asked; only the flag is cleared, so a later start stays silent.
    if (cell.pPreview->IsStarted() && !cell.pPreview->EnableSound(false)) return false;
    cell.bSound = false;
    return true;
  }
  for (int32_t k = 0; k < kCellCount; ++k) {
    // The others go silent before this cell is tried, so a refusal below can leave the grid
    // without sound. The nested call returns from the off branch and never reaches this loop.
    if (k != nCell && m_aCells[k].bSound) SetSound(k, false);
  }
  if (!cell.pPreview->EnableSound(true)) return false;
  cell.bSound = true;
  return true;
}

bool CLiveGridController::SetRecording(int32_t nCell, bool bOn) {
  tagCell& cell = m_aCells.at(nCell);
  if (cell.bRecording == bOn) return false;
  if (!bOn) {
    if (m_stRecorder.fnStop) m_stRecorder.fnStop(*cell.pPreview);
    cell.bRecording = false;
    return true;
  }
  // The recorder is asked last, so it is called only for a running stream, and its refusal leaves
  // the flag off.
  if (!IsPreviewing(nCell) || !m_stRecorder.fnStart || !m_stRecorder.fnStart(*cell.pPreview)) return false;
  cell.bRecording = true;
  return true;
}

bool CLiveGridController::StepLevel(int32_t nCell, bool bContrast, bool bUp) {
  if (!IsPreviewing(nCell)) return false;
  NCL::Preview& preview = *m_aCells[nCell].pPreview;
  const int32_t nLevel = bContrast ? preview.GetContrast() : preview.GetBright();
  // Refused at the ends instead of clamped: from level 2 down sets 1, from 1 down sends nothing.
  if (bUp ? nLevel >= NCL::Preview::MaxLevel() : nLevel <= 1) return false;
  const int32_t nNext = bUp ? nLevel + 1 : nLevel - 1;
  return bContrast ? preview.SetContrast(nNext) : preview.SetBright(nNext);
}

std::string CLiveGridController::TakeSnapshot(int32_t nCell, const std::string& strPath) {
  if (!IsPreviewing(nCell) || strPath.empty()) return {};
  std::error_code error;
  // The error code overload reports a failure without throwing; the result is not examined, and
  // SnapShot is tried regardless.
  std::filesystem::create_directories(std::filesystem::path(strPath).parent_path(), error);
  // If a.bmp exists and the first number is 2, a(2).bmp is tried next, so callers must use the
  // returned path, not the one they passed.
  const std::string strUnique = UniqueSnapshotPath(strPath, FileExists, m_nFirstSnapshotNumber);
  if (!m_aCells[nCell].pPreview->SnapShot(strUnique.c_str())) return {};
  return strUnique;
}

}  // namespace NvrShell
