#pragma once

// The privacy mask dialog: the channel's live picture under a 16 x 12 grid in a fixed 704 x 576
// frame, with up to four mask areas drawn and deleted by mouse.

#include <QDialog>

#include "CAreaWindows.h"

namespace NCL {
class Channel;
}

namespace NvrConfig {

class CMaskAreaDialog : public QDialog {
  Q_OBJECT

 public:
  CMaskAreaDialog(NCL::Channel* pChannel, MosaicStruct& stMosaic, QWidget* pParent = nullptr);
  // The areas into the caller's record (after OK).
  void StoreAreas();
  CMaskAreaWindow* Window() const { return m_pWindow; }

 private:
  CMaskAreaWindow* m_pWindow = nullptr;
  MosaicStruct& m_stMosaic;
};

// The name of the mosaic (privacy mask) area dialog elsewhere in the suite.
using CNewMosaicAreaDlg = CMaskAreaDialog;

}  // namespace NvrConfig
