/*
 * Takes a snapshot of one playback window and shows it in a tip, from which a viewer can be
 * opened. The engine supplies the port and device address, the snapshot object stores the picture,
 * and the tip gets its path and channel.
 */
#include "CReplySnapshotUi.h"

#include <QWidget>

#include "CSnapDlg.h"
#include "CSnapTipsDlg.h"
#include "Kesto_MP4Play.h"

namespace OstrelUi {

// An empty fnSnap selects the MP4Play library's own function; passing another replaces the capture
// step.
CReplySnapshotUi::CReplySnapshotUi(QWidget* pOwner, const std::string& strDataRoot, COstrelTexts texts,
                                   Ostrel::CReplySnapshot::SnapFunction fnSnap)
    : m_pOwner(pOwner),
      m_texts(std::move(texts)),
      m_snapshot(strDataRoot, fnSnap ? std::move(fnSnap) : Ostrel::CReplySnapshot::SnapFunction(MP4Play_SnapBMP),
                 Orvane::CSystemClock::Instance()),
      m_viewer(m_snapshot.Index(), Orvane::CSystemClock::Instance()) {}

// The tip and its viewer hold the viewer model: they go first.
CReplySnapshotUi::~CReplySnapshotUi() { delete m_pTip; }

std::optional<Ostrel::ReplySnapshotTaken> CReplySnapshotUi::Take(const Ostrel::CPlaybackEngine& engine, int nWindow) {
  const auto target = Ostrel::SnapshotTargetOf(engine, nWindow);
  if (!target) return std::nullopt;
  auto taken = m_snapshot.Take(target->nPort, target->strDeviceMAC);
  if (!taken) return std::nullopt;
  // Made on the first successful snapshot and reused afterwards, so a failed one creates no
  // window.
  if (m_pTip == nullptr) {
    m_pTip = new OrvaneUi::CSnapTipsDlg(
        m_texts.Text("IDS_REPLY_SNAP"),
        [this](QWidget* pOwner) { return new OrvaneUi::CSnapDlg(m_texts.Text("IDS_PIC_INFO"), m_viewer, pOwner); },
        m_pOwner);
  }
  m_pTip->Show(taken->strPath, taken->strChannel);
  return taken;
}

}  // namespace OstrelUi
