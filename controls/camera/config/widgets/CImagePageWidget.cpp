/*
 * Builds the camera image page and a smaller page for the day and night periods, each over its own
 * model. Combo boxes and check boxes write to the model, and Show then paints the page from the
 * model's view. The set buttons open modal dialogs on a record from the model and hand the edited
 * one back only on acceptance; the lens level and the cover of device kind 2 are exceptions that
 * return nothing here. Refresh tells the model about a channel change before painting. Callbacks
 * can stand in for the dialogs, and Run falls back to exec.
 */
#include "CImagePageWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CAreaDialogs.h"
#include "CImageDialogs.h"
#include "COsdDialogs.h"
#include "CSelectFontDlg.h"
#include "CameraConfigTexts.h"
#include "WidgetHelpers.h"

namespace CameraConfig {

namespace {

// The index of an item is what the page hands to the model's setters, so the order of the keys
// carries meaning.
QComboBox* KeyCombo(QWidget* pParent, const std::vector<std::string>& vecKeys) {
  auto* pCombo = new QComboBox(pParent);
  for (const std::string& strKey : vecKeys) pCombo->addItem(ConfigText(strKey));
  return pCombo;
}

// A labelled row that shows and hides as one.
QWidget* RowOf(QWidget* pParent, const char* pszLabelKey, std::initializer_list<QWidget*> listWidgets) {
  auto* pRow = new QWidget(pParent);
  auto* pLayout = new QHBoxLayout(pRow);
  pLayout->setContentsMargins(0, 0, 0, 0);
  auto* pLabel = new QLabel(ConfigText(pszLabelKey), pRow);
  // A common minimum width lines up the fields of separate rows, which share no grid.
  pLabel->setMinimumWidth(150);
  pLayout->addWidget(pLabel);
  for (QWidget* pWidget : listWidgets) {
    // The widgets were created on the page; as children of the row they disappear and return with
    // it.
    pWidget->setParent(pRow);
    // Push buttons keep their natural size, and the other widgets share the remaining width.
    pLayout->addWidget(pWidget, pWidget->inherits("QPushButton") ? 0 : 1);
  }
  return pRow;
}

}  // namespace

// Creates all rows once, including those the device may not support, and leaves it to Show to hide
// them. The handlers are connected before the final Show, which is harmless because they react
// only to the user.
CImagePageWidget::CImagePageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_tabs(tabs), m_pModel(std::make_unique<CImagePageModel>(tabs)) {
  const auto& stView = m_pModel->View();
  auto* pLayout = new QVBoxLayout(this);
  m_pName = new QLineEdit(this);
  // The name is display only; it changes through the dialog behind the set button.
  m_pName->setReadOnly(true);
  m_pNameSet = new QPushButton(ConfigText("IDS_SET"), this);
  pLayout->addWidget(RowOf(this, "IDS_CAMERA_IMAGE_PAGE_CHANNEL_NAME", {m_pName, m_pNameSet}));
  m_pCover = KeyCombo(this, {"IDS_CAMERA_IMAGE_PAGE_SPZG_01", "IDS_CAMERA_IMAGE_PAGE_SPZG_02"});
  m_pCoverSet = new QPushButton(ConfigText("IDS_SET"), this);
  pLayout->addWidget(RowOf(this, "IDS_CAMERA_IMAGE_PAGE_COVER", {m_pCover, m_pCoverSet}));
  m_pMotion = KeyCombo(this, {"IDS_CAMERA_IMAGE_PAGE_YDZC_01", "IDS_CAMERA_IMAGE_PAGE_YDZC_02",
                              "IDS_CAMERA_IMAGE_PAGE_YDZC_03", "IDS_CAMERA_IMAGE_PAGE_YDZC_04"});
  m_pMotionSet = new QPushButton(ConfigText("IDS_SET"), this);
  pLayout->addWidget(RowOf(this, "IDS_CAMERA_IMAGE_PAGE_MOTION", {m_pMotion, m_pMotionSet}));
  m_pDisplaySet = new QPushButton(ConfigText("IDS_SET"), this);
  pLayout->addWidget(RowOf(this, "IDS_CAMERA_IMAGE_PAGE_DISPLAY", {m_pDisplaySet}));
  // OSD items.
  m_pOsdName = new QCheckBox(ConfigText("IDS_CAMERA_IMAGE_PAGE_OSD_NAME"), this);
  m_pOsdTime = new QCheckBox(ConfigText("IDS_CAMERA_IMAGE_PAGE_OSD_TIME"), this);
  m_pOsdDome = new QCheckBox(ConfigText("IDS_CAMERA_IMAGE_PAGE_OSD_DOME"), this);
  m_pOsdSet = new QPushButton(ConfigText("IDS_SET"), this);
  auto* pOsd = new QHBoxLayout;
  for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pOsdName, m_pOsdTime, m_pOsdDome, m_pOsdSet})
    pOsd->addWidget(pWidget);
  pLayout->addLayout(pOsd);
  m_pOsdAdditional = new QCheckBox(ConfigText("IDS_CAMERA_IMAGE_PAGE_OSD_ADDITIONAL"), this);
  m_pAdditional = KeyCombo(this, {"IDS_CAMERA_IMAGE_PAGE_OSD_STREM_INFO", "IDS_CAMERA_IMAGE_PAGE_OSD_USER_DEF_INFO"});
  auto* pAdditional = new QHBoxLayout;
  pAdditional->addWidget(m_pOsdAdditional);
  // The check box stays outside this row, so it remains visible when the kind of additional text
  // is hidden.
  m_pAdditionalRow = RowOf(this, "IDS_CAMERA_IMAGE_PAGE_OSD_ADDITIONAL_KIND", {m_pAdditional});
  pAdditional->addWidget(m_pAdditionalRow, 1);
  pLayout->addLayout(pAdditional);
  m_pText1 = new QPlainTextEdit(this);
  m_pText1->setReadOnly(true);
  m_pText1->setFixedHeight(48);
  m_pText1Set = new QPushButton(ConfigText("IDS_SET"), this);
  m_pText1Row = RowOf(this, "IDS_CAMERA_IMAGE_PAGE_OSD_TEXT1", {m_pText1, m_pText1Set});
  pLayout->addWidget(m_pText1Row);
  m_pOsdAdditional2 = new QCheckBox(ConfigText("IDS_CAMERA_IMAGE_PAGE_OSD_ADDITIONAL2"), this);
  pLayout->addWidget(m_pOsdAdditional2);
  m_pText2 = new QPlainTextEdit(this);
  m_pText2->setReadOnly(true);
  m_pText2->setFixedHeight(48);
  m_pText2Set = new QPushButton(ConfigText("IDS_SET"), this);
  m_pText2Row = RowOf(this, "IDS_CAMERA_IMAGE_PAGE_OSD_TEXT2", {m_pText2, m_pText2Set});
  pLayout->addWidget(m_pText2Row);
  // Image sensor.
  m_pSensorRows = new QWidget(this);
  auto* pSensor = new QVBoxLayout(m_pSensorRows);
  pSensor->setContentsMargins(0, 0, 0, 0);
  m_pDirection = KeyCombo(this, {"IDS_IPC_DIRECTION1", "IDS_IPC_DIRECTION2", "IDS_IPC_DIRECTION3", "IDS_IPC_DIRECTION4"});
  pSensor->addWidget(RowOf(m_pSensorRows, "IDS_CAMERA_IMAGE_PAGE_DIRECTION", {m_pDirection}));
  // The items are taken from the view only here, as are those of the ICR box. A later channel
  // change alters the selected index but not the list, which is why Show checks the index against
  // the count.
  m_pIris = KeyCombo(this, stView.vecIrisKeys);
  m_pLensSet = new QPushButton(ConfigText("IDS_CAMERA_IMAGE_PAGE_LENS_LEVEL"), this);
  // The lens button sits inside the iris row, so it is seen only if both the row and the button
  // are visible.
  m_pIrisRow = RowOf(m_pSensorRows, "IDS_CAMERA_IMAGE_PAGE_IRIS", {m_pIris, m_pLensSet});
  pSensor->addWidget(m_pIrisRow);
  m_pImageMode = KeyCombo(this, {"IDS_IMGMOD_NORMAL", "IDS_IMGMOD_SOFT", "IDS_IMGMOD_SHARP", "IDS_IMGMOD_USERDEF"});
  m_pUserModeSet = new QPushButton(ConfigText("IDS_SET"), this);
  pSensor->addWidget(RowOf(m_pSensorRows, "IDS_CAMERA_IMAGE_PAGE_IMAGE_MODE", {m_pImageMode, m_pUserModeSet}));
  m_pModeTime = KeyCombo(this, {"IDS_CAMERA_IMAGE_PAGE_MODETIME_01", "IDS_CAMERA_IMAGE_PAGE_MODETIME_02"});
  m_pModeTimeSet = new QPushButton(ConfigText("IDS_SET"), this);
  m_pModeTimeRow = RowOf(m_pSensorRows, "IDS_CAMERA_IMAGE_PAGE_MODETIME", {m_pModeTime, m_pModeTimeSet});
  pSensor->addWidget(m_pModeTimeRow);
  m_pEptz = KeyCombo(this, {"IDS_CAMERA_IMAGE_PAGE_ENABLE_EPTZ_01", "IDS_CAMERA_IMAGE_PAGE_ENABLE_EPTZ_02"});
  m_pEptzRow = RowOf(m_pSensorRows, "IDS_CAMERA_IMAGE_PAGE_EPTZ", {m_pEptz});
  pSensor->addWidget(m_pEptzRow);
  pLayout->addWidget(m_pSensorRows);
  m_pIcr = KeyCombo(this, stView.vecIcrKeys);
  pLayout->addWidget(RowOf(this, "IDS_CAMERA_IMAGE_PAGE_ICR", {m_pIcr}));
  pLayout->addStretch(1);

  // Handlers: each writes the working copies through the model, then the page shows it.
  const auto on = [this](QComboBox* pCombo, void (CImagePageModel::*pfn)(int32_t)) {
    // Only this and the member pointer are captured by value, so the handler does not depend on
    // the helper that created it. Since activated is not emitted by setCurrentIndex, the Show call
    // cannot start the handler again.
    connect(pCombo, &QComboBox::activated, this, [this, pfn](int nIndex) {
      (m_pModel.get()->*pfn)(nIndex);
      Show();
    });
  };
  on(m_pCover, &CImagePageModel::SetCover);
  on(m_pMotion, &CImagePageModel::SetMotion);
  on(m_pAdditional, &CImagePageModel::SetAdditionalItem);
  on(m_pDirection, &CImagePageModel::SetDirection);
  on(m_pIris, &CImagePageModel::SetIris);
  on(m_pImageMode, &CImagePageModel::SetImageMode);
  on(m_pModeTime, &CImagePageModel::SetModeTime);
  on(m_pEptz, &CImagePageModel::SetEptz);
  on(m_pIcr, &CImagePageModel::SetIcr);
  const std::pair<QCheckBox*, uint32_t> aFlags[] = {{m_pOsdName, 0x01}, {m_pOsdTime, 0x02}, {m_pOsdDome, 0x04}};
  for (const auto& [pBox, dwBit] : aFlags)
    connect(pBox, &QCheckBox::clicked, this, [this, dwBit = dwBit](bool bOn) {
      m_pModel->SetOsdFlag(dwBit, bOn);
      Show();
    });
  connect(m_pOsdAdditional, &QCheckBox::clicked, this, [this](bool bOn) {
    m_pModel->SetAdditional(bOn);
    Show();
  });
  connect(m_pOsdAdditional2, &QCheckBox::clicked, this, [this](bool bOn) {
    m_pModel->SetAdditional2(bOn);
    Show();
  });
  connect(m_pNameSet, &QPushButton::clicked, this, [this] {
    // The callback, when set, replaces the dialog. An empty result means cancelled, and the title
    // and font stay as they were.
    const auto stChosen = m_fnChoose ? m_fnChoose(m_pModel->View().strTitle, m_pModel->TitleFont())
                                     : ChooseNameAndFont(this, m_pModel->View().strTitle, m_pModel->TitleFont(),
                                                         m_tabs.Device().nDeviceType);
    if (stChosen) m_pModel->SetTitle(stChosen->strText, stChosen->stFont);
    Show();
  });
  // Serves both additional texts: 2 selects the second, any other number the first. The text and
  // its font go into the dialog together and come back together.
  const auto text = [this](int32_t nWhich) {
    const std::string strText = nWhich == 2 ? m_pModel->View().strOsdText2 : m_pModel->View().strOsdText1;
    const LatticeFont stFont = m_pModel->OsdTextFont(nWhich);
    std::optional<std::pair<std::vector<std::string>, LatticeFont>> stChosen;
    if (m_fnLines) {
      stChosen = m_fnLines(strText, stFont);
    } else {
      CCustomTextDlg dialog(strText, stFont, m_tabs.Device().nDeviceType, this);
      // The result is filled only on acceptance, so after a cancel stChosen stays empty and the
      // model is not written.
      if (Run(dialog) == QDialog::Accepted) stChosen.emplace(dialog.Lines(), dialog.Font());
    }
    if (stChosen) m_pModel->SetOsdText(nWhich, stChosen->first, stChosen->second);
    Show();
  };
  // The helper is copied into each handler, since the local one ends with the constructor; it
  // captures nothing but this.
  connect(m_pText1Set, &QPushButton::clicked, this, [text] { text(1); });
  connect(m_pText2Set, &QPushButton::clicked, this, [text] { text(2); });
  connect(m_pCoverSet, &QPushButton::clicked, this, [this] { OpenCover(); });
  connect(m_pMotionSet, &QPushButton::clicked, this, [this] {
    // The motion record is handed over for editing and taken back on acceptance, while the
    // snapshot settings go in by reference and are edited in place.
    CCameraMoveSetDlg dialog(m_tabs, Channel(), m_pModel->MotionRecord(), m_pModel->SnapSettings(), this);
    if (Run(dialog) == QDialog::Accepted) m_pModel->TakeMotionRecord(dialog.Model().Record());
    Show();
  });
  connect(m_pDisplaySet, &QPushButton::clicked, this, [this] {
    // The channel number is always 0 here; it does not come from the device.
    CCameraDisplayParamDlg dialog(m_tabs, 0, m_pModel->ColorRecord(), this);
    if (Run(dialog) == QDialog::Accepted) m_pModel->TakeColorRecord(dialog.Model().Record());
  });
  connect(m_pOsdSet, &QPushButton::clicked, this, [this] {
    COsdPositionDlg dialog(m_pModel->OsdFlagsRecord(), m_pModel->OsdOptionBlock(), this);
    if (Run(dialog) == QDialog::Accepted) m_pModel->TakeOsdDialog(dialog.Record(), dialog.OptionBlock());
    Show();
  });
  connect(m_pLensSet, &QPushButton::clicked, this, [this] {
    // The dialog writes directly into the working ISP block, so there is no record to take back
    // and the result is ignored.
    CCameraLensLevel dialog(m_tabs.Mirror().Working(eBlock::eIsp), this);
    Run(dialog);
  });
  connect(m_pModeTimeSet, &QPushButton::clicked, this, [this] {
    CCameraImageModeTimeDlg dialog(m_tabs.View(), m_pModel->ModeTimeBlock(), this);
    if (Run(dialog) == QDialog::Accepted) m_pModel->TakeModeTimeBlock(dialog.Model().Block());
  });
  connect(m_pUserModeSet, &QPushButton::clicked, this, [this] {
    // The configuration dialog steps aside so that the effect of Apply shows in the live picture.
    QWidget* pFrame = window();
    // When the page is itself the top-level window, window() returns the page and nothing is
    // hidden. A frame that was not visible is left alone too, so it does not appear unasked
    // afterwards.
    const bool bHide = pFrame != this && pFrame->isVisible();
    if (bHide) pFrame->hide();
    // Created without a parent, so that it does not hang on the window that has just been hidden.
    CCameraUserDefMode dialog(m_tabs, m_pModel->UserModeRecord(), nullptr);
    if (Run(dialog) == QDialog::Accepted) m_pModel->TakeUserModeRecord(dialog.Model().Record());
    // Reached after OK and Cancel alike, once the record has been taken; an early return added
    // above would leave the configuration dialog hidden.
    if (bHide) pFrame->show();
  });
  Show();
}

