#pragma once

// The OSD dialog: where the channel name and the clock stand in the 704 x 576 picture. It edits a
// copy of the channel's OSD record; the caller copies it back after OK.

#include <QDialog>

#include "ClientConfigTypes.h"

class QLineEdit;

namespace NvrConfig {

class COsdDialog : public QDialog {
  Q_OBJECT

 public:
  explicit COsdDialog(const OSDCfgStruct& stRecord, QWidget* pParent = nullptr);
  const OSDCfgStruct& Record() const { return m_stRecord; }

  QLineEdit* m_pNameX = nullptr;
  QLineEdit* m_pNameY = nullptr;
  QLineEdit* m_pTimeX = nullptr;
  QLineEdit* m_pTimeY = nullptr;

  void accept() override;

 private:
  OSDCfgStruct m_stRecord;
};

// The name of the OSD dialog elsewhere in the suite.
using CCamerOSDSetLog = COsdDialog;

// Opens the OSD dialog on a record and copies the dialog's back into it after OK; true after OK.
// The camera image page's OSD button runs it on its channel's record.
bool EditOsdRecord(QWidget* pOwner, OSDCfgStruct& stRecord);
// The same on channel's record of copy A of the picture block.
bool EditOsdPositions(int32_t nChannel, QWidget* pOwner);

}  // namespace NvrConfig
