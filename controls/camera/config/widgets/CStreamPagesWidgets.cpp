/*
 * Shows two stream settings pages as combo boxes drawn from a view that each page's model builds
 * on request. A user's choice goes from the activated handler to the model, and the page is then
 * redrawn from a fresh view, so the boxes show what the model holds and not just what was clicked.
 * While a page fills its boxes, m_bFilling is set and the selection handlers ignore what reaches
 * them. Both constructors draw the page last, because drawing touches widgets that must already
 * exist.
 */
#include "CStreamPagesWidgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <map>

#include "CameraConfigTexts.h"
#include "RecordPagesModel.h"

namespace CameraConfig {

namespace {

QString StreamText(const std::string& strKey) {
  // The control's language file first; the table below is for a control without one.
  if (QString strText = LanguageFileText(strKey); !strText.isEmpty()) return strText;
  static const std::map<std::string, const char*> s_mapTexts = {
      {"IDS_RECORD_SUBSTREAM_PAGE_ZML01", "On"},       {"IDS_RECORD_SUBSTREAM_PAGE_ZML02", "Off"},
      {"IDS_RECORD_SUBSTREAM_PAGE_SWITCH", "Sub-stream:"},
      {"IDS_RECORD_SUBSTREAM_PAGE_ZMLWL01", "32 kbit/s"}, {"IDS_RECORD_SUBSTREAM_PAGE_ZMLWL02", "48 kbit/s"},
      {"IDS_RECORD_SUBSTREAM_PAGE_ZMLWL03", "64 kbit/s"}, {"IDS_RECORD_SUBSTREAM_PAGE_ZMLWL04", "128 kbit/s"},
      {"IDS_RECORD_SUBSTREAM_PAGE_ZMLWL05", "256 kbit/s"}, {"IDS_RECORD_SUBSTREAM_PAGE_ZMLWL06", "512 kbit/s"},
      {"IDS_RECORD_SUBSTREAM_PAGE_ZMLZL01", "1 fps"},  {"IDS_RECORD_SUBSTREAM_PAGE_ZMLZL02", "5 fps"},
      {"IDS_RECORD_SUBSTREAM_PAGE_ZMLZL03", "10 fps"}, {"IDS_RECORD_SUBSTREAM_PAGE_ZMLZL04", "15 fps"},
      {"IDS_RECORD_SUBSTREAM_PAGE_ZMLZL05", "Full rate"},
  };
  // The last resort is RecordText, so keys shared with the record pages need no entry here.
  // Without a language file, IDS_RECORD_SUBSTREAM_PAGE_ZMLZL02 gives "5 fps" from the table.
  auto it = s_mapTexts.find(strKey);
  return it != s_mapTexts.end() ? QString::fromUtf8(it->second) : RecordText(strKey);
}

// Replaces the whole list and then selects by position. An index past the end leaves the box
// blank: with six keys, 5 selects the last entry and 6 becomes -1. An empty key list also ends at
// -1, since 0 is not below a count of 0.
void Fill(QComboBox* pCombo, const std::vector<std::string>& vecKeys, int32_t nSelected) {
  pCombo->clear();
  for (const std::string& strKey : vecKeys) pCombo->addItem(StreamText(strKey));
  pCombo->setCurrentIndex(nSelected < pCombo->count() ? nSelected : -1);
}

}  // namespace

// ----- HD network stream -----------------------------------------------------------------------

CHdNetPageWidget::CHdNetPageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_tabs(tabs), m_model(tabs) {
  setObjectName(QStringLiteral("IDD_RECORD_HD_NET_PAGE"));
  // Show casts layout() back to QFormLayout to hide the resolution row, so the page's layout has
  // to stay of this type.
  auto* pForm = new QFormLayout(this);
  m_pBitrate = new QComboBox(this);
  m_pInput = new QPushButton(RecordText("IDS_RECORD_PAGE_INPUT"), this);
  m_pFrameRate = new QComboBox(this);
  m_pResolution = new QComboBox(this);
  auto* pBitrateRow = new QHBoxLayout;
  pBitrateRow->addWidget(m_pBitrate, 1);
  pBitrateRow->addWidget(m_pInput);
  pForm->addRow(RecordText("IDS_RECORD_PAGE_RESOLUTION"), m_pResolution);
  pForm->addRow(RecordText("IDS_RECORD_BASE_PAGE_STATIC_01"), pBitrateRow);
  pForm->addRow(RecordText("IDS_RECORD_PAGE_FRAMERATE"), m_pFrameRate);
  connect(m_pBitrate, &QComboBox::activated, this, [this](int n) {
    if (m_bFilling) return;
    // Set before Show, which reads it. Picking an ordinary entry clears it again, and the model's
    // own selection is then displayed.
    m_bUserBitrate = n == CHdNetPageModel::kUserDefinedEntry;
    m_model.SelectBitrate(n);
    Show();
  });
  connect(m_pFrameRate, &QComboBox::activated, this, [this](int n) {
    if (m_bFilling) return;
    m_model.SelectFrameRate(n);
    Show();
  });
  connect(m_pResolution, &QComboBox::activated, this, [this](int n) {
    if (m_bFilling) return;
    m_model.SelectResolution(n);
    Show();
  });
  connect(m_pInput, &QPushButton::clicked, this, [this] {
    CCameraMirror& mirror = m_tabs.Mirror();
    // An installed handler receives the raw text keys; only the message box gets them translated.
    const auto fnMessage = [this](const std::string& strText, const std::string& strCaption) {
      if (m_fnMessage) m_fnMessage(strText, strCaption);
      else QMessageBox::critical(this, RecordText(strCaption), RecordText(strText));
    };
    // The dialog starts from channel 0's stored user bitrate and writes back through the setter
    // lambda. That lambda holds the mirror by reference, which works because the dialog lives only
    // inside this handler.
    CRecordUserValueDlg dialog(
        "IDD_RECORD_SELFBITRATE_DLG", RecordText("IDS_RECORD_BASE_PAGE_STATIC_01"),
        UserBitrateRangeText(UserBitrateMax(kHdNetStreamKind)),
        UserBitrateOf(mirror, 0, kHdNetStreamKind),
        [&mirror](const std::string& strText) { return SetUserBitrate(mirror, 0, kHdNetStreamKind, strText); }, fnMessage,
        this);
    if (m_fnRun) m_fnRun(dialog);
    else dialog.exec();
    // Show and not Refresh: Refresh would clear m_bUserBitrate and could move the box off the
    // user-defined entry just edited.
    Show();
  });
  Refresh();
}

// Forgets a user-defined choice that exists only on the page, so the bitrate box returns to what
// the model reports.
void CHdNetPageWidget::Refresh() {
  m_bUserBitrate = false;
  Show();
}

void CHdNetPageWidget::Show() {
  m_bFilling = true;
  tagHdNetView stView = m_model.View();
  // The page's own flag overrides the model's view, which keeps the user-defined entry selected
  // and its input button in sight across redraws, for example after a new frame rate is picked.
  if (m_bUserBitrate) {
    stView.nBitrate = CHdNetPageModel::kUserDefinedEntry;
    stView.bBitrateInput = true;
  }
  Fill(m_pBitrate, stView.vecBitrateKeys, stView.nBitrate);
  m_pInput->setVisible(stView.bBitrateInput);
  Fill(m_pFrameRate, stView.vecFrameRateKeys, stView.nFrameRate);
  // The row goes with its label: a camera without HD network resolutions shows no bare caption.
  static_cast<QFormLayout*>(layout())->setRowVisible(m_pResolution, stView.bResolution);
  Fill(m_pResolution, stView.vecResolutions, stView.nResolution);
  m_bFilling = false;
}

// ----- Sub-stream ------------------------------------------------------------------------------

CSubStreamPageWidget::CSubStreamPageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_tabs(tabs), m_model(tabs) {
  setObjectName(QStringLiteral("IDD_RECORD_SUBSTREAM_PAGE"));
  auto* pForm = new QFormLayout(this);
  // The switch stays in sight: with the sub-stream off its rate rows are hidden, and the switch is
  // what the user turns it on with.
  m_pSwitch = new QComboBox(this);
  m_pBitrate = new QComboBox(this);
  m_pFrameRate = new QComboBox(this);
  m_pBitrateLabel = new QLabel(RecordText("IDS_RECORD_PAGE_VIDEOBITRATE"), this);
  m_pFrameRateLabel = new QLabel(RecordText("IDS_RECORD_PAGE_VIDEOFRAMERATE"), this);
  pForm->addRow(StreamText("IDS_RECORD_SUBSTREAM_PAGE_SWITCH"), m_pSwitch);
  pForm->addRow(m_pBitrateLabel, m_pBitrate);
  pForm->addRow(m_pFrameRateLabel, m_pFrameRate);
  // The camera has one channel: the copy row stays hidden (its handler stays).
  m_pCopy = new QComboBox(this);
  m_pCopyButton = new QPushButton(RecordText("IDS_RECORD_PAGE_COPY"), this);
  for (const std::string& strKey : CRecordPageModel::CopyChannelKeys()) m_pCopy->addItem(RecordText(strKey));
  m_pCopy->hide();
  m_pCopyButton->hide();
  connect(m_pSwitch, &QComboBox::activated, this, [this](int n) {
    // The comma joins both calls under the one condition, so neither the write nor the redraw
    // happens during filling.
    if (!m_bFilling) m_model.SelectSwitch(m_nChannel, n), Refresh();
  });
  connect(m_pBitrate, &QComboBox::activated, this, [this](int n) {
    if (!m_bFilling) m_model.SelectBitrate(m_nChannel, n), Refresh();
  });
  connect(m_pFrameRate, &QComboBox::activated, this, [this](int n) {
    if (!m_bFilling) m_model.SelectFrameRate(m_nChannel, n), Refresh();
  });
  // Copying changes nothing this page displays for its own channel selection, so no redraw
  // follows. The target is passed as the zero-based position in the copy box.
  connect(m_pCopyButton, &QPushButton::clicked, this, [this] { m_model.Copy(m_nChannel, m_pCopy->currentIndex()); });
  Refresh();
}

void CSubStreamPageWidget::Refresh() {
  m_bFilling = true;
  const tagSubStreamView stView = m_model.View(m_nChannel);
  Fill(m_pSwitch, stView.vecSwitchKeys, stView.nSwitch);
  Fill(m_pBitrate, stView.vecBitrateKeys, stView.nBitrate);
  Fill(m_pFrameRate, stView.vecFrameRateKeys, stView.nFrameRate);
  // Only switch index 1 shows the rate rows. The boxes are filled even while hidden, so they hold
  // current values when the switch brings them back.
  const bool bOn = stView.nSwitch == 1;
  // The casts give the braced list a single element type; a mix of combo and label pointers would
  // not compile in this loop.
  for (QWidget* pWidget : {static_cast<QWidget*>(m_pBitrate), static_cast<QWidget*>(m_pFrameRate),
                           static_cast<QWidget*>(m_pBitrateLabel), static_cast<QWidget*>(m_pFrameRateLabel)})
    pWidget->setVisible(bOn);
  m_bFilling = false;
}

}  // namespace CameraConfig
