/*
 * Shows the sub-stream settings of one channel at a time, and a column of check boxes for the
 * device's custom functions. Each page holds a model built on the shared CConfigStore; the user's
 * action goes into the model, which also supplies what the widgets show. On the sub-stream page
 * Render redraws after each channel change or edit, and its lists stay empty until LoadPage fills
 * them. On the function page a click may also refresh other pages through the enclosing
 * CConfigFrame.
 */
#include "CSubStreamAndFunctionPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "CConfigFrame.h"
#include "CResourceDistributeDialog.h"
#include "ConfigStore.h"
#include "ConfigTexts.h"
#include "PageDialogs.h"
#include "RecordStream.h"

namespace NvrConfig {

namespace {

// The frame the page is shown in, for the tab control's refresh after a switch.
CConfigFrame* FrameOf(QWidget* pWidget) {
  // The search climbs from the direct parent upwards and takes the nearest frame.
  for (QWidget* pParent = pWidget->parentWidget(); pParent != nullptr; pParent = pParent->parentWidget())
    if (auto* pFrame = qobject_cast<CConfigFrame*>(pParent)) return pFrame;
  // A page used outside a frame ends here, so callers must test the result before using it.
  return nullptr;
}

}  // namespace

CSubStreamPage::CSubStreamPage(QWidget* pParent) : CConfigPage(pParent), m_model(CConfigStore::Instance()) {
  const std::map<int32_t, QString> mapTexts = DialogTexts("IDD_RECORD_SUBSTREAM_PAGE");
  // The rows are placed by hand: the copy row moves up into the rate rows while they are hidden.
  auto place = [this](QWidget* pWidget, int nX, int nY, int nWidth) {
    // The widgets are created without a parent; this call puts them on the page, which then owns
    // and deletes them.
    pWidget->setParent(this);
    pWidget->setGeometry(nX, nY, nWidth, 24);
  };
  place(new QLabel(DialogText(mapTexts, 7138, "通道:")), 10, 12, 110);
  place(m_pChannel = new QComboBox, 130, 12, 200);
  // The rate labels are kept in members because Render hides them along with their lists.
  place(m_pBitrateLabel = new QLabel(DialogText(mapTexts, 1306, "视频码率:")), 10, 42, 110);
  place(m_pBitrate = new QComboBox, 130, 42, 200);
  place(m_pFrameRateLabel = new QLabel(DialogText(mapTexts, 1307, "视频帧率:")), 10, 72, 110);
  place(m_pFrameRate = new QComboBox, 130, 72, 200);
  m_pCopyRow = new QWidget(this);
  auto* pCopyLayout = new QHBoxLayout(m_pCopyRow);
  pCopyLayout->setContentsMargins(0, 0, 0, 0);
  auto* pCopyLabel = new QLabel(DialogText(mapTexts, 1308, "复制到通道:"), m_pCopyRow);
  pCopyLabel->setMinimumWidth(120);  // wider when the language's caption needs it
  pCopyLayout->addWidget(pCopyLabel);
  pCopyLayout->addWidget(m_pCopyTarget = new QComboBox(m_pCopyRow), 1);
  pCopyLayout->addWidget(m_pCopy = new QPushButton(DialogText(mapTexts, 650, "复制"), m_pCopyRow));
  // This is the fixed starting place from which Render works out each move. Moving from the
  // current position instead would push the row further up at every redraw.
  m_copyRowPlace = QPoint(10, 112);
  m_pCopyRow->setGeometry(m_copyRowPlace.x(), m_copyRowPlace.y(), 400, 28);
  setMinimumSize(420, 160);

  // Choosing a channel stores nothing; it only changes which channel is drawn.
  connect(m_pChannel, &QComboBox::activated, this, [this] { Render(); });
  connect(m_pBitrate, &QComboBox::activated, this, [this](int n) {
    // The new position goes to the model first, and Render then shows what the model holds, which
    // need not be what was picked.
    m_model.SelectBitrate(m_pChannel->currentIndex(), n);
    Render();
  });
  connect(m_pFrameRate, &QComboBox::activated, this, [this](int n) {
    m_model.SelectFrameRate(m_pChannel->currentIndex(), n);
    Render();
  });
  // Both arguments are raw list positions, and the target list has one more entry at its front:
  // the channel at position 2 on the left is at position 3 in the target list.
  connect(m_pCopy, &QPushButton::clicked, this,
          [this] { m_model.Copy(m_pChannel->currentIndex(), m_pCopyTarget->currentIndex()); });
}

void CSubStreamPage::LoadPage() {
  // currentIndex is -1 before the first fill, which becomes 0 here. Later loads keep the channel
  // the user was looking at.
  const int nShown = std::max(0, m_pChannel->currentIndex());
  std::vector<std::string> vecChannels;
  for (int32_t n = 0; n < m_model.ChannelCount(); ++n) vecChannels.push_back(ChannelKey(n));
  // If the device now has fewer channels, the old position may be gone: with 4 channels and 5
  // shown before, the list goes back to 0.
  FillKeys(m_pChannel, vecChannels, nShown < static_cast<int>(vecChannels.size()) ? nShown : 0);
  vecChannels.insert(vecChannels.begin(), "IDS_CAMERA_IMAGE_PAGE_FZ_001");
  FillKeys(m_pCopyTarget, vecChannels, 0);
  std::vector<std::string> vecBitrates;
  // The keys end in two digits, so n = 3 gives the ending ZMLWL03.
  for (int n = 1; n <= 6; ++n)
    vecBitrates.push_back(QStringLiteral("IDS_RECORD_SUBSTREAM_PAGE_ZMLWL%1").arg(n, 2, 10, QLatin1Char('0')).toStdString());
  FillKeys(m_pBitrate, vecBitrates, 0);
  // One entry from another page's keys comes first, so position 2 in this list is the key ending
  // in ZMLZL02.
  std::vector<std::string> vecRates = {"IDS_RECORD_BASE_PAGE_ZL_01"};
  for (int n = 1; n <= 4; ++n)
    vecRates.push_back(QStringLiteral("IDS_RECORD_SUBSTREAM_PAGE_ZMLZL%1").arg(n, 2, 10, QLatin1Char('0')).toStdString());
  FillKeys(m_pFrameRate, vecRates, 0);
  // The fills above select position 0 in both rate lists; this puts the channel's own values in
  // place.
  Render();
}

void CSubStreamPage::Render() {
  const tagSubStreamView stView = m_model.View(m_pChannel->currentIndex());
  // The switch counts only in a valid view, and any value but 1 hides the four rate widgets.
  const bool bOn = stView.bValid && stView.nSwitch == 1;
  for (QWidget* pWidget : {static_cast<QWidget*>(m_pBitrateLabel), static_cast<QWidget*>(m_pBitrate),
                           static_cast<QWidget*>(m_pFrameRateLabel), static_cast<QWidget*>(m_pFrameRate)})
    pWidget->setVisible(bOn);
  m_pCopyRow->move(m_copyRowPlace.x(), m_copyRowPlace.y() - (bOn ? 0 : kSubStreamRowShift));
  SelectQuietly(m_pBitrate, stView.nBitrate);
  SelectQuietly(m_pFrameRate, stView.nFrameRate);
}

// Makes one check box per entry of CustomSwitches, in that order, and remembers each under its
// control id for Box.
CCustomFunctionPage::CCustomFunctionPage(QWidget* pParent) : CConfigPage(pParent), m_model(CConfigStore::Instance()) {
  const std::map<int32_t, QString> mapTexts = DialogTexts("IDD_DEVICE_CUSTOM_PAGE");
  auto* pLayout = new QVBoxLayout(this);
  for (const tagCustomSwitch& stSwitch : CustomSwitches()) {
    auto* pBox = new QCheckBox(DialogText(mapTexts, stSwitch.nControl, stSwitch.pszDefault), this);
    pLayout->addWidget(pBox);
    m_vecBoxes.emplace_back(stSwitch.nControl, pBox);
    // The id is copied into the lambda, which runs long after the loop. clicked comes from the
    // user only, so ticking a box by code does not reach the model.
    connect(pBox, &QCheckBox::clicked, this, [this, nControl = stSwitch.nControl](bool bChecked) {
      const uint32_t dwRefresh = m_model.Click(nControl, bChecked);
      // The pages that read the switch follow it at once, without a load from the device.
      if (CConfigFrame* pFrame = FrameOf(this); pFrame != nullptr && dwRefresh != 0) pFrame->RefreshPages(dwRefresh);
    });
  }
  m_pResourceButton = new QPushButton(DialogText(mapTexts, 7089, "编解码资源分配模式设定"), this);
  // The button stays hidden until LoadPage has asked the model whether the device offers the
  // setting.
  m_pResourceButton->setVisible(false);
  pLayout->addWidget(m_pResourceButton);
  connect(m_pResourceButton, &QPushButton::clicked, this, &CCustomFunctionPage::OpenResourceDistribution);
  pLayout->addStretch();
}

void CCustomFunctionPage::OpenResourceDistribution() {
  // The model is asked again, because this method is public and can be called without the button.
  if (!m_model.OffersResourceDistribution()) return;
  // The dialog sends its own block 134.
  CResourceDistributeDialog dialog(window());
  // Anything but an accepted dialog leaves the record pages as they are.
  if (RunPageDialog(dialog) != QDialog::Accepted) return;
  // The record pages (base, manual, event) show the resolutions the new distribution allows.
  if (CConfigFrame* pFrame = FrameOf(this))
    for (const int32_t nDialog : {412, 413, 414}) pFrame->ReloadPage(nDialog);
}

// Returns nullptr for an id that got no box in the constructor. LoadPage uses the result
// unchecked, so the model's view must name only controls from CustomSwitches.
QCheckBox* CCustomFunctionPage::Box(int32_t nControl) const {
  for (const auto& [nId, pBox] : m_vecBoxes)
    if (nId == nControl) return pBox;
  return nullptr;
}

void CCustomFunctionPage::LoadPage() {
  // The hidden rows leave no gap: the layout closes it.
  for (const tagCustomSwitchView& stView : m_model.View()) {
    QCheckBox* pBox = Box(stView.pSwitch->nControl);
    // Signals are held back until the end of this loop turn, so showing the state is not announced
    // as a change.
    const QSignalBlocker blocker(pBox);
    pBox->setChecked(stView.bChecked);
    pBox->setVisible(stView.bVisible);
  }
  // The resource distribution is offered when the device has the setting.
  m_pResourceButton->setVisible(m_model.OffersResourceDistribution());
}

}  // namespace NvrConfig
