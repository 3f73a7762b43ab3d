#include "CLogQueryDlg.h"

#include <QDate>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <algorithm>
#include <iterator>

#include "CPromptDlg.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace OrvaneUi {

namespace {

constexpr int kColumnWidths[] = {50, 100, 150, 250, 445};
// The dialog's width as built; the controls' places scale from it (a longer row widens the dialog
// and leaves the places as they were).
constexpr int kDialogWidth = 1008;
constexpr double kScaleX = kDialogWidth / 672.0 / 1.5;
constexpr int32_t kPagingButtons[] = {1090, 1006, 1139, 1074, 1142};

Orvane::LocalDateTime LocalOf(const QDateTime& dateTime) {
  const QDate date = dateTime.date();
  const QTime time = dateTime.time();
  return Orvane::LocalDateTime{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

}  // namespace

CLogQueryDlg::CLogQueryDlg(std::array<const Orvane::CLogStore*, 3> apLogs, TextOfId fnText, Orvane::IClock& clock,
                           Options stOptions, QWidget* pParent)
    : CTitleDlg(kTemplateId, TextQ(fnText, "IDS_LOG_QUERY"), pParent),
      m_fnText(fnText),
      m_clock(clock),
      m_stOptions(std::move(stOptions)),
      m_textSource(fnText),
      m_query(apLogs, fnText) {
  resize(kDialogWidth, 610);
  const double sx = kScaleX;
  const double sy = height() / 375.0 / 1.625;

  m_pClose = new WindowKit::CImageButton(this, 1009);
  m_pClose->SetBitmaps(BmpPath("close_1.bmp"), BmpPath("close_2.bmp"), BmpPath("close_3.bmp"));
  m_pClose->setGeometry(width() - 28, 4, 24, 24);
  connect(m_pClose, &QAbstractButton::clicked, this, [this] { done(0); });

  // The row of the query's inputs: captions, the type box and the two pickers, laid out by
  // LayOutQueryRow once their texts are final.
  auto MakeLabel = [this](int32_t nId, const char* pszText) {
    auto* pLabel = new QLabel(TextQ(m_fnText, pszText), this);
    WindowKit::SetControlId(pLabel, nId);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return pLabel;
  };
  m_apCaptions[0] = MakeLabel(1019, "IDS_LOG_TYPE");
  m_pType = new QComboBox(this);
  WindowKit::SetControlId(m_pType, 1143);
  for (const char* pszId : {"IDS_LOG_TYPE1", "IDS_LOG_TYPE2", "IDS_LOG_TYPE3"}) m_pType->addItem(TextQ(m_fnText, pszId));
  auto MakePicker = [this](int32_t nId, const QTime& time) {
    auto* pPicker = new QDateTimeEdit(this);
    WindowKit::SetControlId(pPicker, nId);
    pPicker->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
    pPicker->setDateTimeRange(QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0)), QDateTime(QDate(2100, 1, 1), QTime(0, 0, 0)));
    pPicker->setCalendarPopup(true);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(m_clock.Now());
    pPicker->setDateTime(QDateTime(now.date(), time));
    return pPicker;
  };
  m_apCaptions[1] = MakeLabel(1012, "IDS_START_TIME");
  m_pStart = MakePicker(1134, QTime(0, 0, 0));
  m_apCaptions[2] = MakeLabel(1016, "IDS_END_TIME");
  m_pEnd = MakePicker(1135, QTime(23, 59, 59));

  struct ButtonPlace {
    int32_t nId;
    QString strCaption;
    int x, y, w, h;
  };
  // Query and save stand after the row (LayOutQueryRow moves them there when it is longer).
  const ButtonPlace aButtons[] = {
      {1136, TextQ(m_fnText, "IDS_QUERY"), 670, 56, 72, 23},
      {1090, TextQ(m_fnText, "IDS_SAVE"), 755, 56, 72, 23},
      {1006, "<<", 370, 572, 32, 23}, {1139, "<", 410, 572, 32, 23},
      {1074, ">", 560, 572, 32, 23},  {1142, ">>", 600, 572, 32, 23},
  };
  for (const ButtonPlace& stPlace : aButtons) {
    auto* pButton = MakeSkinButton(this, stPlace.nId, stPlace.strCaption, Scale());
    // Save and the page buttons have a fourth picture, shown while the dialog keeps them disabled.
    if (std::find(std::begin(kPagingButtons), std::end(kPagingButtons), stPlace.nId) != std::end(kPagingButtons))
      pButton->SetBitmaps(BmpPath("mouse_1.bmp"), BmpPath("mouse_2.bmp"), BmpPath("mouse_3.bmp"), BmpPath("mouse_4.bmp"));
    pButton->setGeometry(static_cast<int>(stPlace.x * sx), static_cast<int>(stPlace.y * sy),
                         static_cast<int>(stPlace.w * sx), static_cast<int>(stPlace.h * sy));
    m_mapButtons[stPlace.nId] = pButton;
  }
  m_pPages = new QComboBox(this);
  WindowKit::SetControlId(m_pPages, 1140);
  m_pPages->setGeometry(static_cast<int>(455 * sx), static_cast<int>(573 * sy), static_cast<int>(92 * sx),
                        static_cast<int>(20 * sy) + 4);

