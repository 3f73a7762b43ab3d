#pragma once

// The windows drawn over the camera's live picture: the motion area (template 367), the cover
// areas (363) and the record ROI areas (6629), and the PTZ privacy mask dialog (6033). Each
// drawing window plays the channel's main stream into itself; the player's draw callback paints
// the grid, the areas or the mask outline on every shown picture (the NVR edition's live
// picture window). Thin windows over AreaWindowsModel.h and PtzShieldModel.h.

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

#include "AreaWindowsModel.h"
#include "CAreaWindows.h"
#include "PtzShieldModel.h"

class QDialogButtonBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace CameraConfig {

// OK and Cancel with the dialog's texts, ending the dialog with 1 or 2.
QDialogButtonBox* OkCancelButtons(QDialog* pDialog);

class CAreaListWnd : public NvrConfig::CLivePictureWindow {
 public:
  CAreaListWnd(CAreaListModel& model, QWidget* pParent);
  ~CAreaListWnd() override { StopPreview(); }
  void DrawOverlay(QPainter& painter) const override;

 protected:
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;

 private:
  CAreaListModel& m_model;
};

// The motion area dialog: the grid in a 660 x (rows x cell + 36) client area.
class CMoveAreaDlg : public QDialog {
  Q_OBJECT

 public:
  CMoveAreaDlg(NCL::Channel* pChannel, int32_t nColumns, int32_t nRows, const std::vector<uint8_t>& vecCells,
               QWidget* pParent = nullptr);
  // The window (and with it the live stream, whose thread paints the grid) goes before the grid.
  ~CMoveAreaDlg() override { delete m_pWindow; }
  std::vector<uint8_t> Cells() const { return m_model.Cells(); }
  NvrConfig::CMotionAreaWindow* Window() const { return m_pWindow; }
  CMotionAreaModel& Model() { return m_model; }

 private:
  CMotionAreaModel m_model;
  NvrConfig::CMotionAreaWindow* m_pWindow = nullptr;
};

// The cover (two areas) and ROI (four areas) dialogs: a 705 x 577 window at (1, 1).
class CAreaListDlg : public QDialog {
  Q_OBJECT

 public:
  enum class eKind { eCover, eRoi };
  CAreaListDlg(eKind eWhich, NCL::Channel* pChannel, const std::vector<uint8_t>& vecRecord, QWidget* pParent = nullptr);
  // The window (and with it the live stream, whose thread paints the areas) goes before them.
  ~CAreaListDlg() override { delete m_pWindow; }
  // The OK's write-back into a copy of the record.
  std::vector<uint8_t> Record() const;
  CAreaListWnd* Window() const { return m_pWindow; }
  CAreaListModel& Model() { return m_model; }

 private:
  std::vector<uint8_t> m_vecRecord;
  CAreaListModel m_model;
  CAreaListWnd* m_pWindow = nullptr;
};

// The record base page's ROI button: the ROI dialog over a copy of the channel's 200-byte area
// record, run modally; the record with its four entries written back on OK, nothing on Cancel.
std::optional<std::vector<uint8_t>> RunRoiAreaDialog(QWidget* pParent, NCL::Channel* pChannel,
                                                     const std::vector<uint8_t>& vecRecord);

class CPtzShieldDlg;

class CPtzShieldWnd : public NvrConfig::CLivePictureWindow {
 public:
  CPtzShieldWnd(CPtzShieldDlg& dialog, QWidget* pParent) : CLivePictureWindow(pParent), m_dialog(dialog) {}
  ~CPtzShieldWnd() override { StopPreview(); }
  CPtzShieldDrawing& Drawing() { return m_drawing; }
  void DrawOverlay(QPainter& painter) const override;

 protected:
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;

 private:
  CPtzShieldDlg& m_dialog;
  CPtzShieldDrawing m_drawing;
};

// The PTZ camera's privacy masks: every set, delete and view goes to the camera at once.
class CPtzShieldDlg : public QDialog {
  Q_OBJECT

 public:
  CPtzShieldDlg(CCameraTabModel& tabs, NCL::Channel* pChannel, QWidget* pParent = nullptr);
  CPtzShieldModel& Model() { return m_model; }
  CPtzShieldWnd* Window() const { return m_pWindow; }
  // The window's rectangle (what message 1171 carries).
  void OnMaskReady(const tagMaskEdges& stEdges);
  void ReportUnscaled() { m_model.ReportUnscaled(); }
  CCameraTabModel& Tabs() { return m_tabs; }

  QListWidget* m_pList = nullptr;  // 7289
  QPushButton *m_pSet = nullptr, *m_pDelete = nullptr, *m_pView = nullptr;  // 7287, 7288, 7286
  QRadioButton* m_apColours[3] = {};  // 7292 .. 7294
  QPushButton* m_apDirections[5] = {};  // up, down, left, right, stop

 private:
  int32_t SelectedRow() const;
  void ShowRows();
  void Direction(int32_t nWhich);
  void ShowDirections();

  CCameraTabModel& m_tabs;
  NCL::Channel* m_pChannel;
  CPtzShieldModel m_model;
  CPtzShieldWnd* m_pWindow = nullptr;
};

// The PTZ privacy mask dialog elsewhere in the suite.
using CCamerPTZShieldDlg = CPtzShieldDlg;

// The PTZ privacy mask dialog's drawing window over the live picture elsewhere in the suite.
using CCamerPTZShieldWnd = CPtzShieldWnd;

// The record base page's ROI area dialog elsewhere in the suite (the area list dialog of kind eRoi).
using CRecordROIAreaDlg = CAreaListDlg;

// The ROI area dialog's drawing window elsewhere in the suite.
using CRecordROIAreaWnd = CAreaListWnd;

}  // namespace CameraConfig
