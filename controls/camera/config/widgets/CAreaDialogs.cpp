/*
 * Lays the camera's motion grid, cover and ROI rectangles and PTZ privacy masks over the live main
 * stream and passes mouse input to their models. The drawing windows keep no areas of their own: a
 * mouse handler changes the model or drawing object, update() asks for a repaint, and DrawOverlay
 * paints what is then held. The motion, cover and ROI dialogs work on copies, which the caller
 * reads back after OK. The privacy mask dialog hands each action to its model at once, and a mask
 * goes from the Set button through a drag in the window to OnMaskReady. The windows refer to data
 * owned by their dialogs, so that data must outlive them.
 */
#include "CAreaDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "CameraConfigTexts.h"
#include "WidgetHelpers.h"
#include "Channel.h"
#include "Ptz.h"

namespace CameraConfig {

namespace {

const QColor kGridPen(240, 247, 157);
const QColor kAreaBrush(128, 128, 128);
// The motion dialog's client area: the picture and the 36-pixel button row.
constexpr int32_t kMotionClientWidth = 704, kMotionClientHeight = 576 + CMotionAreaModel::kButtonRow;
// The mask window's fixed size, which is also passed to the drawing for its outline and its
// release. All of these must agree, or the outline and the finished mask would no longer match the
// mouse positions.
constexpr int32_t kShieldWidth = 704, kShieldHeight = 576;
// The main stream: the areas and masks are laid out on the main picture.
constexpr int32_t kMainStream = 1;

}  // namespace

QDialogButtonBox* OkCancelButtons(QDialog* pDialog) {
  // The dialog is the parent and so owns the box; callers only place it, by layout or by
  // setGeometry.
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDialog);
  SpeakStandardButtons(*pButtons);
  QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
  QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
  return pButtons;
}

// ----- Motion area.

CMoveAreaDlg::CMoveAreaDlg(NCL::Channel* pChannel, int32_t nColumns, int32_t nRows, const std::vector<uint8_t>& vecCells,
                           QWidget* pParent)
    : QDialog(pParent), m_model(nColumns, nRows, vecCells) {
  setWindowTitle(ConfigText("IDD_CAMERA_MOVE_AREA_DLG"));
  setFixedSize(kMotionClientWidth, kMotionClientHeight);
  // Layout comes first because the window's size is read back from the model two lines below.
  m_model.Layout(kMotionClientWidth, kMotionClientHeight);
  // The window gets a pointer to the model's own grid rather than a copy, so what is marked in the
  // window is what Cells() returns. This is also why the destructor deletes the window before the
  // model goes.
  m_pWindow = new NvrConfig::CMotionAreaWindow(this, &m_model.Grid());
  m_pWindow->setGeometry(0, 0, m_model.WindowWidth(), m_model.WindowHeight());
  auto* pButtons = OkCancelButtons(this);
  // Placed by hand, as this dialog has no layout: the row starts at 576, right below the picture,
  // and ends 8 pixels short of the right edge.
  pButtons->setGeometry(0, kMotionClientHeight - CMotionAreaModel::kButtonRow, kMotionClientWidth - 8,
                        CMotionAreaModel::kButtonRow);
  // The stream is chosen before the preview starts, so that the preview opens on the main picture.
  m_pWindow->SetMediaType(kMainStream);
  m_pWindow->StartPreview(pChannel);
}

// ----- Cover and ROI areas.

CAreaListWnd::CAreaListWnd(CAreaListModel& model, QWidget* pParent) : CLivePictureWindow(pParent), m_model(model) {
  // The size is fixed because mouse positions go to the model unscaled: one window pixel is one
  // model unit.
  setFixedSize(CAreaListModel::kWindowWidth, CAreaListModel::kWindowHeight);
}

