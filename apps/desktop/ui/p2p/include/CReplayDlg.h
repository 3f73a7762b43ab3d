#pragma once

// The remote replay dialog of a P2P window: a thin Qt face over CReplayController. The picture
// area (CPreview) shows the replay port's pictures and switches to full screen on a double click.
// Recordings found by a search and the playback's place arrive on the library's threads; they are
// posted to this dialog's thread and dropped there once the dialog is gone. The slider follows the
// playback while the user does not hold it; the label before it shows its position.

#include <QDialog>
#include <memory>

#include "CReplayController.h"
#include "CVideoSurface.h"

class QComboBox;
class QDateEdit;
class QTimeEdit;
class QLabel;
class QSlider;
class QTreeWidget;

namespace Orvane {
class DataSourceReplay;
}

namespace WindowKit {
class CImageButton;
}

namespace OrvaneUi {

class ITextSource;

// The picture area: a video surface that a double click puts over the whole primary screen and a
// second double click returns to its place in the dialog.
class CPreview : public Platform::CVideoSurface {
 public:
  explicit CPreview(QWidget* pParent);
  bool IsFullScreen() const { return m_pSavedParent != nullptr; }
  void ToggleFullScreen();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

 private:
  QWidget* m_pSavedParent = nullptr;
  QRect m_rectSaved;
};

class CReplayDlg : public QDialog {
 public:
  // The Close button's control id, as the other dialogs' Close buttons have it.
  static constexpr int32_t kCloseButton = 1009;
  CReplayDlg(Orvane::CReplayController& controller, Orvane::DataSourceReplay& listener,
             const ITextSource& texts, QWidget* pParent = nullptr);
  ~CReplayDlg() override;

  CPreview* Preview() const { return m_pPreview; }
  QTreeWidget* FileList() const { return m_pList; }
  QComboBox* TypeBox() const { return m_pType; }
  QDateEdit* StartDate() const { return m_pStartDate; }
  QTimeEdit* StartTime() const { return m_pStartTime; }
  QDateEdit* EndDate() const { return m_pEndDate; }
  QTimeEdit* EndTime() const { return m_pEndTime; }
  QSlider* Slider() const { return m_pSlider; }
  QLabel* PositionLabel() const { return m_pPosition; }
  QLabel* LengthLabel() const { return m_pLength; }
  WindowKit::CImageButton* Button(int32_t nId) const;

  // The commands of the buttons (also what their clicks run).
  void OnSearch();
  void OnPlay();
  void OnSliderReleased();

 protected:
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  void AddFile(const Orvane::RemoteFile& stFile);
  void OnPlayTime(uint32_t dwTimeMs);

  Orvane::CReplayController& m_controller;
  Orvane::DataSourceReplay& m_listener;
  const ITextSource& m_texts;
  QWidget* m_pPlaceholder;
  CPreview* m_pPreview;
  QTreeWidget* m_pList;
  QComboBox* m_pType;
  QDateEdit* m_pStartDate;
  QTimeEdit* m_pStartTime;
  QDateEdit* m_pEndDate;
  QTimeEdit* m_pEndTime;
  QSlider* m_pSlider;
  QLabel* m_pPosition;
  QLabel* m_pLength;
  WindowKit::CImageButton* m_apButtons[5];
};

}  // namespace OrvaneUi
