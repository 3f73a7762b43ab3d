/*
 * Lays out the bar as one row, with the user's name and links at the left and the alarm line at
 * the right. Logout is passed on as a signal, while reboot and clearing alarms go to m_pStatus.
 * SetDevice subscribes to the device and starts the blink timer, after which Blink starts it anew
 * for each phase. A lost connection is reported from Blink, a recovered one from the device's
 * callback. Stop ends both sources and also runs from the destructor.
 */
#include "CStatusBarWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "CWidgetTextTarget.h"
#include "ShellTexts.h"

namespace NvrShell {

CStatusBarWidget::CStatusBarWidget(QWidget* pParent) : QWidget(pParent) {
  setObjectName("StatusBar");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(230, 230, 255));
  setPalette(palette);
  auto* pLayout = new QHBoxLayout(this);
  pLayout->setContentsMargins(5, 0, 5, 0);
  m_pUserLabel = new QLabel(this);
  m_pUserLabel->setObjectName("UserLabel");
  pLayout->addWidget(m_pUserLabel);
  // The controller asks for its texts by key through this callback and gets them as plain strings.
  m_pStatus = std::make_unique<CStatusBarController>(
      [](const char* pszKey) { return LanguageText(pszKey).toStdString(); });
  const auto fnLink = [this, pLayout](const char* pszName, const QString& strText) {
    auto* pLink = new QPushButton(strText, this);
    pLink->setObjectName(pszName);
    pLink->setFlat(true);
    pLink->setStyleSheet("QPushButton { color: #0000C0; text-decoration: underline; border: none; }");
    pLayout->addWidget(pLink);
    return pLink;
  };
  connect(fnLink("LogoutLink", ShellText("IDS_LOGOUT", "Logout")), &QPushButton::clicked, this,
          &CStatusBarWidget::LogoutRequested);
  // The rights are asked once, while the bar is built; a later change of rights does not add or
  // remove a link.
  if (CStatusBarController::MayReboot()) {
    connect(fnLink("RebootLink", ShellText("IDS_REBOOT", "Reboot")), &QPushButton::clicked, this, [this] {
      if (NvrCommon::AskQuestion(this, ShellText("IDS_PROMPT", "Prompt"), ShellText("IDS_CONFIRMREBOOT", "Reboot the device?"),
                                 true)) {
        m_pStatus->Reboot();
      }
    });
  }
  if (CStatusBarController::MayClearAlarms()) {
    connect(fnLink("ClearAlarmLink", ShellText("IDS_CLEARALARM", "Clear alarms")), &QPushButton::clicked, this,
            [this] { m_pStatus->ClearAlarms(); });
  }
  pLayout->addStretch(1);
  m_pAlarmLabel = new QLabel(this);
  m_pAlarmLabel->setObjectName("AlarmLabel");
  m_pAlarmLabel->setStyleSheet("QLabel { color: #FF0000; }");
  m_pAlarmLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  pLayout->addWidget(m_pAlarmLabel);
  m_pBlink = new QTimer(this);
  // Single shot, because the two phases differ in length and Blink sets the time for the next one.
  m_pBlink->setSingleShot(true);
  connect(m_pBlink, &QTimer::timeout, this, &CStatusBarWidget::Blink);
}

// The recovery callback holds this pointer, so it must be unsubscribed before the object goes.
CStatusBarWidget::~CStatusBarWidget() { Stop(); }

void CStatusBarWidget::Stop() {
  m_pBlink->stop();
  // No event reaches the bar once it goes; then the device may go.
  m_pStatus->UnSubscribeEvent();
}

void CStatusBarWidget::SetDevice(NCL::DVSADevice* pDevice) {
  m_pStatus->SetDevice(pDevice, [this] {
    // On the unit's thread: the window hears of it by a queued call.
    QMetaObject::invokeMethod(this, [this] { emit ConnectionRecovered(); }, Qt::QueuedConnection);
  });
  // Read only after the controller has been given the device.
  m_pUserLabel->setText(QString::fromStdString(m_pStatus->UserText()));
  m_pBlink->start(1000);
}

void CStatusBarWidget::Blink() {
  const CStatusBarController::tagLine stLine = m_pStatus->RefreshAlarmLine(m_nBlinkPhase);
  // The label is left alone when the line is unchanged.
  if (stLine.bChanged) m_pAlarmLabel->setText(QString::fromStdString(stLine.strText));
  if (stLine.bConnectionLost) emit ConnectionLost();
  // The time is chosen before the phase flips: a call in phase 0 waits 1000 ms and the next one,
  // in phase 1, waits 4000 ms, a cycle of 5 s. Flipping first would swap the two times.
  m_pBlink->start(m_nBlinkPhase == 0 ? 1000 : 4000);
  m_nBlinkPhase = m_nBlinkPhase == 0 ? 1 : 0;
}

}  // namespace NvrShell
