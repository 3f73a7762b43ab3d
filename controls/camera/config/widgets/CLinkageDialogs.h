#pragma once

// The screen-display linkage dialog (template 453) and the record linkage dialog (394): thin
// windows over ScreenDisplayFlags and CRecordLinkageModel, for the pages that open them (the
// motion dialog of the image page among them).

#include <QDialog>

#include <cstdint>
#include <map>

#include "AlarmPagesModel.h"

class QCheckBox;

namespace CameraConfig {

class CScreenDisplayDlg : public QDialog {
  Q_OBJECT

 public:
  CScreenDisplayDlg(uint8_t byFlags, int32_t nDeviceType, QWidget* pParent = nullptr);
  // The flags rebuilt from the boxes of the device type (after OK).
  uint8_t Flags() const;
  QCheckBox* Box(int32_t nControl) const;

 private:
  int32_t m_nDeviceType;
  std::map<int32_t, QCheckBox*> m_mapBoxes;
};

class CRecordLinkageDlg : public QDialog {
  Q_OBJECT

 public:
  CRecordLinkageDlg(uint32_t dwChannels, int32_t nChannelCount, QWidget* pParent = nullptr);
  uint32_t Channels() const { return m_model.Channels(); }
  QCheckBox* m_pAll = nullptr;       // 762
  QCheckBox* m_apChannels[16] = {};  // 763 ..

 private:
  CRecordLinkageModel m_model;
};

}  // namespace CameraConfig
