#include "CCameraRemotePlaybackDialog.h"

#include <QPushButton>
#include <QTreeWidget>

#include "CCameraCalendar.h"
#include "CMyCalendarWidget.h"
#include "CPlaybackResultPanel.h"
#include "CRemoteDownloadDialog.h"
#include "CWidgetTextTarget.h"
#include "DVSADevice.h"
#include "Playback.h"

namespace CameraPlayback {

namespace {

// The camera's one channel and the types of its day query.
constexpr uint32_t kCameraChannel = 0;
constexpr uint32_t kDayQueryMajorType = 0;
constexpr uint32_t kDayQueryMinorType = 0;

}  // namespace

CCameraRemotePlaybackDialog::CCameraRemotePlaybackDialog(NCL::DVSADevice& device,
                                                         NvrPlayback::CRemotePlaybackController::RightCheck hasRight,
                                                         NvrCommon::CCalendarModel::TodayFunction today,
                                                         QWidget* pParent)
    : CRemotePlaybackDialog(device, std::move(hasRight), std::move(today), pParent), m_device(device) {
  m_cameraLanguage.Load();
  // One item whatever the device's channel count: searches, sizes and downloads use channel 0.
  QTreeWidget& tree = Channels();
  {
    const QSignalBlocker block(&tree);
    tree.clear();
    auto* pItem = new QTreeWidgetItem(&tree);
    pItem->setText(0, QString::fromStdString(
                          ChannelItemText(m_cameraLanguage.GetString("IDS_CHANNEL", NvrCommon::kNvrTextModule))));
    pItem->setCheckState(0, Qt::Checked);
    tree.setCurrentItem(pItem);
  }
  Controller().SetCheckedChannel(0);

  CreateCameraCalendar(Calendar(), m_cameraLanguage);
  Controller().SetMonthQuery([&device](const char* pszYearMonth, uint32_t& dwMask) {
    return device.DataExistCheck(kCameraChannel, kDayQueryMajorType, kDayQueryMinorType, pszYearMonth, dwMask);
  });
  Controller().RefreshMonthMarks();

  for (const int32_t nId : kHiddenPanelButtons) {
    if (QPushButton* pButton = Panel().Button(nId)) pButton->hide();
  }
  DownloadDialog().SetStartWaitsForSize(true);

  auto* pSound = new QPushButton(QStringLiteral("Sound"), this);
  NvrCommon::SetControlId(pSound, 240);
  const QPushButton* pQuery = Button(586);
  pSound->setGeometry(pQuery->x(), pQuery->y() + pQuery->height() + 6, 60, 26);
  connect(pSound, &QPushButton::clicked, this, [this] { OnSoundButton(); });
}

tagPlaybackSound CCameraRemotePlaybackDialog::Sound() {
  tagPlaybackSound sound;
  sound.isOn = [this] { return IsSoundOn(); };
  sound.set = [this](bool bOn) {
    if (NCL::Playback* pPlayback = Controller().Session()) pPlayback->EnableSound(bOn);
  };
  return sound;
}

bool CCameraRemotePlaybackDialog::IsSoundOn() const {
  NCL::Playback* pPlayback = const_cast<CCameraRemotePlaybackDialog*>(this)->Controller().Session();
  return pPlayback != nullptr && pPlayback->IsSoundOn();
}

void CCameraRemotePlaybackDialog::OnSoundButton() {
  const bool bActive = Controller().PlayState() != 0 && Controller().Session() != nullptr;
  if (!SoundButtonToggles(m_device.IsTalking(), bActive)) return;
  Controller().Session()->EnableSound(!Controller().Session()->IsSoundOn());
}

void CCameraRemotePlaybackDialog::OnTalkStateChanged(int wParam) {
  const bool bActive = Controller().PlayState() != 0 && Controller().Session() != nullptr;
  m_mute.OnTalkStateChanged(wParam, bActive, Sound());
}

}  // namespace CameraPlayback
