#include "CPtzPanelWidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "ShellTexts.h"

namespace NvrShell {

CPtzPanelWidget::CPtzPanelWidget(QWidget* pParent) : QWidget(pParent) {
  setObjectName("PtzPanel");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 238));
  setPalette(palette);
  auto* pLayout = new QGridLayout(this);
  pLayout->setContentsMargins(6, 6, 6, 6);
  pLayout->setSpacing(3);

  const auto fnAction = [this](const QString& strText, int32_t nId) {
    auto* pButton = new QToolButton(this);
    pButton->setObjectName(QString("Ptz%1").arg(nId));
    pButton->setText(strText);
    pButton->setMinimumSize(36, 26);
    connect(pButton, &QToolButton::pressed, this, [this, nId] { m_controller.Press(nId); });
    connect(pButton, &QToolButton::released, this, [this, nId] { m_controller.Release(nId); });
    return pButton;
  };
  pLayout->addWidget(fnAction(QString::fromUtf8("\u25B2"), 1201), 0, 1);
  pLayout->addWidget(fnAction(QString::fromUtf8("\u25C0"), 1200), 1, 0);
  QToolButton* pCentre = fnAction(QString::fromUtf8("\u25CE"), 1204);
  pCentre->setCheckable(true);  // shows the latch
  pLayout->addWidget(pCentre, 1, 1);
  pLayout->addWidget(fnAction(QString::fromUtf8("\u25B6"), 1202), 1, 2);
  pLayout->addWidget(fnAction(QString::fromUtf8("\u25BC"), 1203), 2, 1);

  m_pSpeed = new QSlider(Qt::Horizontal, this);
  m_pSpeed->setObjectName("PtzSpeed");
  m_pSpeed->setRange(0, 10);
  m_pSpeed->setValue(m_controller.Speed());
  connect(m_pSpeed, &QSlider::valueChanged, this, [this](int nSpeed) { m_controller.SetSpeedButton(1205 + nSpeed); });
  // Each caption on a row of its own above its controls, across the panel, so that a long text
  // of a language is not cut to a column's width; the pairs of buttons share a row as halves.
  const auto fnRow = [pLayout](int nRow) {
    auto* pRow = new QHBoxLayout;
    pRow->setSpacing(pLayout->horizontalSpacing());
    pLayout->addLayout(pRow, nRow, 0, 1, 3);
    return pRow;
  };
  pLayout->addWidget(new QLabel(ShellText("IDS_PTZ_SPEED", "Speed"), this), 3, 0, 1, 3);
  pLayout->addWidget(m_pSpeed, 4, 0, 1, 3);

  const struct {
    const char* pszKey;
    const char* pszDefault;
    int32_t nMinus;
    int32_t nPlus;
  } aLens[] = {{"IDS_ZOOM", "Zoom", 1216, 1217}, {"IDS_FOCUS", "Focus", 1218, 1219}, {"IDS_IRIS", "Iris", 1220, 1221}};
  // "-" on the left, "+" on the right: zoom out (11) and in (12), focus near (14) and far (13),
  // iris closed (16) and open (15).
  int nRow = 5;
  for (const auto& stLens : aLens) {
    QHBoxLayout* pRow = fnRow(nRow);
    pRow->addWidget(fnAction("-", stLens.nMinus));
    pRow->addWidget(new QLabel(ShellText(stLens.pszKey, stLens.pszDefault), this), 1, Qt::AlignCenter);
    pRow->addWidget(fnAction("+", stLens.nPlus));
    ++nRow;
  }

  m_pFunction = new QComboBox(this);
  m_pFunction->setObjectName("PtzFunction");
  m_pFunction->addItems({ShellText("IDS_TRADPTZ_OSD", "OSD"), ShellText("IDS_TRADPTZ_WIPER", "Wiper"),
                         ShellText("IDS_TRADPTZ_AUTOSCAN1", "Auto scan")});
  pLayout->addWidget(m_pFunction, nRow, 0, 1, 3);
  ++nRow;
  auto* pOn = new QPushButton(ShellText("IDS_PTZ_ON", "On"), this);
  auto* pOff = new QPushButton(ShellText("IDS_PTZ_OFF", "Off"), this);
  connect(pOn, &QPushButton::clicked, this, [this] { m_controller.SwitchFunction(m_pFunction->currentIndex(), true); });
  connect(pOff, &QPushButton::clicked, this, [this] { m_controller.SwitchFunction(m_pFunction->currentIndex(), false); });
  QHBoxLayout* pSwitchRow = fnRow(nRow);
  pSwitchRow->addWidget(pOn);
  pSwitchRow->addWidget(pOff);
  ++nRow;

  m_pPreset = new QLineEdit("1", this);
  m_pPreset->setObjectName("PtzPreset");
  m_pPreset->setValidator(new QIntValidator(0, 9999, m_pPreset));
  pLayout->addWidget(new QLabel(ShellText("IDS_PRESETPOINT", "Preset"), this), nRow, 0, 1, 3);
  ++nRow;
  pLayout->addWidget(m_pPreset, nRow, 0, 1, 3);
  ++nRow;
  const auto fnPreset = [this](const QString& strText, int32_t nId) {
    auto* pButton = new QPushButton(strText, this);
    pButton->setObjectName(QString("Ptz%1").arg(nId));
    connect(pButton, &QPushButton::clicked, this, [this, nId] {
      if (!m_controller.PresetButton(nId, m_pPreset->text().toStdString()) && m_fnMessage) {
        m_fnMessage(ShellText("IDS_TRADPTZ_PRESETSCOPE", "The preset lies between 1 and 256."));
      }
    });
    return pButton;
  };
  QHBoxLayout* pPresetRow = fnRow(nRow);
  pPresetRow->addWidget(fnPreset(ShellText("IDS_PTZ_GOTO", "Go to"), 1224));
  pPresetRow->addWidget(fnPreset(ShellText("IDS_PTZ_SET", "Set"), 1225));
  ++nRow;

  // The sequence list: run (1228) and stop (1229) the chosen sequence; its set-up button (1227)
  // only tells that sequences are set up on the device. The list waits for a channel.
  m_pSequence = new QComboBox(this);
  m_pSequence->setObjectName("PtzSequence");
  for (int i = 1; i <= 8; ++i) m_pSequence->addItem(QString::number(i));
  m_pSequence->setEnabled(false);
  pLayout->addWidget(new QLabel(ShellText("IDS_TRADPTZ_SEQUENCE", "Sequence"), this), nRow, 0, 1, 3);
  ++nRow;
  pLayout->addWidget(m_pSequence, nRow, 0, 1, 3);
  ++nRow;
  const char* const apszSequence[] = {"\u270E", "\u25B6", "\u25A0"};
  for (int i = 0; i < 3; ++i) {
    auto* pButton = new QPushButton(QString::fromUtf8(apszSequence[i]), this);
    const int32_t nId = 1227 + i;
    pButton->setObjectName(QString("Ptz%1").arg(nId));
    connect(pButton, &QPushButton::clicked, this, [this, nId] {
      if (!m_controller.SequenceButton(nId, m_pSequence->currentIndex()) && m_fnMessage) {
        m_fnMessage(ShellText("IDS_TRADPTZ_SEQUENCE_PRO", "Sequences are set up on the device."));
      }
    });
    pLayout->addWidget(pButton, nRow, i);
  }
  ++nRow;

  m_pPattern = new QComboBox(this);
  m_pPattern->setObjectName("PtzPattern");
  for (int i = 1; i <= 4; ++i) m_pPattern->addItem(QString::number(i));
  pLayout->addWidget(new QLabel(ShellText("IDS_TRADPTZ_PATTERN", "Pattern"), this), nRow, 0, 1, 3);
  ++nRow;
  pLayout->addWidget(m_pPattern, nRow, 0, 1, 3);
  ++nRow;
  const char* const apszPattern[] = {"\u270E", "\u25B6", "\u25A0"};
  for (int i = 0; i < 3; ++i) {
    auto* pButton = new QPushButton(QString::fromUtf8(apszPattern[i]), this);
    const int32_t nId = 1230 + i;
    pButton->setObjectName(QString("Ptz%1").arg(nId));
    connect(pButton, &QPushButton::clicked, this, [this, nId] {
      m_pPattern->setEnabled(m_controller.PatternButton(nId, m_pPattern->currentIndex()));
    });
    pLayout->addWidget(pButton, nRow, i);
  }
  pLayout->setRowStretch(nRow + 1, 1);
  SetPtz(nullptr, -1);
}

void CPtzPanelWidget::SetPtz(NCL::Ptz* pPtz, int32_t nChannel) {
  setEnabled(m_controller.SetPtz(pPtz, nChannel));
  m_pFunction->setCurrentIndex(0);
  m_pPreset->setText("1");
  m_pSequence->setCurrentIndex(0);
  m_pSequence->setEnabled(m_controller.IsEnabled());
  m_pPattern->setCurrentIndex(0);
  m_pPattern->setEnabled(true);
  if (auto* pCentre = findChild<QToolButton*>("Ptz1204")) pCentre->setChecked(false);
}

void CPtzPanelWidget::PtzEdge(int32_t nMessage, bool bStart) {
  if (!isEnabled() || nMessage < 1141 || nMessage > 1144) return;
  const int32_t nId = 1200 + (nMessage - 1141);  // 1141 left 1200, 1142 up 1201, 1143 right 1202, 1144 down 1203
  if (bStart) {
    m_controller.Press(nId);
  } else {
    m_controller.Release(nId);
  }
}

}  // namespace NvrShell
