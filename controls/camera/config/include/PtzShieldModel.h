#pragma once

// The privacy masks of a PTZ camera without Qt: the 32 masks of block 115/116 assist 3, which
// the dialog reads at start and writes at once for every set, delete and view, and the centred
// rectangle the user draws over the live picture, scaled to the main stream's picture.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CameraTabModel.h"

namespace CameraConfig {

namespace PtzShield {
constexpr uint32_t kGet = 115, kAssist = 3;
constexpr std::size_t kSize = 1296;
constexpr std::size_t kEnable = 4, kLookUp = 8, kSetDelLocal = 12;
constexpr int32_t kMasks = 32;
constexpr std::size_t Entry(int32_t i) { return 16 + 40 * static_cast<std::size_t>(i); }
// Entry words: valid, colour, left, top, right, bottom, then 16 bytes carried.
constexpr std::size_t kColor = 4, kStartX = 8, kStartY = 12, kEndX = 16, kEndY = 20;
const tagBlockInfo& Info();
// The stream settings the window reads at commit for the main stream's resolution bit index.
const tagBlockInfo& StreamInfo();
constexpr std::size_t kResolutionIndex = 84;
}  // namespace PtzShield

// The picture size of a resolution bit of the stream settings; nothing for a bit not in the table.
struct tagPictureSize {
  int32_t nWidth = 0, nHeight = 0;
};
std::optional<tagPictureSize> PictureSizeOfBit(uint32_t dwBit);

// A mask rectangle in pixels of the main stream's picture.
struct tagMaskEdges {
  int32_t nLeft = 0, nRight = 0, nTop = 0, nBottom = 0;
  bool operator==(const tagMaskEdges&) const = default;
};
// The centred rectangle with one corner at (x, y) of a W x H window, scaled to the picture:
// m = w * dx / W, n = h * dy / H with dx = min(x, W - x), dy = min(y, H - y).
tagMaskEdges ScaleMask(const tagPictureSize& stPicture, int32_t nWindowWidth, int32_t nWindowHeight, int32_t nX,
                       int32_t nY);

// The drawing window's state: the point under the mouse while drawing is on (read by the
// player's thread for the outline).
class CPtzShieldDrawing {
 public:
  void Enable() { m_bEnabled = true; }
  bool Enabled() const { return m_bEnabled; }
  void MouseMove(int32_t nX, int32_t nY);
  // The outline's corners for the drawing callback: nothing while drawing is off.
  struct tagOutline {
    int32_t nX1, nY1, nX2, nY2;
  };
  std::optional<tagOutline> Outline(int32_t nWindowWidth, int32_t nWindowHeight) const;
  // The left release: nothing and drawing still on for a point within a pixel of an edge;
  // otherwise the stream settings are read (107, assist -1) and the rectangle scaled. A read
  // failure, or a resolution the table does not know (an index outside 0..31 or a bit not
  // listed), gives no rectangle: a 0 x 0 mask is never committed. Drawing is off afterwards.
  enum class eRelease { eOff, eTooClose, eReady, eNoStream, eUnknownResolution };
  eRelease LeftUp(IConfigLink& link, int32_t hUser, int32_t nWindowWidth, int32_t nWindowHeight, int32_t nX,
                  int32_t nY, tagMaskEdges& stEdges);
  // The right release abandons the drawing.
  void RightUp();

 private:
  void Reset();
  std::atomic<bool> m_bEnabled{false};
  std::atomic<int32_t> m_nX{0}, m_nY{0};
};

class CPtzShieldModel {
 public:
  explicit CPtzShieldModel(CCameraTabModel& tabs) : m_tabs(tabs) {}

  // Reads the masks: false when the read failed (the dialog then shows no list and no picture).
  bool Start();
  bool Loaded() const { return m_bLoaded; }
  // The 32 row texts: "N(已设置)" for a set mask, else "N".
  const std::vector<std::string>& Rows() const { return m_vecRows; }
  int32_t CurrentIndex() const { return m_nCurrent; }
  int32_t Colour() const { return m_nColour; }
  void SetColour(int32_t nColour) { m_nColour = nColour >= 1 && nColour <= 3 ? nColour : m_nColour; }
  const std::vector<uint8_t>& Block() const { return m_vecBlock; }

  // Set on the selected row (-1: none): true when drawing may start.
  bool Set(int32_t nRow);
  // The drawn rectangle of the current mask: written at once; false when nothing was sent or
  // the camera refused (reported).
  bool OnMaskReady(const tagMaskEdges& stEdges);
  bool Delete(int32_t nRow);
  bool View(int32_t nRow);
  // The window's refusal of a rectangle it could not scale (reported to the user).
  void ReportUnscaled();

  // The direction buttons' enables: up, down, left, right, stop.
  enum eDirection { eUp, eDown, eLeft, eRight };
  std::array<bool, 5> DirectionEnables() const;
  void PressDirection(eDirection eWhich) { m_nPressed = eWhich; }
  void PressStop() { m_nPressed = -1; }

 private:
  static std::string RowText(int32_t nRow, bool bSet);
  // The copy sent: header valid 1, Enable 1, LookUp and SetDellocal as given.
  std::vector<uint8_t> Outgoing(int32_t nLookUp, int32_t nSetDel) const;
  bool Write(const std::vector<uint8_t>& vecBlock);
  bool EntrySet(int32_t nRow) const;

  CCameraTabModel& m_tabs;
  bool m_bLoaded = false;
  std::vector<uint8_t> m_vecBlock;
  std::vector<std::string> m_vecRows;
  int32_t m_nCurrent = -1;
  int32_t m_nColour = 1;
  int32_t m_nPressed = -1;
};

}  // namespace CameraConfig
