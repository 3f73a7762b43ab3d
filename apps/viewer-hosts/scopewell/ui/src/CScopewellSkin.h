#pragma once

// Scopewell's two skinned widgets: a panel that stretches a bitmap over itself (the main window,
// the pages and the button bar) and CButtonST, a push button drawn from the three state bitmaps
// mouse_1.bmp (normal), mouse_2.bmp (pressed) and mouse_3.bmp (hover) with a black caption. The
// pictures lie in config/bmp of the program folder; a missing one leaves the widget plain.

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

#include <string>

namespace Scopewell {

// The picture of that name in <program folder>/config/bmp (null when missing).
QPixmap SkinPicture(const char* pszName);

class CBitmapPanel : public QWidget {
 public:
  explicit CBitmapPanel(QWidget* pParent = nullptr, const char* pszPicture = "statebar.bmp");

 protected:
  void paintEvent(QPaintEvent* pEvent) override;

 private:
  QPixmap m_background;
};

class CButtonST : public QAbstractButton {
 public:
  CButtonST(const QString& strCaption, QWidget* pParent);

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void enterEvent(QEnterEvent* pEvent) override;
  void leaveEvent(QEvent* pEvent) override;

 private:
  QPixmap m_normal, m_pressed, m_hover;
  bool m_bHover = false;
};

}  // namespace Scopewell
