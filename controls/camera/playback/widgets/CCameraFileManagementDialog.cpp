#include "CCameraFileManagementDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <array>

#include "CCameraCalendar.h"
#include "CLocalPlayback.h"
#include "CMyCalendarWidget.h"
#include "CWidgetTextTarget.h"
#include "CameraPlaybackSkins.h"
#include "DVSADevice.h"

namespace CameraPlayback {

namespace {

template <typename TWidget>
TWidget* ChildById(QWidget& parent, int32_t nId) {
  for (TWidget* pWidget : parent.findChildren<TWidget*>()) {
    if (pWidget->property(NvrCommon::kControlIdProperty).toInt() == nId) return pWidget;
  }
  return nullptr;
}

}  // namespace

CCameraFileManagementDialog::CCameraFileManagementDialog(NCL::DVSADevice* pDevice, NvrPlayback::tagLocalStore store,
                                                         NvrCommon::CCalendarModel::TodayFunction today,
                                                         QWidget* pParent)
    : CFileManagementDialog(pDevice, std::move(store), std::move(today), pParent), m_pCameraDevice(pDevice) {
  m_cameraLanguage.Load();
  // The camera has one channel: no choice, the search asks for channel 0.
  if (QComboBox* pChannel = ChildById<QComboBox>(*this, 218)) {
    pChannel->setCurrentIndex(0);
    pChannel->hide();
  }
  QTreeWidget& pictures = PictureList();
  pictures.setColumnCount(3);
  pictures.setHeaderLabels({QString::fromStdString(CameraText("IDS_IDNO")),
                            QString::fromStdString(CameraText("IDS_PIC_MANAGE_TIME")),
                            QString::fromStdString(CameraText("IDS_PIC_MANAGE_SIZE") + "(KB)")});
  pictures.setColumnWidth(0, 50);
  pictures.setColumnWidth(1, 150);
  pictures.setColumnWidth(2, 150);
  Controller().SetEdition(PictureEdition());
  LayOutListButtons();
  UseSkinLegendAndCalendar();
  ShowSkinButtons(CameraCore::ePlaybackWindow::eFileManagement, [this](int32_t nId) { return Button(nId); },
                  {239, 240, 241, 244, 242, 243, 1100, 1101, 1102, 1103, 1104, 249, 250, 1106, 7131, 7133});
  CreateCameraCalendar(Calendar(), m_cameraLanguage);

  // The sound button asks first whether a talk-back runs.
  QPushButton* pSound = Button(1104);
  QObject::disconnect(pSound, &QPushButton::clicked, nullptr, nullptr);
  connect(pSound, &QPushButton::clicked, this, [this] { OnSoundButton(); });
  // Connected after the window's own handlers, so these run once the request was made.
  connect(&pictures, &QTreeWidget::itemDoubleClicked, this, [this] { AfterViewRequest(); });
  for (const int32_t nId : {7131, 7133}) {
    connect(Button(nId), &QPushButton::clicked, this, [this] { AfterViewRequest(); });
  }
  // The lock button says whether the picture viewed is locked, in the texts of those states
  // rather than its own row's.
  Button(7132)->setProperty("stateText", true);
  Button(7132)->setText(QString::fromStdString(CameraText("IDS_PIC_MANAGE_UNLLOCK")));
}

void CCameraFileManagementDialog::LayOutListButtons() {
  // Select all, invert and play under the lists, in the room from the first one's left edge to
  // the last one's right edge: each as wide as the style asks for the session's caption (the
  // window's own width where that is less), the gaps between them shrunk to make room.
  const std::array<QPushButton*, 3> aButtons{Button(231), Button(232), Button(233)};
  for (const QPushButton* pButton : aButtons) {
    if (pButton == nullptr) return;
  }
  const int nLeft = aButtons.front()->x();
  const int nRoom = aButtons.back()->geometry().right() + 1 - nLeft;
  const int nGap = aButtons[1]->x() - aButtons[0]->geometry().right() - 1;
  std::array<int, 3> aWidths{};
  int nWidths = 0;
  for (std::size_t i = 0; i < aButtons.size(); ++i) {
    aWidths[i] = std::max(aButtons[i]->width(), aButtons[i]->sizeHint().width());
    nWidths += aWidths[i];
  }
  const int nShownGap = std::max(0, std::min(nGap, (nRoom - nWidths) / 2));
  int x = nLeft;
  for (std::size_t i = 0; i < aButtons.size(); ++i) {
    aButtons[i]->setGeometry(x, aButtons[i]->y(), aWidths[i], aButtons[i]->height());
    x += aWidths[i] + nShownGap;
  }
}

std::string CCameraFileManagementDialog::CameraText(const std::string& strKey) const {
  return m_cameraLanguage.GetString(strKey, NvrCommon::kNvrTextModule);
}

QString CCameraFileManagementDialog::NumberText() const {
  QLabel* pNumber = ChildById<QLabel>(*const_cast<CCameraFileManagementDialog*>(this), 261);
  return pNumber != nullptr ? pNumber->text() : QString();
}

void CCameraFileManagementDialog::ShowMessage(const std::string& strTextId, const std::string& strCaptionId) {
  CFileManagementDialog::ShowMessage(strTextId, strCaptionId);
  if (strCaptionId != "IDS_PROMPT") return;
  // The end of a picture batch is information, not an error.
  const QString strText = QString::fromStdString(CameraText(strTextId));
  for (QMessageBox* pBox : findChildren<QMessageBox*>()) {
    if (pBox->text() == strText) pBox->setIcon(QMessageBox::Information);
  }
}

void CCameraFileManagementDialog::ShowResults() {
  if (!Controller().IsRemote()) {
    CFileManagementDialog::ShowResults();
    return;
  }
  QTreeWidget& pictures = PictureList();
  pictures.clear();
  const std::vector<NCL::PlaybackFileItem>& vecResults = Controller().Results();
  for (std::size_t i = 0; i < vecResults.size(); ++i) {
    const std::vector<std::string> vecTexts = PictureRowTexts(vecResults[i], static_cast<int32_t>(i));
    auto* pItem = new QTreeWidgetItem(&pictures);
    for (std::size_t c = 0; c < vecTexts.size(); ++c) pItem->setText(static_cast<int>(c), QString::fromStdString(vecTexts[c]));
    pItem->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    pItem->setCheckState(0, Qt::Unchecked);
  }
}

void CCameraFileManagementDialog::UpdateRow(int32_t nRow) {
  // A lock or unlock: only the button's text follows; the row has no lock cell.
  if (nRow < 0 || nRow >= static_cast<int32_t>(Controller().Results().size())) return;
  Button(7132)->setText(QString::fromStdString(CameraText(LockTextKey(Controller().Results()[nRow]))));
}

void CCameraFileManagementDialog::UpdateButtons() {
  CFileManagementDialog::UpdateButtons();
  // A view request that could not start (the busy answer) gives the list back at once, while the
  // fetch under way goes on.
  PictureList().setEnabled(!Controller().IsBatchRunning() && !Controller().IsViewPending());
}

void CCameraFileManagementDialog::SetFetchProgress(int32_t nFilePercent, int32_t nBatchPercent) {
  CFileManagementDialog::SetFetchProgress(nFilePercent, nBatchPercent);
  if (!Controller().IsBatchRunning()) return;
  const int32_t nIndex = Controller().BatchIndex();
  QLabel* pNumber = ChildById<QLabel>(*this, 261);
  if (nIndex >= 0 && pNumber != nullptr) pNumber->setText(QString::fromStdString(PictureNumberText(nIndex)));
}

void CCameraFileManagementDialog::AfterViewRequest() {
  const int32_t nRow = Controller().PictureRow();
  if (!Controller().IsRemote() || nRow < 0 || nRow >= static_cast<int32_t>(Controller().Results().size())) return;
  Button(7132)->setText(QString::fromStdString(CameraText(LockTextKey(Controller().Results()[nRow]))));
  if (Controller().IsViewPending()) {
    if (QLabel* pNumber = ChildById<QLabel>(*this, 261)) pNumber->setText(QString::fromStdString(PictureNumberText(nRow)));
  }
}

tagPlaybackSound CCameraFileManagementDialog::Sound() {
  tagPlaybackSound sound;
  sound.isOn = [this] { return Controller().Player() != nullptr && Controller().Player()->IsSoundOn(); };
  sound.set = [this](bool bOn) {
    if (Controller().Player() != nullptr) Controller().Player()->EnableSound(bOn);
  };
  return sound;
}

void CCameraFileManagementDialog::OnSoundButton() {
  const bool bTalking = m_pCameraDevice != nullptr && m_pCameraDevice->IsTalking();
  if (!SoundButtonToggles(bTalking, Controller().IsPlaying())) return;
  Controller().OnSound();
}

void CCameraFileManagementDialog::OnTalkStateChanged(int wParam) {
  m_mute.OnTalkStateChanged(wParam, Controller().IsPlaying() && Controller().Player() != nullptr, Sound());
}

}  // namespace CameraPlayback
