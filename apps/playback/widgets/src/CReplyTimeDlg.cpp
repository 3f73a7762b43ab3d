#include "CReplyTimeDlg.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <QWheelEvent>

#include "BitmapFiles.h"
#include "CImageButton.h"
#include "CTimebar.h"

namespace OstrelUi {

namespace {

QRect LegendRect(int nIndex) { return QRect(15, 5 + 30 * nIndex, 20, 20); }

// The swatches' tool tips, which the legend line shows as well, and after them the legend line's
// entry for the bar's fourth span colour (record type 4, which the index accepts beside the
// recorder's plan, manual and alarm recordings): every colour the bar paints is named.
constexpr int kSwatches = 4;
constexpr int kLegendEntries = 5;
const char* const kLegendTextIds[kLegendEntries] = {"IDS_RECORD_NO", "IDS_RECORD_TIMEING", "IDS_RECORD_MANUAL",
                                                    "IDS_RECORD_LINKING", "IDS_RECORD_OTHER"};
constexpr int kLegendPictureSize = 12;

}  // namespace

CReplyTimeDlg::CReplyTimeDlg(Ostrel::CPlaybackEngine& engine, const COstrelTexts& texts, QWidget* pParent)
    : QWidget(pParent), m_engine(engine), m_texts(texts) {
  m_pBar = new CTimebar(this);
  m_pScroll = new QScrollBar(Qt::Vertical, this);
  m_pScroll->setRange(0, Ostrel::CTimeBarModel::kMaxFirstRow);
  m_pScroll->setPageStep(1);
  QObject::connect(m_pScroll, &QScrollBar::valueChanged, this, [this](int nRow) { SetFirstRow(nRow); });
  m_pAll = new QCheckBox("  " + m_texts.Text("IDS_ALL_PLAY"), this);
  QObject::connect(m_pAll, &QCheckBox::toggled, this, [this](bool b) { AllToggled(b); });
  for (int i = 0; i < 4; ++i) {
    m_arrRows[i] = new QCheckBox(this);
    m_arrLabels[i] = new QLabel(this);
    m_arrLabels[i]->setStyleSheet("color: white");
    QObject::connect(m_arrRows[i], &QCheckBox::toggled, this, [this, i](bool b) { RowToggled(i, b); });
  }
  m_pAll->setStyleSheet("color: white");
  for (int i = 0; i < kSwatches; ++i) {
    m_arrSwatches[i] = new WindowKit::CImageButton(this, 1045 + i);
    m_arrSwatches[i]->SetBitmaps(m_texts.Picture("record_color" + std::to_string(i + 1)));
    m_arrSwatches[i]->setGeometry(LegendRect(i));
    m_arrSwatches[i]->installEventFilter(this);
  }
  for (int i = 0; i < kLegendEntries; ++i) {
    m_arrLegendPictures[i] = new QLabel(this);
    m_arrLegendPictures[i]->setObjectName(QString("LegendPicture%1").arg(i + 1));
    m_arrLegendPictures[i]->setPixmap(
        QPixmap::fromImage(WindowKit::LoadBitmap(m_texts.Picture("record_color" + std::to_string(i + 1))))
            .scaled(kLegendPictureSize, kLegendPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_arrLegendTexts[i] = new QLabel(this);
    m_arrLegendTexts[i]->setObjectName(QString("LegendText%1").arg(i + 1));
    m_arrLegendTexts[i]->setStyleSheet("color: white");
  }
  SetLegendTexts();
  m_background = WindowKit::LoadBitmap(m_texts.Picture("replytimebar"));
  SetFirstRow(0);
}

void CReplyTimeDlg::SetFirstRow(int nRow) {
  m_pBar->Model().SetFirstRow(nRow);
  const int nFirst = m_pBar->Model().FirstRow();
  const QString strPrefix = "    " + m_texts.Text("IDS_CHANNEL");
  m_bSetting = true;
  for (int i = 0; i < 4; ++i) {
    m_arrRows[i]->setChecked(m_engine.PlayFlags()[nFirst + i] == 1);
    // A camera's name where the device list gives one; its channel number in the tip.
    const QString strChannel = strPrefix + QString::number(nFirst + i + 1);
    const QString strName = QString::fromStdString(m_engine.ChannelName(nFirst + i));
    m_arrLabels[i]->setText(strName.isEmpty() ? strChannel : "    " + strName);
    m_arrLabels[i]->setToolTip(strName.isEmpty() ? QString() : strChannel.trimmed() + ": " + strName);
  }
  m_bSetting = false;
  if (m_pScroll->value() != nFirst) m_pScroll->setValue(nFirst);
  m_pBar->update();
}

// The wheel beside the bar (over the channel rows and their boxes) pages the rows; over the bar
// it zooms.
void CReplyTimeDlg::wheelEvent(QWheelEvent* pEvent) {
  const int nDelta = pEvent->angleDelta().y();
  if (nDelta != 0) SetFirstRow(m_pBar->Model().FirstRow() + (nDelta < 0 ? kRowsShown : -kRowsShown));
  pEvent->accept();
}

void CReplyTimeDlg::AllToggled(bool bChecked) {
  if (m_bSetting) return;
  m_bSetting = true;
  for (QCheckBox* pRow : m_arrRows) pRow->setChecked(bChecked);
  m_bSetting = false;
  m_engine.PlayFlags().fill(bChecked ? 1 : 0);
  if (bChecked) {
    m_engine.OpenWaitingChannels();
  } else if (m_engine.State() != Ostrel::ePlayState::eStopped) {
    for (int nPort = 0; nPort < Ostrel::CPlaybackEngine::kPorts; ++nPort) m_engine.ClosePort(nPort);
  }
}

void CReplyTimeDlg::RowToggled(int nRow, bool bChecked) {
  if (m_bSetting) return;
  const int nChannel = m_pBar->Model().FirstRow() + nRow;
  m_engine.PlayFlags()[nChannel] = bChecked ? 1 : 0;
  if (bChecked) {
    m_engine.OpenChannelAtClock(nChannel);
    return;
  }
  if (m_pAll->isChecked()) {
    m_bSetting = true;
    m_pAll->setChecked(false);
    m_bSetting = false;
  }
  if (m_engine.State() != Ostrel::ePlayState::eStopped) m_engine.ClosePort(nChannel);
}

QString CReplyTimeDlg::LegendTip(const QPoint& stPoint) const {
  for (int i = 0; i < kSwatches; ++i) {
    if (LegendRect(i).contains(stPoint)) return m_texts.Text(kLegendTextIds[i]);
  }
  return {};
}

// The legend line, left to right from under the swatches: each picture, then its text at its
// own width; looked up again whenever the dialog is shown, so a replaced table takes effect.
void CReplyTimeDlg::SetLegendTexts() {
  int x = LegendRect(0).left();
  const int y = kBarHeight + (kLegendLineHeight - kLegendPictureSize) / 2;
  for (int i = 0; i < kLegendEntries; ++i) {
    m_arrLegendTexts[i]->setText(m_texts.Text(kLegendTextIds[i]));
    m_arrLegendPictures[i]->setGeometry(x, y, kLegendPictureSize, kLegendPictureSize);
    x += kLegendPictureSize + 4;
    const int nTextWidth = m_arrLegendTexts[i]->sizeHint().width();
    m_arrLegendTexts[i]->setGeometry(x, kBarHeight, nTextWidth, kLegendLineHeight);
    x += nTextWidth + 18;
  }
}

void CReplyTimeDlg::showEvent(QShowEvent*) { SetLegendTexts(); }

bool CReplyTimeDlg::event(QEvent* pEvent) {
  if (pEvent->type() == QEvent::ToolTip) {
    auto* pHelp = static_cast<QHelpEvent*>(pEvent);
    const QString strTip = LegendTip(pHelp->pos());
    if (strTip.isEmpty()) QToolTip::hideText(); else QToolTip::showText(pHelp->globalPos(), strTip, this);
    return true;
  }
  return QWidget::event(pEvent);
}

// A swatch's tool tip is looked up when it is to be shown, so a replaced table takes effect.
bool CReplyTimeDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pEvent->type() == QEvent::ToolTip) {
    for (WindowKit::CImageButton* pSwatch : m_arrSwatches) {
      if (pSwatch != pWatched) continue;
      auto* pHelp = static_cast<QHelpEvent*>(pEvent);
      QToolTip::showText(pHelp->globalPos(), LegendTip(pSwatch->geometry().center()), pSwatch);
      return true;
    }
  }
  return QWidget::eventFilter(pWatched, pEvent);
}

void CReplyTimeDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(28, 69, 108));
  WindowKit::DrawStretched(painter, rect(), m_background);
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(50, 38, 140, 38);
  painter.setPen(QPen(QColor(0, 0, 255), 2));
  for (int y : {58, 78, 98, 118}) painter.drawLine(50, y, 140, y);
}

void CReplyTimeDlg::resizeEvent(QResizeEvent*) {
  m_pBar->setGeometry(140, 0, std::max(24, width() - 164), kBarHeight);
  m_pScroll->setGeometry(width() - 24, 0, 16, kBarHeight);
  m_pAll->setGeometry(50, 20, 90, 16);
  for (int i = 0; i < 4; ++i) {
    m_arrRows[i]->setGeometry(50, 40 + 20 * i, 16, 16);
    m_arrLabels[i]->setGeometry(63, 40 + 20 * i, 77, 18);
  }
}

}  // namespace OstrelUi