// Paints the filled areas first and the grid after them, so that the cell lines stay visible
// across an area. It only reads the model.
void CAreaListWnd::DrawOverlay(QPainter& painter) const {
  for (const tagAreaRect& stArea : m_model.Areas())
    if (!stArea.Empty())
      painter.fillRect(stArea.nLeft, stArea.nTop, stArea.nRight - stArea.nLeft, stArea.nBottom - stArea.nTop, kAreaBrush);
  painter.setPen(QPen(kGridPen, 1));
  // The lines end at the edge of the last cell, worked out from the cell counts and not from the
  // window's size.
  const int32_t nRight = CAreaListModel::kColumns * CAreaListModel::kCellWidth;
  const int32_t nBottom = CAreaListModel::kRows * CAreaListModel::kCellHeight;
  // The <= draws the closing line: n columns need n + 1 lines. The rows below do the same.
  for (int32_t k = 0; k <= CAreaListModel::kColumns; ++k)
    painter.drawLine(k * CAreaListModel::kCellWidth, 0, k * CAreaListModel::kCellWidth, nBottom);
  for (int32_t r = 0; r <= CAreaListModel::kRows; ++r)
    painter.drawLine(0, r * CAreaListModel::kCellHeight, nRight, r * CAreaListModel::kCellHeight);
}

void CAreaListWnd::mousePressEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  if (pEvent->button() == Qt::LeftButton) m_model.LeftDown(point.x(), point.y());
  update();
}

void CAreaListWnd::mouseMoveEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  // A move event carries no single button, so the set of held buttons is tested here, where press
  // and release test button().
  if (pEvent->buttons() & Qt::LeftButton) m_model.MouseMove(point.x(), point.y());
  update();
}

void CAreaListWnd::mouseReleaseEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  if (pEvent->button() == Qt::LeftButton) m_model.LeftUp(point.x(), point.y());
  // The right button acts on release only; the press handler passes nothing on for it.
  if (pEvent->button() == Qt::RightButton) m_model.RightUp(point.x(), point.y());
  update();
}

// The record is kept beside the model built from it: the model holds the editable areas, and
// m_vecRecord keeps the bytes that Record() starts from. The kind sets only the title and the
// number of areas.
CAreaListDlg::CAreaListDlg(eKind eWhich, NCL::Channel* pChannel, const std::vector<uint8_t>& vecRecord, QWidget* pParent)
    : QDialog(pParent),
      m_vecRecord(vecRecord),
      m_model(vecRecord, eWhich == eKind::eCover ? CAreaListModel::kCoverAreas : CAreaListModel::kRoiAreas) {
  setWindowTitle(ConfigText(eWhich == eKind::eCover ? "IDD_CAMERA_COVER_AREA_DLG" : "IDD_RECORD_ROI_AREA_DLG"));
  auto* pLayout = new QVBoxLayout(this);
  pLayout->setContentsMargins(1, 1, 1, 4);
  m_pWindow = new CAreaListWnd(m_model, this);
  pLayout->addWidget(m_pWindow);
  pLayout->addWidget(OkCancelButtons(this));
  m_pWindow->SetMediaType(kMainStream);
  m_pWindow->StartPreview(pChannel);
}

std::vector<uint8_t> CAreaListDlg::Record() const {
  // Starting from the original bytes keeps whatever WriteBack leaves alone. The member itself is
  // not changed, so Record() can be called more than once.
  std::vector<uint8_t> vecRecord = m_vecRecord;
  m_model.WriteBack(vecRecord);
  return vecRecord;
}

std::optional<std::vector<uint8_t>> RunRoiAreaDialog(QWidget* pParent, NCL::Channel* pChannel,
                                                     const std::vector<uint8_t>& vecRecord) {
  CAreaListDlg dialog(CAreaListDlg::eKind::eRoi, pChannel, vecRecord, pParent);
  // Closing the window counts as Cancel. The empty result lets the caller tell a cancelled dialog
  // from one accepted without changes.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Record();
}

// ----- PTZ privacy mask.

void CPtzShieldWnd::DrawOverlay(QPainter& painter) const {
  // No outline means that there is nothing to draw, and the picture is shown bare.
  const auto stOutline = m_drawing.Outline(kShieldWidth, kShieldHeight);
  if (!stOutline) return;
  painter.setPen(QPen(kGridPen, 1));
  painter.setBrush(Qt::NoBrush);
  // A drag up or to the left gives the corners in reverse order; normalized() puts them right, so
  // that every drag direction draws a proper rectangle.
  painter.drawRect(QRect(QPoint(stOutline->nX1, stOutline->nY1), QPoint(stOutline->nX2, stOutline->nY2)).normalized());
}

