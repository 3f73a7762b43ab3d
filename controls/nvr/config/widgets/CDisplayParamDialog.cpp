/*
 * Edits a private copy of a channel's colour record, one section at a time. Changes go into the
 * copy as they are made, so switching sections loses nothing and OK merely has to check the
 * record. ShowSection moves data from the record to the controls, and the change handlers move it
 * back. Both rely on m_bFilling, which must be set while code fills the controls so that shown
 * values are not stored as if the user had entered them.
 */
#include "CDisplayParamDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QTimeEdit>

#include "ConfigStore.h"
#include "CWidgetTextTarget.h"
#include "ConfigText.h"

namespace NvrConfig {

namespace {

// An index from 0 to 3 means the same value in this array, the labels, the id arrays, the sliders
// and the value labels; reorder them together.
constexpr eChromaValue kValues[4] = {eChromaValue::eBrightness, eChromaValue::eHue, eChromaValue::eSaturation,
                                     eChromaValue::eContrast};
const char* const kLabels[4] = {"亮度:", "色调:", "饱和度:", "对比度:"};
// The control ids of the labels, sliders and value statics, in the order of kValues.
constexpr int32_t kLabelIds[4] = {7263, 7264, 7265, 7266};
constexpr int32_t kSliderIds[4] = {372, 373, 374, 246};
constexpr int32_t kValueIds[4] = {375, 376, 377, 378};

// QTime has no 24:00:00, so 86400 seconds and more are shown as the last second of the day.
QTime TimeOf(int32_t nSeconds) {
  if (nSeconds >= 86400) return QTime(23, 59, 59);
  const tagClock stClock = ClockOf(nSeconds);
  return QTime(stClock.nHour, stClock.nMinute, stClock.nSecond);
}

}  // namespace

CDisplayParamDialog::CDisplayParamDialog(const ChromaStruct& stChroma, QWidget* pParent)
    : QDialog(pParent), m_stChroma(stChroma) {
  auto* pGrid = new QGridLayout(this);
  m_pSection = new QComboBox(this);
  NvrCommon::SetControlId(m_pSection, 368);
  const char* const kSections[] = {"IDS_CAMERA_IMAGE_PAGE_DISPLAYPARAM_01", "IDS_CAMERA_IMAGE_PAGE_DISPLAYPARAM_02",
                                   "IDS_CAMERA_IMAGE_PAGE_DISPLAYPARAM_03", "IDS_CAMERA_IMAGE_PAGE_DISPLAYPARAM_04"};
  for (int32_t s = 0; s < kShownChromaSections; ++s)
    m_pSection->addItem(LanguageText(kSections[s], s == 0 ? QString::fromUtf8("默认") : QString::number(s)));
  m_pStart = new QTimeEdit(this);
  m_pStart->setDisplayFormat(QStringLiteral("HH:mm:00"));
  m_pStop = new QTimeEdit(this);
  m_pStop->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  NvrCommon::SetControlId(m_pStart, 369);
  NvrCommon::SetControlId(m_pStop, 371);
  auto* pSectionLabel = new QLabel(QString::fromUtf8("时间段:"), this);
  NvrCommon::SetControlId(pSectionLabel, 3111);
  pGrid->addWidget(pSectionLabel, 0, 0);
  pGrid->addWidget(m_pSection, 0, 1);
  pGrid->addWidget(m_pStart, 0, 2);
  auto* pDash = new QLabel(QStringLiteral("----"), this);
  NvrCommon::SetControlId(pDash, 370);
  pGrid->addWidget(pDash, 0, 3);
  pGrid->addWidget(m_pStop, 0, 4);
  for (int32_t i = 0; i < 4; ++i) {
    m_apSliders[i] = new QSlider(Qt::Horizontal, this);
    m_apSliders[i]->setRange(0, ChromaMaximum(kValues[i]));
    m_apSliders[i]->setPageStep(1);
    NvrCommon::SetControlId(m_apSliders[i], kSliderIds[i]);
    m_apValues[i] = new QLabel(this);
    m_apValues[i]->setMinimumWidth(30);
    NvrCommon::SetControlId(m_apValues[i], kValueIds[i]);
    auto* pLabel = new QLabel(QString::fromUtf8(kLabels[i]), this);
    NvrCommon::SetControlId(pLabel, kLabelIds[i]);
    pGrid->addWidget(pLabel, 1 + i, 0);
    pGrid->addWidget(m_apSliders[i], 1 + i, 1, 1, 3);
    pGrid->addWidget(m_apValues[i], 1 + i, 4);
    // Every change of the value stores it, whether by mouse or keyboard.
    connect(m_apSliders[i], &QSlider::valueChanged, this, [this, i](int nValue) {
      m_apValues[i]->setNum(nValue);
      if (ChromaSecStruct* pSection = Section(); pSection != nullptr && !m_bFilling)
        SetChromaValue(*pSection, kValues[i], nValue);
    });
  }
  pGrid->addWidget(OkCancelButtons(this, 753, 754), 5, 0, 1, 5);
  ApplyDialogCaption(*this, "IDD_CAMERA_DISPLAY_PARAM_DLG", QString::fromUtf8("显示图像参数"));
  // Connected after the items are added: the first addItem already selects index 0 and would
  // otherwise call ShowSection before the sliders exist.
  connect(m_pSection, &QComboBox::currentIndexChanged, this, [this] { ShowSection(); });
  // A loaded start of 3725 seconds is 5 seconds past its minute, so choosing 02:10 hands 2, 10 and
  // 5 to StartTimeOf.
  connect(m_pStart, &QTimeEdit::timeChanged, this, [this](QTime stTime) {
    ChromaSecStruct* pSection = Section();
    if (pSection == nullptr || m_bFilling) return;
    // The format hides the seconds: they stay as loaded.
    pSection->StartTime = StartTimeOf({stTime.hour(), stTime.minute(), pSection->StartTime % 60});
  });
  connect(m_pStop, &QTimeEdit::timeChanged, this, [this](QTime stTime) {
    ChromaSecStruct* pSection = Section();
    if (pSection == nullptr || m_bFilling) return;
    tagClock stClock{stTime.hour(), stTime.minute(), stTime.second()};
    pSection->StopTime = StopTimeOf(stClock);
    // When the seconds in stClock no longer equal those entered after StopTimeOf has run, the edit
    // is set to the time that was actually stored.
    if (stClock.nSecond != stTime.second()) {
      // Without the flag, setTime would enter this handler again and store a second time.
      m_bFilling = true;
      m_pStop->setTime(QTime(stClock.nHour, stClock.nMinute, stClock.nSecond));
      m_bFilling = false;
    }
  });
  // Without the advanced image switch only the first section can be edited.
  const bool bSections = CustomSwitch(offsetof(DeviceCustomStruct, Pic) + 4) == 1;
  // With the selector hidden the index stays at 0, so ShowSection and the sliders keep working on
  // the first section.
  for (QWidget* pWidget : {static_cast<QWidget*>(pSectionLabel), static_cast<QWidget*>(m_pSection),
                           static_cast<QWidget*>(m_pStart), static_cast<QWidget*>(pDash), static_cast<QWidget*>(m_pStop)})
    pWidget->setVisible(bSections);
  ShowSection();
}

// The pointer leads into m_stChroma, so writing through it changes the dialog's copy. An index of
// -1, when nothing is selected, gives null.
ChromaSecStruct* CDisplayParamDialog::Section() {
  const int32_t nSection = m_pSection->currentIndex();
  return nSection < 0 || nSection >= kShownChromaSections ? nullptr : &m_stChroma.ChromaSec[nSection];
}

void CDisplayParamDialog::ShowSection() {
  ChromaSecStruct* pSection = Section();
  if (pSection == nullptr) return;
  m_bFilling = true;
  const bool bFirst = m_pSection->currentIndex() == 0;
  m_pStart->setTime(TimeOf(pSection->StartTime));
  // The first section is shown as ending at 23:59:59 whatever its record holds, and its times are
  // locked. As filling is on, the record's own stop time is not overwritten.
  m_pStop->setTime(bFirst ? QTime(23, 59, 59) : TimeOf(pSection->StopTime));
  m_pStart->setEnabled(!bFirst);
  m_pStop->setEnabled(!bFirst);
  for (int32_t i = 0; i < 4; ++i) {
    m_apSliders[i]->setValue(ChromaField(*pSection, kValues[i]));
    // The slider sends no signal when its value stays the same, for example 0 at the first fill,
    // so the label is set here as well. It takes the slider's value, which is limited to the
    // slider's range.
    m_apValues[i]->setNum(m_apSliders[i]->value());
  }
  m_bFilling = false;
}

void CDisplayParamDialog::accept() {
  // CheckChromaSections gives the message key of the problem, or null when the sections are
  // acceptable. The key itself serves as the text if the language has none.
  if (const char* pszKey = CheckChromaSections(m_stChroma)) {
    ShowConfigError(this, LanguageText(pszKey, QString::fromLatin1(pszKey)));
    return;
  }
  QDialog::accept();
}

}  // namespace NvrConfig
