#pragma once

// The control bar's snapshot command on the widget side: the selected pane's port and entry, the
// picture through CReplySnapshot, then the snapshot tip at the bottom right (made once, reused)
// with the viewer behind its picture, both the desktop program's snapshot widgets over the
// player's own index.

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "COstrelTexts.h"
#include "CReplySnapshot.h"
#include "CSnapViewerModel.h"

class QWidget;

namespace OrvaneUi {
class CSnapTipsDlg;
}

namespace OstrelUi {

class CReplySnapshotUi {
 public:
  // strDataRoot: the folder holding config/ (snapshot root, index); texts: the language table for
  // the tip's and the viewer's titles. fnSnap: the player's MP4Play_SnapBMP unless a test gives
  // another.
  CReplySnapshotUi(QWidget* pOwner, const std::string& strDataRoot, COstrelTexts texts,
                   Ostrel::CReplySnapshot::SnapFunction fnSnap = {});
  ~CReplySnapshotUi();

  // Nothing (no file, no row, no tip) when the window shows no open entry or the player refuses.
  std::optional<Ostrel::ReplySnapshotTaken> Take(const Ostrel::CPlaybackEngine& engine, int nWindow);

  OrvaneUi::CSnapTipsDlg* Tip() const { return m_pTip; }
  Ostrel::CReplySnapshot& Snapshot() { return m_snapshot; }

 private:
  QWidget* m_pOwner;
  COstrelTexts m_texts;
  Ostrel::CReplySnapshot m_snapshot;
  Orvane::CSnapViewerModel m_viewer;
  OrvaneUi::CSnapTipsDlg* m_pTip = nullptr;
};

}  // namespace OstrelUi