// No button is tested here: the dialog turns mouse tracking on, so the drawing is told of each
// move, with or without a button held.
void CPtzShieldWnd::mouseMoveEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  m_drawing.MouseMove(point.x(), point.y());
  update();
}

void CPtzShieldWnd::mouseReleaseEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  if (pEvent->button() == Qt::RightButton) m_drawing.RightUp();
  if (pEvent->button() == Qt::LeftButton) {
    tagMaskEdges stEdges;
    // The drawing decides what the release means. Only eReady passes the edges on to the dialog,
    // eUnknownResolution makes the dialog report that the mask could not be scaled, and any other
    // result just repaints.
    switch (m_drawing.LeftUp(m_dialog.Tabs().Link(), m_dialog.Tabs().Device().hUser, kShieldWidth, kShieldHeight,
                             point.x(), point.y(), stEdges)) {
      case CPtzShieldDrawing::eRelease::eReady: m_dialog.OnMaskReady(stEdges); break;
      case CPtzShieldDrawing::eRelease::eUnknownResolution: m_dialog.ReportUnscaled(); break;
      default: break;
    }
  }
  update();
}

CPtzShieldDlg::CPtzShieldDlg(CCameraTabModel& tabs, NCL::Channel* pChannel, QWidget* pParent)
    : QDialog(pParent), m_tabs(tabs), m_pChannel(pChannel), m_model(tabs) {
  setWindowTitle(ConfigText("IDD_CAMERA_PTZ_SHIELD_DLG"));
  auto* pLayout = new QHBoxLayout(this);
  m_pWindow = new CPtzShieldWnd(*this, this);
  m_pWindow->setFixedSize(kShieldWidth, kShieldHeight);
  // Without tracking, Qt sends move events only while a button is down.
  m_pWindow->setMouseTracking(true);
  pLayout->addWidget(m_pWindow);
  auto* pSide = new QVBoxLayout;
  pLayout->addLayout(pSide);
  m_pList = new QListWidget(this);
  m_pList->setFixedWidth(120);
  pSide->addWidget(m_pList);
  auto* pColours = new QHBoxLayout;
  const char* const apszColours[3] = {"IDS_CAMERA_PTZ_SHIELD_BLACK", "IDS_CAMERA_PTZ_SHIELD_WHITE", "IDS_CAMERA_PTZ_SHIELD_GREY"};
  for (int32_t i = 0; i < 3; ++i) {
    m_apColours[i] = new QRadioButton(ConfigText(apszColours[i]), this);
    pColours->addWidget(m_apColours[i]);
    connect(m_apColours[i], &QRadioButton::toggled, this, [this, i](bool bOn) {
      // Both the button going off and the one coming on emit toggled, and only the latter may set
      // the colour. Buttons 0 to 2 stand for the model's colours 1 to 3.
      if (bOn) m_model.SetColour(i + 1);
    });
  }
  // Checked after the connections are made, so that the signal also sets colour 1 in the model and
  // the two agree from the start.
  m_apColours[0]->setChecked(true);
  pSide->addLayout(pColours);
  auto* pButtons = new QHBoxLayout;
  m_pSet = new QPushButton(ConfigText("IDS_CAMERA_PTZ_SHIELD_SET"), this);
  m_pDelete = new QPushButton(ConfigText("IDS_CAMERA_PTZ_SHIELD_DELETE"), this);
  m_pView = new QPushButton(ConfigText("IDS_CAMERA_PTZ_SHIELD_VIEW"), this);
  for (QPushButton* pButton : {m_pSet, m_pDelete, m_pView}) pButtons->addWidget(pButton);
  pSide->addLayout(pButtons);
  auto* pPad = new QGridLayout;
  const char* const apszDirections[5] = {"IDS_PTZ_UP", "IDS_PTZ_DOWN", "IDS_PTZ_LEFT", "IDS_PTZ_RIGHT", "IDS_PTZ_STOP"};
  // Places the five buttons as a cross, in the order of apszDirections: up is at row 0, column 1,
  // and stop sits in the centre at row 1, column 1.
  const int aRow[5] = {0, 2, 1, 1, 1}, aColumn[5] = {1, 1, 0, 2, 1};
  for (int32_t i = 0; i < 5; ++i) {
    m_apDirections[i] = new QPushButton(ConfigText(apszDirections[i]), this);
    pPad->addWidget(m_apDirections[i], aRow[i], aColumn[i]);
    connect(m_apDirections[i], &QPushButton::clicked, this, [this, i] { Direction(i); });
  }
  pSide->addLayout(pPad);
  pSide->addWidget(OkCancelButtons(this));
  connect(m_pSet, &QPushButton::clicked, this, [this] {
    // Set only opens the drawing, and only if the model accepts the row. The mask itself follows
    // later, when the finished drag reaches OnMaskReady.
    if (m_model.Set(SelectedRow())) m_pWindow->Drawing().Enable();
  });
  connect(m_pDelete, &QPushButton::clicked, this, [this] {
    if (m_model.Delete(SelectedRow())) ShowRows();
  });
  connect(m_pView, &QPushButton::clicked, this, [this] { m_model.View(SelectedRow()); });
  // Done before the read, so that the pad shows the model's state even if the constructor returns
  // early below.
  ShowDirections();
  // A failed read leaves the dialog with its texts only: no list and no picture.
  if (!m_model.Start()) return;
  ShowRows();
  m_pList->setCurrentRow(0);
  m_pWindow->SetMediaType(kMainStream);
  m_pWindow->StartPreview(pChannel);
}