  m_pList = new QTableWidget(0, 5, this);
  WindowKit::SetControlId(m_pList, 1104);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pList->verticalHeader()->hide();
  m_pList->verticalHeader()->setDefaultSectionSize(18);
  for (int c = 0; c < 5; ++c) m_pList->setColumnWidth(c, kColumnWidths[c]);
  const int nListTop = static_cast<int>(56 * sy) + static_cast<int>(23 * sy) + 10;
  m_pList->setGeometry(10, nListTop, width() - 20, static_cast<int>(572 * sy) - nListTop - 8);
  SetHeaders();
  if (m_stOptions.stDialogTexts.bFound) {
    const std::string strTitle = m_stOptions.stDialogTexts.strTitle.empty() ? windowTitle().toStdString()
                                                                            : m_stOptions.stDialogTexts.strTitle;
    WindowKit::ApplyDialogTexts(this, strTitle, m_stOptions.stDialogTexts.vecControls);
  }
  LayOutQueryRow();

  connect(m_mapButtons.at(1136), &QAbstractButton::clicked, this, [this] { OnQuery(); });
  connect(m_mapButtons.at(1090), &QAbstractButton::clicked, this, [this] { OnSave(); });
  connect(m_mapButtons.at(1006), &QAbstractButton::clicked, this, [this] {
    if (m_query.FirstPage()) ShowPage();
  });
  connect(m_mapButtons.at(1139), &QAbstractButton::clicked, this, [this] {
    if (m_query.PreviousPage(m_pPages->currentIndex())) ShowPage();
  });
  connect(m_mapButtons.at(1074), &QAbstractButton::clicked, this, [this] {
    if (m_query.NextPage(m_pPages->currentIndex())) ShowPage();
  });
  connect(m_mapButtons.at(1142), &QAbstractButton::clicked, this, [this] {
    if (m_query.LastPageButton()) ShowPage();
  });
  connect(m_pPages, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
    if (m_query.SelectPage(nIndex)) ShowPage();
  });
  connect(m_pType, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
    m_query.SetLogType(nIndex);
    ClearResult();
    SetHeaders();
  });
  SetPagingState();
}

// The row left to right, each caption as wide as the text it shows in the font it has (the
// language file's text, the platform's font), then its control; query and save after the row.
void CLogQueryDlg::LayOutQueryRow() {
  const int y0 = BandHeight() + 14;
  int nRowX = 10;
  auto Place = [&nRowX, y0](QWidget* pWidget, int nWidth, int nGap) {
    pWidget->setGeometry(nRowX, y0, nWidth, 24);
    nRowX += nWidth + nGap;
  };
  const auto CaptionWidth = [](const QLabel* pLabel) {
    return std::max(40, pLabel->fontMetrics().horizontalAdvance(pLabel->text()) + 2 * pLabel->margin() + 4);
  };
  Place(m_apCaptions[0], CaptionWidth(m_apCaptions[0]), 5);
  Place(m_pType, std::max(110, m_pType->sizeHint().width()), 15);
  Place(m_apCaptions[1], CaptionWidth(m_apCaptions[1]), 5);
  Place(m_pStart, std::max(155, m_pStart->sizeHint().width()), 15);
  Place(m_apCaptions[2], CaptionWidth(m_apCaptions[2]), 5);
  Place(m_pEnd, std::max(155, m_pEnd->sizeHint().width()), 15);
  WindowKit::CImageButton* pQuery = m_mapButtons.at(1136);
  WindowKit::CImageButton* pSave = m_mapButtons.at(1090);
  pQuery->move(std::max(static_cast<int>(670 * kScaleX), nRowX), pQuery->y());
  pSave->move(std::max(static_cast<int>(755 * kScaleX), pQuery->geometry().right() + 1 + static_cast<int>(13 * kScaleX)),
              pSave->y());
  // Longer texts than the dialog's width holds widen it, its list and close button with it.
  const int nWidth = std::max(width(), pSave->geometry().right() + 1 + 10);
  if (nWidth != width()) {
    resize(nWidth, height());
    m_pClose->move(width() - 28, m_pClose->y());
    m_pList->resize(width() - 20, m_pList->height());
  }
}

