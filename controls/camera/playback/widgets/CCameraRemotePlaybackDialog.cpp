#include "CCameraRemotePlaybackDialog.h"

#include <QLabel>
#include <QRect>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

#include "CCameraCalendar.h"
#include "CDialogTextMap.h"
#include "CMyCalendarWidget.h"
#include "CPlaybackResultPanel.h"
#include "CRemoteDownloadDialog.h"
#include "CWidgetTextTarget.h"
#include "CameraPlaybackSkins.h"
#include "DVSADevice.h"
#include "Playback.h"

namespace CameraPlayback {

namespace {

// The camera's one channel and the types of its day query.
constexpr uint32_t kCameraChannel = 0;
constexpr uint32_t kDayQueryMajorType = 0;
constexpr uint32_t kDayQueryMinorType = 0;

// The download dialog's field captions stand in a column of fixed width left of their fields;
// the camera's captions ("Available Space(MB):") are longer. The column grows to its longest
// caption, and what stands right of it moves over by as much: the widgets in a caption's row,
// and the buttons below the last row; the dialog grows with them.
void FitFieldCaptions(NvrPlayback::CRemoteDownloadDialog& dialog) {
  const int nCaptions = NvrPlayback::CRemoteDownloadDialog::kFieldCaptions;
  int nColumn = 0;
  int nNeeded = 0;
  for (int i = 0; i < nCaptions; ++i) {
    nColumn = std::max(nColumn, dialog.FieldCaption(i).width());
    nNeeded = std::max(nNeeded, dialog.FieldCaption(i).sizeHint().width());
  }
  const int nGrowth = nNeeded - nColumn;
  if (nGrowth <= 0) return;
  const int xRight = dialog.FieldCaption(0).x() + nColumn;
  const int yLastRow = dialog.FieldCaption(nCaptions - 1).geometry().bottom();
  const auto inCaptionRow = [&](const QRect& rect) {
    for (int i = 0; i < nCaptions; ++i) {
      const QRect caption = dialog.FieldCaption(i).geometry();
      if (rect.center().y() >= caption.top() && rect.center().y() <= caption.bottom()) return true;
    }
    return rect.top() > yLastRow;
  };
  for (QWidget* pWidget : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (pWidget->isWindow() || pWidget->x() < xRight || !inCaptionRow(pWidget->geometry())) continue;
    pWidget->move(pWidget->x() + nGrowth, pWidget->y());
  }
  for (int i = 0; i < nCaptions; ++i) dialog.FieldCaption(i).resize(nNeeded, dialog.FieldCaption(i).height());
  dialog.resize(dialog.width() + nGrowth, dialog.height());
}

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

  // The skin's pictures: the player row, the time bar's buttons, the legend and the calendar.
  UseSkinLegendAndCalendar();
  ShowSkinButtons(CameraCore::ePlaybackWindow::eRemotePlayback, [this](int32_t nId) { return Button(nId); },
                  {318, 216, 223, 212, 234, 235, 236, 237, 238, 239, 240, 233, 312, 313});
  ShowSkinButtons(CameraCore::ePlaybackWindow::eResultPanel, [this](int32_t nId) { return Panel().Button(nId); },
                  {3108, 572, 566, 571, 313, 314, 315, 307, 308, 309, 310});
  CreateCameraCalendar(Calendar(), m_cameraLanguage);
  Controller().SetMonthQuery([&device](const char* pszYearMonth, uint32_t& dwMask) {
    return device.DataExistCheck(kCameraChannel, kDayQueryMajorType, kDayQueryMinorType, pszYearMonth, dwMask);
  });
  Controller().RefreshMonthMarks();

  // The legend's texts: the panel's entry of the language file, else the same ids of the download
  // dialog's entry (the same five types).
  NvrCommon::CDialogTextMap panelTexts, downloadTexts;
  m_cameraLanguage.ApplyDialogTexts(NvrCommon::kNvrTextModule, "IDD_PLAYBACK_RESULT_PANEL", panelTexts);
  m_cameraLanguage.ApplyDialogTexts(NvrCommon::kNvrTextModule, "IDD_REMOTE_DOWNLOAD_DLG", downloadTexts);
  QString astrLegend[5];
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t nId = kLegendLabelIds[i];
    astrLegend[i] = Panel().LegendText(i);
    for (const NvrCommon::CDialogTextMap* pTexts : {&downloadTexts, &panelTexts}) {
      const auto it = pTexts->Texts().find(nId);
      if (it != pTexts->Texts().end()) astrLegend[i] = QString::fromStdString(it->second);
    }
  }
  Panel().SetLegendTexts(astrLegend);
  for (const int32_t nId : kHiddenPanelButtons) {
    if (QPushButton* pButton = Panel().Button(nId)) pButton->hide();
  }
  DownloadDialog().SetStartWaitsForSize(true);
  // The download dialog's labels have ids of their own, so that the language file can name them;
  // English defaults stay where it does not.
  DownloadDialog().setWindowTitle(QString::fromLatin1(kDownloadCaption));
  DownloadDialog().SetFieldCaptions(kDownloadLabelIds, kDownloadLabelTexts);
  DownloadDialog().ApplyTexts(m_cameraLanguage);
  FitFieldCaptions(DownloadDialog());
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
  Controller().OnSound();
}

void CCameraRemotePlaybackDialog::OnTalkStateChanged(int wParam) {
  const bool bActive = Controller().PlayState() != 0 && Controller().Session() != nullptr;
  m_mute.OnTalkStateChanged(wParam, bActive, Sound());
}

}  // namespace CameraPlayback