// Fetched anew for each dialog instead of being stored. It is null when the device supplies no
// channel function, and callers pass that null on.
NCL::Channel* CImagePageWidget::Channel() const {
  return m_tabs.Device().fnChannel ? m_tabs.Device().fnChannel() : nullptr;
}

// The callers compare the result with QDialog::Accepted, so a replacement runner has to return the
// same codes as exec.
int CImagePageWidget::Run(QDialog& dialog) { return m_fnRun ? m_fnRun(dialog) : dialog.exec(); }

// Device kind 2 gets the PTZ shield dialog, which works on the tab model itself and leaves nothing
// to take over. Other kinds edit a cover record that is taken back on acceptance.
void CImagePageWidget::OpenCover() {
  if (m_pModel->DeviceKind() == 2) {
    CPtzShieldDlg dialog(m_tabs, Channel(), this);
    Run(dialog);
    return;
  }
  CAreaListDlg dialog(CAreaListDlg::eKind::eCover, Channel(), m_pModel->CoverRecordForDialog(), this);
  if (Run(dialog) == QDialog::Accepted) m_pModel->TakeCoverRecord(dialog.Record());
  Show();
}

void CImagePageWidget::Refresh() {
  // Must come before Show, which would otherwise paint the view of the previous channel.
  m_pModel->OnChannelChange();
  Show();
}

