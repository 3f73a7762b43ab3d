#pragma once

// The snapshot notice along the bottom of a pane: a dark bar whose right half holds the plain text
// and the link that opens the snapshot folder (Arial 12 pixels; the link tells the bar's owner,
// which opens the folder).

#include <QWidget>

#include <cstdint>

#include "CPowerStatic.h"

namespace LumiraView {

class CVideoBar : public QWidget {
 public:
  static constexpr int32_t kLinkId = 15002;
  static constexpr QRgb kBackground = 0xFF212528;

  explicit CVideoBar(QWidget* pParent);

  CPowerStatic* link() { return m_pLink; }

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  CPowerStatic* m_pLink;
};

}  // namespace LumiraView
