#include "CRemotePlaybackDialog.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include "CMyCalendarWidget.h"
#include "CPlaybackResultPanel.h"
#include "CVideoSurface.h"
#include "CWidgetTextTarget.h"
#include "DVSADevice.h"

namespace NvrPlayback {

namespace {

struct SPlayerButton {
  int32_t nId;
  const char* pszText;
  void (CRemotePlaybackController::*pPress)();
};
constexpr SPlayerButton kPlayerButtons[] = {
    {318, "Play", &CRemotePlaybackController::OnPlay},   {216, "Pause", &CRemotePlaybackController::OnPause},
    {223, "Stop", &CRemotePlaybackController::OnStop},   {212, "I", &CRemotePlaybackController::OnStep},
    {234, "S+", &CRemotePlaybackController::OnFaster},   {235, "S-", &CRemotePlaybackController::OnSlower}};

constexpr int32_t kVideoWidth = 800;
constexpr int32_t kVideoHeight = 450;
constexpr int32_t kSideLeft = kVideoWidth + 10;
constexpr int32_t kSideWidth = 200;

}  // namespace

CRemotePlaybackDialog::CRemotePlaybackDialog(NCL::DVSADevice& device,
                                             CRemotePlaybackController::RightCheck hasRight,
                                             NvrCommon::CCalendarModel::TodayFunction today, QWidget* pParent)
    : QDialog(pParent) {
  m_language.Load();
  resize(kSideLeft + kSideWidth + 5, 5 + kVideoHeight + 40 + CPlaybackResultPanel::kHeight + 5);
  setStyleSheet(QStringLiteral("QDialog { background: #ffffee; }"));

  m_pVideo = new Platform::CVideoSurface(this);
  m_pVideo->setGeometry(5, 5, kVideoWidth, kVideoHeight);
  m_pController = std::make_unique<CRemotePlaybackController>(
      device, m_pVideo->handle(), *this, std::move(hasRight), [this](const std::string& strKey) { return Text(strKey); });

  m_pTree = new QTreeWidget(this);
  m_pTree->setHeaderHidden(true);
  m_pTree->setGeometry(kSideLeft, 5, kSideWidth, 170);
  const std::string strChannel = Text("IDS_CHANNEL");
  for (int32_t i = 0; i < device.GetChannelCount(); ++i) {
    auto* pItem = new QTreeWidgetItem(m_pTree);
    pItem->setText(0, QStringLiteral("%1 %2").arg(QString::fromStdString(strChannel)).arg(i + 1));
    pItem->setCheckState(0, i == 0 ? Qt::Checked : Qt::Unchecked);
  }
  connect(m_pTree, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* pItem, int) { OnChannelChanged(pItem); });

  // The calendar places itself 18 pixels below the point it is given.
  m_pCalendar = new NvrCommon::CMyCalendarWidget(this, kSideLeft, 180 - 18, std::move(today));
  m_pCalendar->SetEnable(true);
  m_pCalendar->SetBkColor(QColor(0xFF, 0xFF, 0xEE));
  m_pCalendar->SetCalendarSystem(0);
  m_pCalendar->SetEventSink(this);

  auto* pQuery = new QPushButton(QStringLiteral("Query"), this);
  NvrCommon::SetControlId(pQuery, 586);
  pQuery->setGeometry(kSideLeft, 400, kSideWidth, 26);
  connect(pQuery, &QPushButton::clicked, this, [this] { m_pController->OnQuery(); });

  int32_t x = 5;
  for (const SPlayerButton& button : kPlayerButtons) {
    auto* pButton = new QPushButton(QString::fromLatin1(button.pszText), this);
    NvrCommon::SetControlId(pButton, button.nId);
    pButton->setGeometry(x, 5 + kVideoHeight + 6, 44, 26);
    x += 49;
    connect(pButton, &QPushButton::clicked, this,
            [this, pPress = button.pPress] { (m_pController.get()->*pPress)(); });
  }
  m_pClock = new QLabel(QStringLiteral("00:00:00"), this);
  m_pClock->setGeometry(x + 20, 5 + kVideoHeight + 6, 90, 26);
  m_pSpeed = new QLabel(this);
  m_pSpeed->setGeometry(x + 120, 5 + kVideoHeight + 6, 200, 26);

