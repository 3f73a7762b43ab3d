#pragma once

// The live-view grid without its windows: 16 cells, each bound to at most one channel's live
// stream drawn into the cell's video surface; the selected cell, the layout and the maximised
// state; opening, closing and restarting streams; one cell with sound; snapshots. The widgets
// hand in each cell's surface handle and show the notices this reports. UI thread.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "ShellRules.h"

namespace NCL {
struct PreviewStartParams;
class DVSADevice;
class Preview;
class Ptz;
}  // namespace NCL

namespace NvrShell {

class CLiveGridController {
 public:
  struct tagCell {
    NCL::Preview* pPreview = nullptr;  // the bound channel's stream (the channel owns it)
    int32_t nChannel = -1;
    uintptr_t hSurface = 0;
    bool bSound = false;
    bool bRecording = false;
    std::string strStatusKey = "IDS_MSGIDLE";
    // The frame watch: the stream's block count at the last tick and the ticks since it moved.
    uint64_t qwFramesSeen = 0;
    int32_t nStillTicks = 0;
    // Why the last start failed (the unit's result), 0 when none did.
    int32_t nStartError = 0;
  };
  // Ticks without a block after which a previewing cell counts as showing nothing.
  static constexpr int32_t kStillTicksForNoFrames = 2;

  // A message for the user over a cell (its language key).
  using NoticeSink = std::function<void(int32_t nCell, const char* pszKey)>;
  // Whether the store records the channel's sub stream.
  using SubStreamQuery = std::function<bool(int32_t nChannel)>;

  void SetSurface(int32_t nCell, uintptr_t hSurface) { m_aCells.at(nCell).hSurface = hSurface; }
  void SetNoticeSink(NoticeSink fnSink) { m_fnNotice = std::move(fnSink); }
  void SetSubStreamQuery(SubStreamQuery fnQuery) { m_fnSubStream = std::move(fnQuery); }
  // Changes a cell's stream start (another edition's stream kinds and draw callback).
  using StartHook = std::function<void(int32_t nCell, NCL::PreviewStartParams& stParams)>;
  void SetStartHook(StartHook fnHook) { m_fnStartHook = std::move(fnHook); }
  // The number the first renamed snapshot carries: name(2).bmp, or name(1).bmp from 1.
  void SetFirstSnapshotNumber(int32_t nNumber) { m_nFirstSnapshotNumber = nNumber; }
  // The local recording of a stream (the store's StartRecord and StopRecord).
  struct tagRecorder {
    std::function<bool(NCL::Preview&)> fnStart;
    std::function<void(NCL::Preview&)> fnStop;
  };
  void SetRecorder(tagRecorder stRecorder) { m_stRecorder = std::move(stRecorder); }

  // Layout 1..5; a code outside is refused (false) and nothing changes. Ends the maximised state.
  bool SetLayoutCode(int32_t nCode);
  int32_t LayoutCode() const { return m_nLayoutCode; }
  void ToggleMaximized() { m_bMaximized = !m_bMaximized; }
  bool IsMaximized() const { return m_bMaximized; }
  // The arrangement for a grid of W x H; it also moves the selection off a hidden cell.
  tagGridArrangement Arrange(int32_t nWidth, int32_t nHeight);

  void Select(int32_t nCell);
  int32_t Selected() const { return m_nSelected; }
  // The PTZ of the selected cell's channel, or null.
  NCL::Ptz* SelectedPtz(const NCL::DVSADevice& device) const;

  // Opens a channel in the selected cell, or the first cell not previewing when that one is.
  // True when the channel is shown (also when it was already).
  bool OpenChannel(NCL::DVSADevice& device, int32_t nChannel);
  // Each channel with live-view right (7) not shown yet, into the first cell without channel.
  // The channels whose stream the device refused are kept for OpenAllFailures; a full stream
  // table is noticed once.
  std::set<int32_t> OpenAllChannels(NCL::DVSADevice& device);
  // The channels the last OpenAllChannels could not start (a free cell was there, the start
  // failed), so that the view can tell the user.
  const std::set<int32_t>& OpenAllFailures() const { return m_setOpenAllFailures; }
  // The unit's result of the failed start of that channel in the last OpenAllChannels (0: none).
  int32_t OpenAllError(int32_t nChannel) const;
  std::set<int32_t> CloseAllChannels();
  // Stops a cell's stream; true when it is empty afterwards.
  bool StopCell(int32_t nCell);
  // Starts every bound cell's stream again (after a reconnect); answers the cells that failed.
  std::set<int32_t> RestartAll();
  // Starts the bound cells whose stream does not run (a retry); answers the cells that failed.
  std::set<int32_t> StartStopped();
  // Starts one bound cell whose stream does not run, with its sound as it had it: true when the
  // cell's stream runs afterwards, false when it failed (status IDS_STARTINGPREVIEW) or no
  // channel is bound.
  bool StartCell(int32_t nCell);
  // Turns the cell's sound on (every other cell off) or off. False when the stream refused.
  bool SetSound(int32_t nCell, bool bOn);
  // Starts or stops the local recording of a previewing cell. False when nothing changed.
  bool SetRecording(int32_t nCell, bool bOn);
  // Contrast or brightness one level up or down (1..15) on a previewing cell.
  bool StepLevel(int32_t nCell, bool bContrast, bool bUp);
  // Takes a snapshot of a previewing cell into the first free name of strPath; the file's path,
  // or empty when the stream refused or nothing plays.
  std::string TakeSnapshot(int32_t nCell, const std::string& strPath);

  // The frame watch's tick: qwFrames is how many blocks the cell's stream has delivered so far. A
  // previewing cell whose count did not move for kStillTicksForNoFrames ticks shows IDS_NOFRAMES;
  // true at that change, so that the view clears the frozen picture. Blocks again bring
  // IDS_MSGPREVIEWING back.
  bool NoteFrames(int32_t nCell, uint64_t qwFrames);
  // The language key of why a stream did not start (the unit's result of the start).
  static const char* StartErrorKey(int32_t nError);

  bool IsPreviewing(int32_t nCell) const;
  const tagCell& Cell(int32_t nCell) const { return m_aCells.at(nCell); }
  int32_t CellOfChannel(int32_t nChannel) const;

 private:
  // Binds and starts; a refused start leaves the cell empty (a full stream table named in it and,
  // with bTellStreamFull, in a notice).
  bool BindPreview(int32_t nCell, NCL::Preview* pPreview, int32_t nChannel, bool bTellStreamFull = true);
  bool StartPreview(tagCell& cell);
  void Notice(int32_t nCell, const char* pszKey) const;

  std::array<tagCell, kCellCount> m_aCells{};
  int32_t m_nLayoutCode = 4;
  bool m_bMaximized = false;
  int32_t m_nSelected = 0;
  std::set<int32_t> m_setOpenAllFailures;
  std::map<int32_t, int32_t> m_mapOpenAllErrors;
  NoticeSink m_fnNotice;
  SubStreamQuery m_fnSubStream;
  StartHook m_fnStartHook;
  int32_t m_nFirstSnapshotNumber = 2;
  tagRecorder m_stRecorder;
};

}  // namespace NvrShell
