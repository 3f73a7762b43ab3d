/*
 * Draws the four-frame pictures of the pane buttons and shows them as push buttons shaped by the
 * picture's alpha. currentFrame picks a frame from the pressed, enabled, blinking and hover state,
 * and paintEvent copies that frame out of the strip. The blink has no timer of its own: it
 * advances only when setIndicator is called, so the caller has to repeat the call at each tick.
 */
#include "CButtonEx.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace LumiraView {

namespace {

constexpr int32_t kFrameWidth = 30;
constexpr int32_t kFrameHeight = 27;
// Ticks of the 50 ms record timer per half of a blink.
constexpr int32_t kBlinkTicks = 10;

// Places the glyph around the frame's centre and varies only its colours with iFrame. An id other
// than 204 gets the record dot, so PaneButtonPicture turns away unknown ids first.
void DrawGlyph(QPainter& painter, int32_t iResourceId, const QRectF& frame, int32_t iFrame) {
  const QPointF centre = frame.center();
  const QColor ink = iFrame == 3 ? QColor(110, 110, 110) : QColor(235, 240, 245);
  if (iResourceId == 204) {
    // A camera body with its lens.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(QRectF(centre.x() - 8, centre.y() - 5, 16, 11), 2, 2);
    painter.drawRect(QRectF(centre.x() - 3, centre.y() - 8, 6, 3));
    painter.setBrush(iFrame == 2 ? QColor(26, 144, 212) : QColor(40, 46, 52));
    painter.drawEllipse(centre + QPointF(0, 0.5), 3.5, 3.5);
  } else {
    // A record dot in a ring.
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 7.5, 7.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(iFrame == 3 ? QColor(110, 60, 60) : QColor(230, 40, 40));
    painter.drawEllipse(centre, 4.5, 4.5);
  }
}

}  // namespace

QImage PaneButtonPicture(int32_t iResourceId) {
  if (iResourceId != 204 && iResourceId != 205) return {};
  QImage picture(4 * kFrameWidth, kFrameHeight, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // Normal, hover, pressed, disabled.
  const QColor aBackgrounds[4] = {QColor(20, 24, 28, 170), QColor(48, 58, 65, 220), QColor(26, 144, 212, 230),
                                  QColor(60, 60, 60, 120)};
  for (int32_t iFrame = 0; iFrame < 4; ++iFrame) {
    // The half pixel offset and the size less 1 keep each background inside its own frame: frame 1
    // runs from x 30.5 to 59.5.
    QRectF frame(iFrame * kFrameWidth + 0.5, 0.5, kFrameWidth - 1, kFrameHeight - 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(aBackgrounds[iFrame]);
    painter.drawRoundedRect(frame, 6, 6);
    DrawGlyph(painter, iResourceId, frame, iFrame);
  }
  return picture;
}

CButtonEx::CButtonEx(const QImage& picture, QWidget* pParent)
    : QAbstractButton(pParent), m_picture(picture.convertToFormat(QImage::Format_ARGB32)) {
  // An empty picture gives 0 here; the button then gets no mask, paints nothing and accepts no
  // click.
  m_iFrameWidth = m_picture.width() / 4;
  setMouseTracking(true);
  setCursor(Qt::ArrowCursor);
  if (m_iFrameWidth > 0) {
    resize(m_iFrameWidth, m_picture.height());
    // The window keeps the pixels of the first frame whose alpha is not 0.
    QImage first = m_picture.copy(0, 0, m_iFrameWidth, m_picture.height());
    setMask(QBitmap::fromImage(first.createAlphaMask()));
  }
}

bool CButtonEx::opaqueAt(const QPoint& point) const {
  if (m_iFrameWidth <= 0 || point.x() < 0 || point.y() < 0 || point.x() >= m_iFrameWidth ||
      point.y() >= m_picture.height())
    return false;
  // Reads the first frame whichever one is drawn, so the area that reacts to the mouse does not
  // change with the state.
  return qAlpha(m_picture.pixel(point)) != 0;
}

bool CButtonEx::hitButton(const QPoint& point) const { return opaqueAt(point); }

// The first match wins, so a disabled button neither blinks nor shows hover. While the indicator
// is on, ticks 0 to 9 give frame 2, ticks 10 to 19 fall through to hover or normal, and tick 20
// starts over.
int32_t CButtonEx::currentFrame() const {
  if (isDown()) return 2;
  if (!isEnabled()) return 3;
  if (m_iIndicator != 0 && (m_iIndicatorTicks / kBlinkTicks) % 2 == 0) return 2;
  if (m_bHover) return 1;
  return 0;
}

void CButtonEx::setIndicator(int32_t iIndicator) {
  // Counts only when the indicator was on before and still is. Switching it on or off resets the
  // count to 0, so a blink starts with the pressed frame.
  m_iIndicatorTicks = iIndicator != 0 && m_iIndicator != 0 ? m_iIndicatorTicks + 1 : 0;
  m_iIndicator = iIndicator;
  update();
}

void CButtonEx::paintEvent(QPaintEvent*) {
  if (m_iFrameWidth <= 0) return;
  QPainter painter(this);
  painter.drawImage(rect(), m_picture, QRect(currentFrame() * m_iFrameWidth, 0, m_iFrameWidth, m_picture.height()));
  if (text().isEmpty()) return;
  QFont font("Arial");
  font.setPixelSize(13);
  painter.setFont(font);
  painter.setPen(QColor(153, 168, 188));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void CButtonEx::mouseMoveEvent(QMouseEvent* pEvent) {
  // Transparent pixels do not count as over the button.
  bool bHover = opaqueAt(pEvent->position().toPoint());
  if (bHover != m_bHover) {
    m_bHover = bHover;
    update();
  }
  QAbstractButton::mouseMoveEvent(pEvent);
}

void CButtonEx::leaveEvent(QEvent* pEvent) {
  m_bHover = false;
  update();
  QAbstractButton::leaveEvent(pEvent);
}

}  // namespace LumiraView
