/*
 * Builds the display settings form and keeps its minutes field in step with the check box that
 * turns the screen saver off. The constructor sets the starting state, and from then on each click
 * on the check box goes to OnDisableClicked.
 */
#include "CSysDisplayParamDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include "CWidgetTextTarget.h"
#include "PageSupport.h"

namespace NvrConfig {

namespace {
// The starting text and the reset after a tick share this value, so both change together.
constexpr const char* kDefaultMinutes = "10";
}  // namespace

CSysDisplayParamDlg::CSysDisplayParamDlg(QWidget* pParent) : QWidget(pParent) {
  auto* pForm = new QFormLayout(this);
  m_pBackground = new QComboBox(this);
  NvrCommon::SetControlId(m_pBackground, 225);
  for (const char* pszKey :
       {"IDS_SYS_DISPLAY_PAGE_TOUMING_01", "IDS_SYS_DISPLAY_PAGE_TOUMING_02", "IDS_SYS_DISPLAY_PAGE_TOUMING_03"})
    m_pBackground->addItem(PageText(pszKey));
  m_pResolution = new QComboBox(this);
  NvrCommon::SetControlId(m_pResolution, 578);
  for (const char* pszKey :
       {"IDS_SYS_DISPLAY_PAGE_FENBIANLV_01", "IDS_SYS_DISPLAY_PAGE_FENBIANLV_02", "IDS_SYS_DISPLAY_PAGE_FENBIANLV_03"})
    m_pResolution->addItem(PageText(pszKey));
  m_pMinutes = new QLineEdit(QString::fromUtf8(kDefaultMinutes), this);
  NvrCommon::SetControlId(m_pMinutes, 735);
  m_pMinutes->setValidator(new QIntValidator(0, 999999, m_pMinutes));
  // The field starts disabled to match the check box, which starts ticked below; changing one
  // start state means changing the other.
  m_pMinutes->setEnabled(false);
  m_pDisable = new QCheckBox(QStringLiteral("禁用屏幕保护"), this);
  NvrCommon::SetControlId(m_pDisable, 736);
  m_pDisable->setChecked(true);
  // The labels have no control id: they keep their own texts.
  pForm->addRow(new QLabel(QStringLiteral("菜单背景对比度:"), this), m_pBackground);
  pForm->addRow(new QLabel(QStringLiteral("主显示分辨率:"), this), m_pResolution);
  auto* pMinutesRow = new QHBoxLayout;
  pMinutesRow->addWidget(m_pMinutes);
  pMinutesRow->addWidget(new QLabel(QStringLiteral("分钟"), this));
  pForm->addRow(new QLabel(QStringLiteral("屏幕保护时间:"), this), pMinutesRow);
  pForm->addRow(m_pDisable);
  m_pBackground->setCurrentIndex(0);
  m_pResolution->setCurrentIndex(0);
  ApplyPageTexts(this, "IDD_SYS_DISPLAY_PAGE");
  // clicked does not fire for setChecked, so code that ticks the box must also adjust the minutes
  // field.
  connect(m_pDisable, &QCheckBox::clicked, this, &CSysDisplayParamDlg::OnDisableClicked);
}

void CSysDisplayParamDlg::OnDisableClicked() {
  if (m_pDisable->isChecked()) {
    // A typed value is lost here: with 30 entered, ticking the box shows 10, and unticking it
    // enables the field with 10 still in it.
    m_pMinutes->setText(QString::fromUtf8(kDefaultMinutes));
    m_pMinutes->setEnabled(false);
  } else {
    m_pMinutes->setEnabled(true);
  }
}

}  // namespace NvrConfig