// Returns -1 when no row is selected. Set, Delete and View pass that on unchecked, so the model
// must deal with it.
int32_t CPtzShieldDlg::SelectedRow() const {
  const QList<QListWidgetItem*> listSelected = m_pList->selectedItems();
  return listSelected.isEmpty() ? -1 : m_pList->row(listSelected.front());
}

void CPtzShieldDlg::ShowRows() {
  // clear() also loses the current row, so it is remembered first and put back after the refill.
  // On the first fill it is -1, and the constructor then selects row 0 itself.
  const int32_t nCurrent = m_pList->currentRow();
  m_pList->clear();
  for (const std::string& strRow : m_model.Rows()) m_pList->addItem(QString::fromStdString(strRow));
  if (nCurrent >= 0) m_pList->setCurrentRow(nCurrent);
}

// Called by the drawing window at the end of a drag; the list is rebuilt only if the model took
// the mask.
void CPtzShieldDlg::OnMaskReady(const tagMaskEdges& stEdges) {
  if (m_model.OnMaskReady(stEdges)) ShowRows();
}

// nWhich is the button's index in m_apDirections: 0 to 3 start a movement and 4 stops. Without a
// channel or its PTZ nothing is sent, and the model's button state stays as it was.
void CPtzShieldDlg::Direction(int32_t nWhich) {
  NCL::Ptz* pPtz = m_pChannel != nullptr ? m_pChannel->GetPtz() : nullptr;
  if (pPtz == nullptr) return;
  if (nWhich == 4) {
    // Which movement is running is not looked up here, so all four are stopped.
    pPtz->Move21(NCL::Ptz::eStop, 0);
    pPtz->Move22(NCL::Ptz::eStop, 0);
    pPtz->Move23(NCL::Ptz::eStop, 0);
    pPtz->Move24(NCL::Ptz::eStop, 0);
    m_model.PressStop();
  } else {
    switch (nWhich) {
      case 0: pPtz->Move21(NCL::Ptz::eStart, 1); break;
      case 1: pPtz->Move22(NCL::Ptz::eStart, 1); break;
      case 2: pPtz->Move23(NCL::Ptz::eStart, 1); break;
      default: pPtz->Move24(NCL::Ptz::eStart, 1); break;
    }
    // The cast relies on eDirection having the same order as the buttons: up, down, left, right.
    m_model.PressDirection(static_cast<CPtzShieldModel::eDirection>(nWhich));
  }
  ShowDirections();
}

// The model alone decides which of the five buttons can be pressed; this has to run after each
// change of its direction state.
void CPtzShieldDlg::ShowDirections() {
  const auto abEnabled = m_model.DirectionEnables();
  for (int32_t i = 0; i < 5; ++i) m_apDirections[i]->setEnabled(abEnabled[static_cast<std::size_t>(i)]);
}

}  // namespace CameraConfig
