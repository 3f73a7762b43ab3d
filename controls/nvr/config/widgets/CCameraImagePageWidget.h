#pragma once

// The camera image page: one channel at a time, its title, privacy mask, motion detection, OSD
// items and video-loss switch, written into copy A of the picture block at once, with the
// buttons that open the channel's dialogs and the copy to other channels.

#include <functional>

#include "CConfigPage.h"
#include "ClientConfigTypes.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace NCL {
class Device;
}

namespace NvrConfig {

// The OSD position dialog and the font chooser the OSD and title buttons open (the system pages'
// EditOsdRecord and ChooseLatticeFont): each edits its arguments and answers true on OK. An unset
// one leaves its button without effect.
struct tagTitleDialogs {
  std::function<bool(QWidget*, OSDCfgStruct&)> fnOsd;
  std::function<bool(QWidget*, std::string& strText, LatticeFont& stFont)> fnFont;
};
tagTitleDialogs& TitleDialogs();

class CCameraImagePageWidget : public CConfigPage {
  Q_OBJECT

 public:
  explicit CCameraImagePageWidget(QWidget* pParent = nullptr);
  void LoadPage() override;
  // The logged-in device: its channels play the live pictures of the mask and motion dialogs.
  void SetDevice(const NCL::Device* pDevice) { m_pDevice = pDevice; }

  void ShowChannel();
  void OpenDisplayParams();
  void OpenMask();
  void OpenMotion();
  void OpenVideoLoss();
  void OpenOsd();
  void SetTitle();
  void CopyToChannels();

  QComboBox* m_pChannel = nullptr;
  QLabel* m_pNotice = nullptr;
  QLineEdit* m_pName = nullptr;
  QComboBox* m_pMask = nullptr;
  QComboBox* m_pMotion = nullptr;
  QComboBox* m_pOsd = nullptr;
  QComboBox* m_pLoss = nullptr;
  QComboBox* m_pCopyTarget = nullptr;
  QPushButton* m_pDisplayButton = nullptr;
  QPushButton* m_pNameButton = nullptr;
  QPushButton* m_pMaskButton = nullptr;
  QPushButton* m_pMotionButton = nullptr;
  QPushButton* m_pOsdButton = nullptr;
  QPushButton* m_pLossButton = nullptr;
  QPushButton* m_pCopyButton = nullptr;

 private:
  int32_t Channel() const;

  const NCL::Device* m_pDevice = nullptr;
  QWidget* m_pDisplayRow = nullptr;  // the display parameter row
  QWidget* m_pOtherRows = nullptr;   // every other row
};

// "IDS_CAMERA_IMAGE_PAGE_FZ_0" with the number written in two digits: the channel and copy lists.
std::string ChannelListKey(int32_t nNumber);
// The channel list (channel p at position p) and the copy target list (all channels, then each
// channel), refilled when the channel count changed.
void FillChannelLists(QComboBox* pChannels, QComboBox* pCopyTargets);

// The camera image page elsewhere in the suite.
using CCamerImagePage = CCameraImagePageWidget;

}  // namespace NvrConfig
