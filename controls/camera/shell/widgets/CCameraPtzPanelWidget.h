#pragma once

// The camera PTZ panel: direction pad with the centre, speed flags, zoom, iris and focus,
// auxiliary outputs, presets, cruises, tracks, the OSD menu button and the PTZ type box, over
// CCameraPtzPanel. Disabled without a command object the user may steer (right 8).

#include <QWidget>

#include <functional>
#include <map>

#include "CCameraPtzPanel.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace CameraShell {

class CCameraPtzPanelWidget : public QWidget {
  Q_OBJECT
 public:
  // Runs the cruise editor for a command object and cruise index (the editor is built elsewhere).
  using CruiseEditor = std::function<void(NCL::Ptz& ptz, int32_t nCruise)>;

  CCameraPtzPanelWidget(int32_t nModel, QWidget* pParent = nullptr);
  CameraCore::CCameraPtzPanel& Panel() { return m_panel; }
  // Binds the selected cell's command object of channel nChannel (null: disabled).
  void SetPtz(NCL::Ptz* pPtz, int32_t nChannel);
  void SetCruiseEditor(CruiseEditor fnEditor) { m_fnCruiseEditor = std::move(fnEditor); }
  // Messages 1139 / 1140: from the press/release buttons (release: marker 0), and from the grid
  // (markers 1, or absolute positions for 8000-8002).
  bool OnActionPress(int32_t nButton, int32_t nValue);
  bool OnActionRelease(int32_t nButton, int32_t nValue);
  QPushButton* Button(int32_t nId) const;
  QComboBox* TypeBox() const { return m_pType; }
  QComboBox* PresetBox() const { return m_pPreset; }
  void SelectType(int32_t nSelection);

 protected:
  // A press/release button let go outside itself reports no release of its own: the release is
  // taken from the mouse event.
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  QPushButton* AddButton(int32_t nId, const QString& strText, const QRect& rect);
  void AddPressButton(int32_t nId, const QString& strText, const QRect& rect);
  // Message 1140 of the press/release button held down (once per press).
  void ReleaseHeld(int32_t nId);
  // Gives the button its skin pictures (bActive: a speed flag filled, the track button recording);
  // false when the skin has none, and the button keeps its glyph.
  bool ShowSkinPictures(int32_t nId, bool bActive = false);
  void ShowModeControls();
  void ShowSpeed();

  CameraCore::CCameraPtzPanel m_panel;
  CruiseEditor m_fnCruiseEditor;
  std::map<int32_t, QPushButton*> m_mapButtons;
  std::vector<QWidget*> m_vecLensGroups;
  QComboBox* m_pAux = nullptr;
  QComboBox* m_pPreset = nullptr;
  QComboBox* m_pCruise = nullptr;
  QComboBox* m_pTrack = nullptr;
  QComboBox* m_pType = nullptr;
  QLabel* m_pTypeLabel = nullptr;
  int32_t m_nHeldButton = 0;  // the press/release button held down, 0 for none
};

}  // namespace CameraShell