void CLogQueryDlg::changeEvent(QEvent* pEvent) {
  CTitleDlg::changeEvent(pEvent);
  // A font given later (a style, the platform's theme) measures the captions anew.
  if (pEvent->type() == QEvent::FontChange && m_pList != nullptr) LayOutQueryRow();
}

void CLogQueryDlg::SetHeaders() {
  const std::array<std::string, 5> astrHeaders = m_query.Headers();
  for (int c = 0; c < 5; ++c) {
    m_pList->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromStdString(astrHeaders[static_cast<std::size_t>(c)])));
  }
}

void CLogQueryDlg::ClearResult() {
  m_pList->setRowCount(0);
  const QSignalBlocker blocker(m_pPages);
  m_pPages->clear();
}

// The save button follows a result with rows; the page buttons and selector a result of pages.
// A disabled button shows its fourth picture and stays on it while the mouse passes over it; an
// enabled one is back on its first picture with the mouse effects.
void CLogQueryDlg::SetPagingState() {
  for (int32_t nId : kPagingButtons) {
    const bool bEnabled = nId == 1090 ? m_query.SaveEnabled() : m_query.PagingEnabled();
    WindowKit::CImageButton* pButton = m_mapButtons.at(nId);
    pButton->setEnabled(bEnabled);
    pButton->ShowImage(bEnabled ? 1 : 4);
    pButton->SetEffects(bEnabled);
  }
  m_pPages->setEnabled(m_query.PagingEnabled());
}

void CLogQueryDlg::OnQuery() {
  ClearResult();
  if (!m_query.Query(LocalOf(m_pStart->dateTime()), LocalOf(m_pEnd->dateTime()))) return;
  SetPagingState();
  if (m_query.RowCount() == 0) return;
  {
    const QSignalBlocker blocker(m_pPages);
    for (int32_t p = 0; p <= m_query.LastPage(); ++p) m_pPages->addItem(QString::number(p + 1));
  }
  ShowPage();
}

void CLogQueryDlg::ShowPage() {
  {
    const QSignalBlocker blocker(m_pPages);
    m_pPages->setCurrentIndex(m_query.CurrentPage());
  }
  m_pList->setRowCount(m_query.PageEnd() - m_query.PageBegin());
  for (int32_t i = m_query.PageBegin(); i < m_query.PageEnd(); ++i) {
    const std::array<std::string, 5> astrCells = m_query.Cells(i);
    for (int c = 0; c < 5; ++c) {
      auto* pItem = new QTableWidgetItem(QString::fromStdString(astrCells[static_cast<std::size_t>(c)]));
      pItem->setTextAlignment(Qt::AlignCenter);
      m_pList->setItem(i - m_query.PageBegin(), c, pItem);
    }
  }
}

void CLogQueryDlg::Message(const std::string& strText) {
  CPromptDlg dialog(TextQ(m_fnText, "IDS_PROMPT"), QString::fromStdString(strText), 4, m_textSource, this);
  m_stOptions.fnRunModal ? m_stOptions.fnRunModal(dialog) : dialog.exec();
}

// The done message only after the whole report is written; a failed create or write says so.
void CLogQueryDlg::OnSave() {
  const std::string strDefault = Orvane::LogHtmlDefaultName(m_query.Title(), m_clock.Now());
  std::string strPath;
  if (m_stOptions.fnSaveFileName) {
    strPath = m_stOptions.fnSaveFileName(strDefault);
  } else {
    QFileDialog dialog(this, {}, QString::fromStdString(strDefault),
                       QStringLiteral("HTML Files(*.htm *.html);;All Files(*.*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      strPath = dialog.selectedFiles().front().toStdString();
    }
  }
  if (strPath.empty()) return;
  // A name typed without an extension is the report's: it gets ".htm", as the default has.
  const std::size_t nName = strPath.find_last_of('/');
  if (strPath.find('.', nName == std::string::npos ? 0 : nName + 1) == std::string::npos) strPath += ".htm";
  if (!Orvane::WriteLogHtml(strPath, m_query)) {
    Message(m_fnText("IDS_LOG_EXPORT_FAILED"));
    return;
  }
  Message(m_query.DoneMessage());
}

}  // namespace OrvaneUi
