/*
 * Turns each added point into PTZ commands and, once the sender reports them taken, into a grid
 * row. The grid is also the editor's only record of whether a cruise has been begun: no rows means
 * that the next Add sends the start command first. SetUpGrid has to run before Add, which finds
 * its cells by the captions stored there.
 */
#include "CPtzCruiseEditor.h"

#include "CCameraDevice.h"
#include "Ptz.h"

namespace CameraCruise {

// The sender keeps only a pointer, so the Ptz must outlive each copy of it.
PtzSender SenderOf(NCL::Ptz& ptz) {
  return [pPtz = &ptz](uint32_t dwCode, int32_t n1, int32_t n2, int32_t n3, int32_t n4) {
    return CameraCore::PtzCommand(*pPtz, dwCode, n1, n2, n3, n4);
  };
}

CPtzCruiseEditor::CPtzCruiseEditor(PtzSender fnSend, int32_t nCruise, CameraGrid::CGridCtrl& grid)
    : m_fnSend(std::move(fnSend)), m_nCruise(nCruise), m_grid(grid) {}

void CPtzCruiseEditor::SetUpGrid(const std::string& strPresetCaption, const std::string& strDwellCaption) {
  m_strPresetCaption = strPresetCaption;
  m_strDwellCaption = strDwellCaption;
  m_grid.StyleFlags() |= CameraGrid::GRID_READONLY | CameraGrid::GRID_VLINES | CameraGrid::GRID_HLINES;
  m_grid.UpdateLayout();
  m_grid.SetBkColorIndex(CameraGrid::COLOR_BTNFACE);
  m_grid.AddColumn(strPresetCaption, 120, CameraGrid::eCellText, 1, CameraGrid::VT_BSTR);
  m_grid.AddColumn(strDwellCaption, 120, CameraGrid::eCellText, 1, CameraGrid::VT_BSTR);
}

int32_t CPtzCruiseEditor::DwellSeconds(int32_t nHour, int32_t nMinute, int32_t nSecond) {
  return nHour * 3600 + nMinute * 60 + nSecond;
}

// Add(4, 99, 0) sends 53 with 4, 99, 1 and lists "5" and "99 s": the preset goes out zero-based,
// the speed one-based. If the start is taken but the point refused, the list stays empty and the
// next call sends the start again.
eAddResult CPtzCruiseEditor::Add(int32_t nPresetIndex, int32_t nDwellSeconds, int32_t nSpeedIndex) {
  if (nPresetIndex < 0 || nPresetIndex >= kPresetCount || nDwellSeconds < 0 || nDwellSeconds > kMaxDwellSeconds ||
      nSpeedIndex < 0 || nSpeedIndex >= kSpeedCount) {
    return eAddResult::eOutOfRange;
  }
  // The first point of an empty list starts the cruise afresh on the camera.
  if (m_grid.RowCount() == 0 && !m_fnSend(kCruiseStart, m_nCruise, 0, 0, 0)) return eAddResult::eRefused;
  // The camera's answer decides whether the point is listed: a refused point would otherwise
  // show in a list that no longer matches the camera's cruise.
  if (!m_fnSend(kCruisePoint, m_nCruise, nPresetIndex, nDwellSeconds, nSpeedIndex + 1)) return eAddResult::eRefused;
  const int32_t nRow = m_grid.AddRow();
  m_grid.SetItem(nRow, m_strPresetCaption, CameraGrid::CGridValue::Text(std::to_string(nPresetIndex + 1)));
  m_grid.SetItem(nRow, m_strDwellCaption, CameraGrid::CGridValue::Text(std::to_string(nDwellSeconds) + " s"));
  return eAddResult::eListed;
}

bool CPtzCruiseEditor::Clear() {
  bool bAllTaken = true;
  // The send stands left of && so that a refusal does not keep the later commands from going out.
  for (uint32_t dwCode : {kCruiseStart, kCruiseEnd, kCruiseErase}) bAllTaken = m_fnSend(dwCode, m_nCruise, 0, 0, 0) && bAllTaken;
  while (m_grid.RowCount() > 0) m_grid.DeleteRow(0);
  return bAllTaken;
}

}  // namespace CameraCruise
