#pragma once

// A static text with a link after it, right-aligned (Arial 13 pixels unless set otherwise). The
// link is drawn in RGB(0, 167, 255) and in RGB(128, 0, 128) once it was clicked; the hand cursor
// shows over it. A click on the link either opens a target with the desktop's handler (mode 1:
// the target set, else the widget's window title; a beep when nothing opens) or hands the
// click to the owner (mode 2, queued as a posted message would be).

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>

namespace LumiraView {

class CPowerStatic : public QWidget {
 public:
  enum class eMode { eOpenTarget = 1, eNotifyOwner = 2 };
  static constexpr QRgb kLinkColour = 0xFF00A7FF;
  static constexpr QRgb kVisitedColour = 0xFF800080;

  explicit CPowerStatic(QWidget* pParent);

  void setTexts(const QString& strPlain, const QString& strLink);
  void setTarget(const QString& strTarget) { m_strTarget = strTarget; }
  QString target() const { return m_strTarget; }
  void setMode(eMode eMode) { m_eMode = eMode; }
  void setTextFont(const QFont& font);
  // Mode 2: what runs (later, on this widget's thread) after a click on the link.
  void setOwnerNotify(std::function<void()> notify) { m_notify = std::move(notify); }
  // Mode 1: how a target is opened (the desktop's handler unless set); false when it did not open.
  void setOpener(std::function<bool(const QString&)> opener) { m_opener = std::move(opener); }

  QString plainText() const { return m_strPlain; }
  QString linkText() const { return m_strLink; }
  QColor linkColour() const { return QColor::fromRgb(m_bVisited ? kVisitedColour : kLinkColour); }
  // Where the link is drawn, in widget coordinates.
  QRect linkRect() const;

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;

 private:
  QString m_strPlain, m_strLink, m_strTarget;
  QFont m_font;
  eMode m_eMode = eMode::eOpenTarget;
  bool m_bVisited = false;
  std::function<void()> m_notify;
  std::function<bool(const QString&)> m_opener;
};

}  // namespace LumiraView