  m_pPanel = new CPlaybackResultPanel(*m_pController, this);
  m_pPanel->move(5, 5 + kVideoHeight + 40);
  m_pController->SetTimeBar(&m_pPanel->Model());
  m_pController->SetCalendar(&m_pCalendar->Model());
  m_pController->SetCheckedChannel(device.GetChannelCount() > 0 ? 0 : -1);
  m_pController->Init(m_pCalendar->Model().GetDate());
  NvrCommon::ApplyDialogTexts(m_language, NvrCommon::kNvrTextModule, "IDD_REMOTE_PLAYBACK_DLG", this);
}

CRemotePlaybackDialog::~CRemotePlaybackDialog() {
  // The controller joins its progress thread and closes the stream before the surface and the
  // panel go (they are children, destroyed after this body).
  m_pController.reset();
}

std::string CRemotePlaybackDialog::Text(const std::string& strKey) const {
  return m_language.GetString(strKey, NvrCommon::kNvrTextModule);
}

QPushButton* CRemotePlaybackDialog::Button(int32_t nControlId) const {
  for (QPushButton* pButton : findChildren<QPushButton*>()) {
    if (pButton->parent() == this && pButton->property(NvrCommon::kControlIdProperty).toInt() == nControlId) {
      return pButton;
    }
  }
  return nullptr;
}

QString CRemotePlaybackDialog::ClockText() const { return m_pClock->text(); }
QString CRemotePlaybackDialog::SpeedText() const { return m_pSpeed->text(); }

void CRemotePlaybackDialog::OnChannelChanged(QTreeWidgetItem* pItem) {
  if (m_bCheckingChannel) return;
  // Exactly one channel is checked: checking one unchecks the others; the checked one stays.
  m_bCheckingChannel = true;
  for (int32_t i = 0; i < m_pTree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* pOther = m_pTree->topLevelItem(i);
    pOther->setCheckState(0, pOther == pItem ? Qt::Checked : Qt::Unchecked);
  }
  m_bCheckingChannel = false;
  m_pTree->setCurrentItem(pItem);
  m_pController->SetCheckedChannel(m_pTree->indexOfTopLevelItem(pItem));
}

void CRemotePlaybackDialog::ShowMessage(const std::string& strTextId, const std::string& strCaptionId) {
  m_strLastMessage = strTextId;
  auto* pBox = new QMessageBox(QMessageBox::Information, QString::fromStdString(Text(strCaptionId)),
                               QString::fromStdString(Text(strTextId)), QMessageBox::Ok, this);
  pBox->setAttribute(Qt::WA_DeleteOnClose);
  pBox->open();
}

void CRemotePlaybackDialog::SetSpeedText(const std::string& strText) {
  m_pSpeed->setText(QString::fromStdString(strText));
}

void CRemotePlaybackDialog::SetClockText(const std::string& strText) {
  m_pClock->setText(QString::fromStdString(strText));
}

void CRemotePlaybackDialog::SetDayMarks(const uint8_t* pFlags, const uint32_t* pColors) {
  m_pCalendar->SetDayMarks(pFlags, pColors);
}

void CRemotePlaybackDialog::RedrawTimeBar() {
  if (m_pPanel != nullptr) m_pPanel->RedrawTimeBar();
}

void CRemotePlaybackDialog::PostPosition(int32_t nPlayedSeconds) {
  // The progress thread's report: handled on the UI thread, and dropped with the dialog.
  QMetaObject::invokeMethod(
      this, [this, nPlayedSeconds] { if (m_pController) m_pController->OnPlaybackPosition(nPlayedSeconds); },
      Qt::QueuedConnection);
}

int32_t CRemotePlaybackDialog::OnCalendarEvent(void*, int32_t iType, int32_t iYear, int32_t iMonth, int32_t) {
  m_pController->OnCalendarEvent(iType, iYear, iMonth);
  return 0;
}

}  // namespace NvrPlayback
