#pragma once

// The device manager's small modal dialogs over their forms: add device (template 135), add NVR
// channels (177), modify address (147, with an IPv4 address control) and modify name (146).
// Each is a title dialog with the shell's skinned buttons; texts come by resource name.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <array>
#include <functional>
#include <string>

#include "CDeviceInputForms.h"
#include "CNetworkSettingsController.h"
#include "CImageButton.h"
#include "CTitleDlg.h"
#include "ManageServices.h"
#include "ShellInterfaces.h"

namespace OrvaneUi {

using TextOfId = std::function<std::string(const std::string& strId)>;
// The shell's text source over a text function.
class CServicesTextsOf : public ITextSource {
 public:
  explicit CServicesTextsOf(TextOfId fnText) : m_fnText(std::move(fnText)) {}
  std::string Text(const std::string& strId) const override { return m_fnText ? m_fnText(strId) : strId; }

 private:
  TextOfId m_fnText;
};

// The shell's text source over the services' language texts (module "Orvane").
class CServicesTexts : public ITextSource {
 public:
  explicit CServicesTexts(const Orvane::ManageServices& services) : m_services(services) {}
  std::string Text(const std::string& strId) const override { return m_services.TextOf(strId); }

 private:
  const Orvane::ManageServices& m_services;
};
QString TextQ(const TextOfId& fnText, const std::string& strId);
// A skinned button (config/bmp/mouse_1..3.bmp) with its caption.
WindowKit::CImageButton* MakeSkinButton(QWidget* pParent, int32_t nId, const QString& strCaption, double dScale);

// Four decimal fields of 0 to 255; the address is the fields joined by "." (an empty field
// counts as 0).
class CIpAddressEdit : public QWidget {
 public:
  explicit CIpAddressEdit(QWidget* pParent = nullptr);
  void SetAddress(const std::string& strAddress);
  std::string Address() const;
  // Every field is empty.
  bool IsBlank() const;
  QLineEdit* Field(int n) const { return m_apFields[static_cast<std::size_t>(n)]; }

 private:
  std::array<QLineEdit*, 4> m_apFields{};
};

class CAddDeviceDlg : public CTitleDlg {
 public:
  static constexpr int32_t kTemplateId = 135;
  using AddDevice = std::function<void(const Orvane::CAddDeviceForm::Device&)>;
  // fnMessage shows a message box of a resource name.
  CAddDeviceDlg(const QString& strTitle, const std::string& strUser, const std::string& strPassword,
                TextOfId fnText, AddDevice fnAdd, std::function<void(const std::string&)> fnMessage,
                QWidget* pParent = nullptr);

  // The box control id of channel n (0 to 15).
  static int32_t BoxId(int n);
  Orvane::CAddDeviceForm& Form() { return m_form; }
  void OnOk();

 private:
  void ShowForm();

  TextOfId m_fnText;
  AddDevice m_fnAdd;
  std::function<void(const std::string&)> m_fnMessage;
  Orvane::CAddDeviceForm m_form;
  QLabel* m_pAddressCaption;
  QLabel* m_pPortCaption;
  QLabel* m_pBoxCaption;
  QLineEdit* m_pAddress;
  QLineEdit* m_pPort;
  QLineEdit* m_pUser;
  QLineEdit* m_pPassword;
  QComboBox* m_pProtocol;
  QComboBox* m_pCount;
  std::array<QCheckBox*, Orvane::CAddDeviceForm::kBoxes> m_apBoxes{};
};

class CAddNVRChannelDlg : public CTitleDlg {
 public:
  static constexpr int32_t kTemplateId = 177;
  CAddNVRChannelDlg(const QString& strTitle, int32_t nChannelCount, TextOfId fnText,
                    std::function<void(int32_t)> fnAddChannel, QWidget* pParent = nullptr);
  QCheckBox* Box(int n) const { return m_apBoxes[static_cast<std::size_t>(n)]; }
  QCheckBox* SelectAll() const { return m_pSelectAll; }

 private:
  Orvane::CAddNvrChannelsForm m_form;
  std::function<void(int32_t)> m_fnAddChannel;
  std::array<QCheckBox*, Orvane::CAddNvrChannelsForm::kBoxes> m_apBoxes{};
  QCheckBox* m_pSelectAll;
};

class CModifyDeviceIpDlg : public CTitleDlg {
 public:
  static constexpr int32_t kTemplateId = 147;
  CModifyDeviceIpDlg(const QString& strPrompt, const std::string& strAddress, const QString& strTitle,
                     TextOfId fnText, QWidget* pParent = nullptr);
  // The entered address (after result 1; empty otherwise).
  const std::string& GetAddress() const { return m_strEntered; }
  CIpAddressEdit* AddressControl() const { return m_pAddress; }

 private:
  CIpAddressEdit* m_pAddress;
  std::string m_strEntered;
};

class CModifyDeviceNameDlg : public CTitleDlg {
 public:
  static constexpr int32_t kTemplateId = 146;
  CModifyDeviceNameDlg(const std::string& strName, const QString& strTitle, TextOfId fnText,
                       QWidget* pParent = nullptr);
  const std::string& GetName() const { return m_strEntered; }
  QLineEdit* NameEdit() const { return m_pName; }

 protected:
  void showEvent(QShowEvent* pEvent) override;

 private:
  QLineEdit* m_pName;
  std::string m_strEntered;
};

// The network settings of a found device (template 175, a plain dialog with a caption): board
// type and MAC read-only, address, mask, gateway and command port; save checks them through
// the controller, which logs each change and marks the record.
class CConfigDlg : public QDialog {
 public:
  static constexpr int32_t kTemplateId = 175;
  CConfigDlg(Orvane::CNetworkSettingsController& settings, TextOfId fnText,
             std::function<void(const std::string&)> fnMessage, QWidget* pParent = nullptr);
  CIpAddressEdit* AddressControl(int32_t nId) const;
  QLineEdit* PortEdit() const { return m_pPort; }
  void OnSave();

 private:
  Orvane::CNetworkSettingsController& m_settings;
  std::function<void(const std::string&)> m_fnMessage;
  CIpAddressEdit* m_pAddress;
  CIpAddressEdit* m_pMask;
  CIpAddressEdit* m_pGateway;
  QLineEdit* m_pPort;
};

}  // namespace OrvaneUi
