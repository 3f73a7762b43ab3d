#include "CMyCalendarWidget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "ControlUtilities.h"

namespace NvrCommon {

namespace {

QColor FromColorRef(uint32_t dwColor) {
  return QColor(dwColor & 0xFF, (dwColor >> 8) & 0xFF, (dwColor >> 16) & 0xFF);
}

QRect ToQRect(const CCalendarModel::SRect& rect) {
  return QRect(QPoint(rect.iLeft, rect.iTop), QPoint(rect.iRight - 1, rect.iBottom - 1));
}

QPixmap& TodayMarkerPicture() {
  static QPixmap s_marker;  // UI thread
  return s_marker;
}

// The today marker: the edition's picture when it gave one, else a 15 x 15 red ring.
void DrawTodayMarker(QPainter& painter, int32_t x, int32_t y) {
  if (!TodayMarkerPicture().isNull()) {
    painter.drawPixmap(x, y, TodayMarkerPicture());
    return;
  }
  painter.save();
  painter.setPen(QPen(QColor(220, 0, 0), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRect(x + 2, y + 2, 11, 11));
  painter.restore();
}

}  // namespace

void CMyCalendarWidget::SetTodayMarker(const QPixmap& marker) { TodayMarkerPicture() = marker; }

CMyCalendarWidget::CMyCalendarWidget(QWidget* pOwner, int32_t x, int32_t y,
                                     CCalendarModel::TodayFunction today)
    : QWidget(pOwner), m_pModel(std::make_unique<CCalendarModel>(std::move(today))) {
  for (int32_t i = 0; i < 12; ++i) {
    m_astrMonths[i] = QString::fromStdString(LoadResString(7010 + i));
  }
  for (int32_t i = 0; i < 7; ++i) {
    m_astrWeekdays[i] = QString::fromStdString(LoadResString(7022 + i));
  }
  m_strToday = QString::fromStdString(LoadResString(7029));
  setGeometry(x, y + 18, 200, CCalendarModel::kClosedHeight);

  m_pDateLine = new QLabel(this);
  m_pDateLine->setGeometry(0, 0, 201, 20);
  m_pDateLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  QFont dateFont = font();
  dateFont.setPointSize(11);
  m_pDateLine->setFont(dateFont);
  m_pToggle = new QPushButton(QString::fromStdString(LoadResString(7030)), this);
  m_pToggle->setGeometry(130, 0, 71, 20);
  m_pToggle->hide();
  connect(m_pToggle, &QPushButton::clicked, this, [this] {
    m_pModel->Toggle();
    AfterInput();
  });

  struct SButton {
    const char* pszText;
    int32_t x;
    void (CCalendarModel::*pStep)();
  };
  const SButton aButtons[] = {{"<", 5, &CCalendarModel::MonthBack},
                              {">", 88, &CCalendarModel::MonthForward},
                              {"<", width() - 75, &CCalendarModel::YearBack},
                              {">", width() - 20, &CCalendarModel::YearForward}};
  for (const SButton& button : aButtons) {
    auto* pButton = new QPushButton(QString::fromLatin1(button.pszText), this);
    pButton->setGeometry(button.x, 24, 15, 15);
    pButton->setFlat(true);
    connect(pButton, &QPushButton::clicked, this, [this, pStep = button.pStep] {
      (m_pModel.get()->*pStep)();
      AfterInput();
    });
  }
  // The model tells of a picked day or the toggle; the window follows the opened state here.
  m_pModel->SetNotify([this](int32_t iCode) { emit Notification(iCode); });
  Refresh();
}

CMyCalendarWidget::~CMyCalendarWidget() = default;

void CMyCalendarWidget::GetDate(int32_t& iDay, int32_t& iMonth, int32_t& iYear) const {
  const SCalendarDate date = m_pModel->GetDate();
  iDay = date.iDay;
  iMonth = date.iMonth;
  iYear = date.iYear;
}

void CMyCalendarWidget::SetEnable(bool bOpen) {
  m_pModel->SetEnable(bOpen);
  AfterInput();
}

void CMyCalendarWidget::SetBkColor(const QColor& color) {
  m_background = color;
  update();
}

void CMyCalendarWidget::SetCalendarSystem(int32_t iSystem) {
  m_pModel->SetCalendarSystem(iSystem);
  Refresh();
}

void CMyCalendarWidget::SetDayMarks(const uint8_t* pFlags, const uint32_t* pColors) {
  m_pModel->SetDayMarks(pFlags, pColors);
  update();
}

void CMyCalendarWidget::SetEventSink(IFCalendarEvent* pReceiver) {
  m_pModel->SetEventSink(pReceiver, this);
}

QString CMyCalendarWidget::DateLine() const { return m_pDateLine->text(); }

void CMyCalendarWidget::AfterInput() {
  if (!m_pModel->IsActive()) return;
  // The window keeps its place and width; only its height follows the opened state.
  resize(width(), m_pModel->IsOpened() ? CCalendarModel::kOpenedHeight
                                       : CCalendarModel::kClosedHeight);
  show();
  Refresh();
}

void CMyCalendarWidget::Refresh() {
  m_pDateLine->setText(QString::fromStdString(m_pModel->DateLineText()));
  update();
}

void CMyCalendarWidget::mousePressEvent(QMouseEvent* pEvent) {
  if (pEvent->button() != Qt::LeftButton) return;
  const QPoint point = pEvent->position().toPoint();
  m_pModel->Click(point.x(), point.y(), width(), height());
  Refresh();
}

void CMyCalendarWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), m_background);
  if (!m_pModel->IsActive() || !m_pModel->IsOpened()) return;
  const int32_t iRight = width() - 1;
  const int32_t iBottom = height() - 1;
  const QColor text(50, 50, 50);

  painter.setPen(QColor(120, 160, 160));
  painter.drawRect(QRect(QPoint(0, 24), QPoint(iRight, iBottom)));
  const QRect title(QPoint(0, 20), QPoint(iRight, 44));
  painter.fillRect(title, QColor(236, 236, 236));
  painter.setPen(QColor(255, 255, 255));
  painter.drawLine(title.topLeft(), title.topRight());
  painter.drawLine(title.topLeft(), title.bottomLeft());
  painter.setPen(QColor(160, 160, 160));
  painter.drawLine(title.bottomLeft(), title.bottomRight());
  painter.drawLine(title.topRight(), title.bottomRight());
  const QRect inner = title.adjusted(1, 1, -1, -1);

  const SCalendarDate date = m_pModel->GetDate();
  painter.setPen(text);
  const QFontMetrics metrics(painter.font());
  const QString strMonth = m_astrMonths[date.iMonth - 1];
  painter.drawText(54 - metrics.horizontalAdvance(strMonth) / 2, 24 + metrics.ascent(), strMonth);
  const QString strYear = QString::number(date.iYear);
  painter.drawText(inner.right() - 23 - metrics.horizontalAdvance(strYear), 24 + metrics.ascent(),
                   strYear);
  for (int32_t k = 0; k < 7; ++k) {
    const int32_t x = inner.left() + 20 + 26 * k;
    painter.setPen(k == 0 ? QColor(200, 0, 0) : text);
    painter.drawText(x - metrics.horizontalAdvance(m_astrWeekdays[k]) / 2, 48 + metrics.ascent(),
                     m_astrWeekdays[k]);
  }
  painter.setPen(text);
  painter.drawLine(inner.left() + 5, 62, inner.right() - 5, 62);
  painter.drawLine(5, height() - 20, width() - 5, height() - 20);

  const SCalendarDate today = m_pModel->Today();
  painter.drawText(22, height() - 18 + metrics.ascent(),
                   QStringLiteral("%1 %2.%3.%4")
                       .arg(m_strToday)
                       .arg(today.iDay)
                       .arg(today.iMonth)
                       .arg(today.iYear));
  DrawTodayMarker(painter, 5, height() - 18);

  QFont dayFont = painter.font();
  dayFont.setPointSize(8);
  painter.setFont(dayFont);
  const QFontMetrics dayMetrics(dayFont);
  const auto& cells = m_pModel->Cells();
  for (int32_t k = 0; k < 42; ++k) {
    const CCalendarModel::SCell& cell = cells[k];
    const QRect box = ToQRect(CCalendarModel::CellRect(k));
    const bool bSelected = cell.iState == CCalendarModel::eSelected;
    painter.setPen(bSelected ? QColor(90, 90, 90) : QColor(200, 200, 200));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (cell.bMarked) painter.fillRect(QRect(box.left() + 1, box.top() + 1, 25, 19),
                                       FromColorRef(cell.dwMarkColor));
    if (cell.iState == CCalendarModel::eOutside) continue;
    QColor color = bSelected ? QColor(0, 0, 255) : text;
    if (k % 7 == 0) color = bSelected ? QColor(200, 120, 120) : QColor(200, 0, 0);
    painter.setPen(color);
    const QString strDay = QString::number(cell.iDay);
    painter.drawText((box.left() + box.right() + 1) / 2 - dayMetrics.horizontalAdvance(strDay) / 2,
                     box.top() + 3 + dayMetrics.ascent(), strDay);
    if (cell.bToday) DrawTodayMarker(painter, box.left() + 5, box.top() + 4);
  }
}

void CMyCalendarWidget::SetTexts(const QString (&astrMonths)[12], const QString (&astrWeekdays)[7],
                                 const QString& strToday, const QString& strCaption) {
  for (int32_t i = 0; i < 12; ++i) m_astrMonths[i] = astrMonths[i];
  for (int32_t i = 0; i < 7; ++i) m_astrWeekdays[i] = astrWeekdays[i];
  m_strToday = strToday;
  m_pToggle->setText(strCaption);
  update();
}

QString CMyCalendarWidget::CaptionText() const { return m_pToggle->text(); }

}  // namespace NvrCommon
