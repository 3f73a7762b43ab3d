/*
 * Builds a page of check boxes from the model's list of switches, and a button that opens a dialog
 * for choosing a codec mode and the channels that go with it. A click goes to the model, whose
 * answer is a message code; a non-zero code is passed on to the refresh callback. Both windows
 * paint what their models report, so a rule about which switch or mode is allowed belongs in the
 * model. Questions, messages and the running of the dialog go through optional callbacks, with
 * message boxes and exec as the fallback.
 */
#include "CFunctionsPageWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "CWidgetTextTarget.h"
#include "CameraConfigTexts.h"
#include "WidgetHelpers.h"
#include "ControlUtilities.h"
#include "LanguageDoc.h"

namespace CameraConfig {

namespace {

// Built-in captions by control id. An id that is not listed gives an empty caption, so a new
// switch in the model needs a case here or a text in the language file.
const char* SwitchText(int32_t nControl) {
  switch (nControl) {
    case 654: return "高级用户管理模式";
    case 658: return "高级报警管理模式";
    case 655: return "高级图像参数配置";
    case 657: return "E-Mail报警联动";
    case 656: return "高级录像参数配置";
    case 659: return "中心管理服务器配置";
    case 315: return "报警服务器配置";
    case 660: return "NTP服务器配置";
    case 661: return "高级存储管理";
    case 662: return "自动维护配置";
    default: return "";
  }
}

// A key falls through three sources: the language file, the three texts below, then ConfigText. An
// empty language file text counts as missing.
QString Text(const std::string& strKey) {
  // The control's language file first; the texts below are for a control without one.
  if (QString strText = LanguageFileText(strKey); !strText.isEmpty()) return strText;
  if (strKey == "IDS_RESOURCEDISTRIBUTE_00") return QStringLiteral("Changing the mode restarts the codec. Continue?");
  // The %d stays in the returned text; OnOk puts the model's limit in its place.
  if (strKey == "IDS_RESOURCEDISTRIBUTE_001") return QStringLiteral("At most %d channels may be chosen in this mode.");
  if (strKey == "IDS_SAVE_ERROR_012") return QStringLiteral("Failed to save the device functions.");
  return ConfigText(strKey);
}

}  // namespace

// ----- Resource distribution dialog ------------------------------------------------------------

CResourceDistributeDlg::CResourceDistributeDlg(CCameraTabModel& tabs, FnMessage fnMessage, FnAsk fnAsk, QWidget* pParent)
    : QDialog(pParent), m_model(tabs), m_fnMessage(std::move(fnMessage)), m_fnAsk(std::move(fnAsk)) {
  setWindowTitle(QStringLiteral("资源分配模式设定"));
  auto* pLayout = new QVBoxLayout(this);
  m_pMode = new QComboBox(this);
  pLayout->addWidget(m_pMode);
  auto* pGrid = new QGridLayout;
  // Box i stands for bit i of the channel mask and is labelled i + 1. Eight go in a row, so i = 9
  // is box 10 in the second row, second column.
  for (int32_t i = 0; i < 16; ++i) {
    m_apBoxes[i] = new QCheckBox(QString::number(i + 1), this);
    pGrid->addWidget(m_apBoxes[i], i / 8, i % 8);
  }
  pLayout->addLayout(pGrid);
  m_pNote = new QLabel(this);
  m_pNote->setWordWrap(true);
  pLayout->addWidget(m_pNote);
  auto* pOk = new QPushButton(ConfigText("IDS_OK"), this);
  auto* pCancel = new QPushButton(ConfigText("IDS_CANCEL"), this);
  NvrCommon::SetControlId(pOk, 1);
  NvrCommon::SetControlId(pCancel, 2);
  auto* pButtons = new QHBoxLayout;
  pButtons->addStretch(1);
  pButtons->addWidget(pOk);
  pButtons->addWidget(pCancel);
  pLayout->addLayout(pButtons);
  connect(pOk, &QPushButton::clicked, this, &CResourceDistributeDlg::OnOk);
  connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The activated signal comes only from the user, so setCurrentIndex further down does not
  // trigger it and the constructor calls ShowMode itself.
  connect(m_pMode, &QComboBox::activated, this, [this](int n) { ShowMode(n); });
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_RECORDSCHEDULE", this);

  const tagResourceView stStart = m_model.Start();
  for (const std::string& strKey : stStart.vecModeKeys) m_pMode->addItem(Text(strKey));
  if (stStart.vecModeKeys.empty()) return;  // a channel count without modes: boxes as built
  if (tabs.Device().nChannelCount == 8)
    for (int32_t i = 8; i < 16; ++i) m_apBoxes[i]->hide();
  m_pMode->setCurrentIndex(stStart.nMode);
  // Bit i of the mask checks box i: a mask of 0x05 checks boxes 1 and 3. The second bound keeps a
  // device with more than 16 channels inside the array.
  for (int32_t i = 0; i < tabs.Device().nChannelCount && i < 16; ++i) m_apBoxes[i]->setChecked((stStart.dwChecked >> i) & 1u);
  ShowMode(stStart.nMode);
}

// Sets the note and the visible boxes for a mode. Hiding a box does not clear its check mark, and
// OnOk reads all sixteen boxes whether shown or not.
void CResourceDistributeDlg::ShowMode(int32_t nMode) {
  const tagResourceView stView = m_model.ForMode(nMode);
  m_pNote->setText(stView.strNoteKey.empty() ? QString() : Text(stView.strNoteKey));
  if (stView.vecModeKeys.empty()) return;
  // The boxes of the device's channels, none in mode 0.
  for (int32_t i = 0; i < 16; ++i) m_apBoxes[i]->setVisible(i < stView.nBoxes);
}

// Offers the choice to the model first without confirmation. If the model wants one, the user is
// asked and the same mode and mask are offered again as confirmed. Only eClose closes the dialog;
// after the other outcomes it stays open with the choice intact.
void CResourceDistributeDlg::OnOk() {
  uint32_t dwChecked = 0;
  // Packs the boxes into the mask, the reverse of the constructor: boxes 1, 3 and 16 give 0x8005.
  for (int32_t i = 0; i < 16; ++i)
    if (m_apBoxes[i]->isChecked()) dwChecked |= 1u << i;
  const int32_t nMode = m_pMode->currentIndex();
  using eOutcome = CResourceDistributeModel::eOutcome;
  eOutcome eResult = m_model.Accept(nMode, dwChecked, false);
  if (eResult == eOutcome::eConfirmMode) {
    if (!m_fnAsk("IDS_RESOURCEDISTRIBUTE_00")) return;
    eResult = m_model.Accept(nMode, dwChecked, true);
  }
  switch (eResult) {
    case eOutcome::eClose: accept(); break;
    case eOutcome::eTooMany:
      m_fnMessage(Text("IDS_RESOURCEDISTRIBUTE_001").replace(QStringLiteral("%d"), QString::number(m_model.Limit())), "");
      break;
    case eOutcome::eSendFailed: m_fnMessage(Text("IDS_SAVE_ERROR_012"), "IDS_ERROR"); break;
    default: break;
  }
}

// ----- Device functions page -------------------------------------------------------------------

CFunctionsPageWidget::CFunctionsPageWidget(CCameraTabModel& tabs, FnRefresh fnRefresh, QWidget* pParent)
    : QWidget(pParent), m_tabs(tabs), m_model(tabs), m_fnRefresh(std::move(fnRefresh)) {
  setObjectName(QStringLiteral("IDD_DEVICE_CUSTOM_PAGE"));
  auto* pLayout = new QVBoxLayout(this);
  // The set of boxes and their visibility are fixed here; Refresh updates only the check marks. It
  // looks boxes up by id without testing for a missing one, so the model must keep reporting the
  // ids it reported here.
  for (const tagFunctionSwitchView& stSwitch : m_model.View()) {
    auto* pBox = new QCheckBox(QString::fromUtf8(SwitchText(stSwitch.nControl)), this);
    pBox->setVisible(stSwitch.bVisible);
    NvrCommon::SetControlId(pBox, stSwitch.nControl);
    pLayout->addWidget(pBox);
    m_mapBoxes[stSwitch.nControl] = pBox;
    // Copied because the handler outlives the loop's reference to the switch.
    const int32_t nControl = stSwitch.nControl;
    connect(pBox, &QCheckBox::clicked, this, [this, nControl](bool bChecked) {
      uint32_t dwMessage = 0;
      // The storage switch hands its question over as a callback, so the model decides whether it
      // is asked at all.
      if (nControl == 661) {
        dwMessage = m_model.ClickStorage(bChecked, [this] {
          if (m_fnAskStorage) return m_fnAskStorage();
          return AskQuestionBox(this, QString::fromStdString(NvrCommon::LoadResString(4004)),
                                QString::fromStdString(NvrCommon::LoadResString(4694)),
                                QMessageBox::Ok | QMessageBox::Cancel);
        });
        Refresh();  // a cancelled question leaves the box checked
      } else {
        dwMessage = m_model.Click(nControl, bChecked);
      }
      if (dwMessage != 0 && m_fnRefresh) m_fnRefresh(dwMessage);
    });
  }
  m_pResource = new QPushButton(QStringLiteral("编解码资源分配模式设定"), this);
  NvrCommon::SetControlId(m_pResource, 7089);
  // The switches' and the button's texts of the control's language file, where it has them.
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_DEVICE_CUSTOM_PAGE", this);
  pLayout->addWidget(m_pResource);
  pLayout->addStretch(1);
  connect(m_pResource, &QPushButton::clicked, this, [this] {
    // Asked again at the click, since the button's visibility dates from the last Refresh.
    if (!m_model.OffersResourceDistribution()) return;
    const auto fnMessage = m_fnMessage ? m_fnMessage : [this](const QString& strText, const std::string& strCaption) {
      QMessageBox::warning(this, strCaption.empty() ? QString() : ConfigText(strCaption), strText);
    };
    CResourceDistributeDlg dialog(m_tabs, fnMessage, [this](const std::string& strKey) {
      if (m_fnAskMode) return m_fnAskMode(strKey);
      return AskQuestionBox(this, ConfigText("IDS_WARNING"), Text(strKey));
    }, this);
    // The dialog lives on the stack, so a runner must be done with it when it returns. The result
    // is not used, because OnOk has already handed the choice to the model.
    if (m_fnRun) m_fnRun(dialog);
    else dialog.exec();
  });
  Refresh();
}

// The mask is applied before the view is read, so that the check marks include whatever it
// changed. setChecked does not emit clicked, so nothing is sent back to the model from here.
void CFunctionsPageWidget::Refresh() {
  m_model.ApplyResourceMask();
  for (const tagFunctionSwitchView& stSwitch : m_model.View()) m_mapBoxes[stSwitch.nControl]->setChecked(stSwitch.bChecked);
  m_pResource->setVisible(m_model.OffersResourceDistribution());
}

}  // namespace CameraConfig