// Paints every control from the view and writes nothing to the model. Rows are hidden rather than
// removed, and hidden controls get their values as well, so a row that appears later is already
// right.
void CImagePageWidget::Show() {
  const auto& stView = m_pModel->View();
  m_pName->setText(QString::fromStdString(stView.strTitle));
  m_pCover->setCurrentIndex(stView.nCover);
  m_pCoverSet->setEnabled(stView.bCoverSetEnabled);
  m_pMotion->setCurrentIndex(stView.nMotion);
  m_pMotionSet->setEnabled(stView.bMotionSetEnabled);
  m_pOsdName->setChecked(stView.bName);
  m_pOsdTime->setChecked(stView.bTime);
  m_pOsdDome->setChecked(stView.bDome);
  m_pOsdDome->setVisible(stView.bDomeShown);
  m_pOsdAdditional->setChecked(stView.bAdditional);
  m_pAdditionalRow->setVisible(stView.bAdditionalShown);
  m_pAdditional->setCurrentIndex(stView.nAdditional);
  m_pText1Row->setVisible(stView.bText1Shown);
  m_pText1->setPlainText(QString::fromStdString(stView.strOsdText1));
  m_pOsdAdditional2->setChecked(stView.bAdditional2);
  // The second text row follows its own check box, whereas the first has a separate flag in the
  // view.
  m_pText2Row->setVisible(stView.bAdditional2);
  m_pText2->setPlainText(QString::fromStdString(stView.strOsdText2));
  m_pOsdSet->setEnabled(stView.bOsdSetEnabled);
  m_pSensorRows->setVisible(stView.bSensorRows);
  m_pIrisRow->setVisible(stView.bIrisShown);
  m_pLensSet->setVisible(stView.bLensShown);
  m_pLensSet->setEnabled(stView.bLensEnabled);
  m_pEptzRow->setVisible(stView.bEptzShown);
  m_pModeTimeRow->setVisible(stView.bModeTimeShown);
  m_pModeTime->setEnabled(stView.bModeTimeEnabled);
  m_pModeTimeSet->setEnabled(stView.bModeTimeSetEnabled);
  // A direction outside 0 to 3 is shown as no selection rather than as a wrong item; the image
  // mode below is treated alike.
  m_pDirection->setCurrentIndex(stView.nDirection >= 0 && stView.nDirection < 4 ? stView.nDirection : -1);
  // An index past the end falls back to the first item: with two items, index 2 selects item 0.
  // The model is not told, so its own value stays. The ICR box works the same way.
  m_pIris->setCurrentIndex(stView.nIris < m_pIris->count() ? stView.nIris : 0);
  m_pImageMode->setCurrentIndex(stView.nImageMode >= 0 && stView.nImageMode < 4 ? stView.nImageMode : -1);
  m_pUserModeSet->setEnabled(stView.bUserModeSetEnabled);
  m_pModeTime->setCurrentIndex(stView.nModeTime);
  m_pEptz->setCurrentIndex(stView.nEptz);
  m_pIcr->setCurrentIndex(stView.nIcr < m_pIcr->count() ? stView.nIcr : 0);
}

// ----- Image-mode page.

CImageModePageWidget::CImageModePageWidget(CCameraTabModel& tabs, QWidget* pParent) : QWidget(pParent), m_model(tabs) {
  auto* pForm = new QFormLayout(this);
  m_pMode = KeyedCombo(this, {"IDS_TIME_MODE_DAY", "IDS_TIME_MODE_NIGHT"});
  m_pEnable = new QCheckBox(ConfigText("IDS_ENABLE"), this);
  pForm->addRow(m_pMode, m_pEnable);
  // The four boxes are begin hour, begin minute, end hour and end minute. Even positions hold
  // hours and odd ones minutes.
  for (int32_t i = 0; i < 4; ++i) {
    m_apTimes[i] = new QComboBox(this);
    const int32_t nItems = i % 2 == 0 ? 24 : CImageModePageModel::kMinuteItems;
    for (int32_t n = 0; n < nItems; ++n) m_apTimes[i]->addItem(QString::number(n));
    // Items start at 0 and count up by one, so the index is the value itself: item 18 in box 2
    // sets the end hour to 18.
    connect(m_apTimes[i], &QComboBox::activated, this, [this, i](int nIndex) { m_model.SetTime(i, nIndex); });
  }
  auto* pBegin = new QHBoxLayout;
  pBegin->addWidget(m_apTimes[0]);
  pBegin->addWidget(m_apTimes[1]);
  auto* pEnd = new QHBoxLayout;
  pEnd->addWidget(m_apTimes[2]);
  pEnd->addWidget(m_apTimes[3]);
  pForm->addRow(ConfigText("IDS_TIME_MODE_BEGIN"), pBegin);
  pForm->addRow(ConfigText("IDS_TIME_MODE_END"), pEnd);
  // Day and night keep separate settings in the model, so switching between them paints the check
  // box and all four times again.
  connect(m_pMode, &QComboBox::activated, this, [this](int nIndex) {
    m_model.SelectMode(nIndex);
    Show();
  });
  connect(m_pEnable, &QCheckBox::clicked, this, [this](bool bOn) {
    m_model.SetEnabled(bOn);
    Show();
  });
  Show();
}

// The times stay on display while the period is disabled; only their boxes are greyed out. The
// mode box is never disabled, so the other period can still be reached.
void CImageModePageWidget::Show() {
  const auto stView = m_model.View();
  m_pMode->setCurrentIndex(stView.nMode);
  m_pEnable->setChecked(stView.bEnabled);
  for (int32_t i = 0; i < 4; ++i) {
    m_apTimes[i]->setCurrentIndex(stView.anTimes[i]);
    m_apTimes[i]->setEnabled(stView.bEnabled);
  }
}

}  // namespace CameraConfig
