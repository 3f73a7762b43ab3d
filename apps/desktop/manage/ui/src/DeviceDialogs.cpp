/*
 * Builds the dialogs that ask for a new device, NVR channels, an address, a name or network
 * settings, together with the label, edit, button and IPv4 controls they share. In the add and
 * network dialogs the rules live in a form or controller object: the dialog hands over what was
 * entered, and the object decides what comes of it. Input refused when adding a device or saving
 * the network settings is reported through a message callback, and the dialog stays open. The add
 * dialogs pass their results to callbacks, while the address and name dialogs keep the entered
 * text for the caller to read after a result of 1.
 */
#include "DeviceDialogs.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QPushButton>
#include <QShowEvent>

#include "CLanguageRes.h"
#include "ShellLanguage.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace OrvaneUi {

QString TextQ(const TextOfId& fnText, const std::string& strId) {
  // Without a text function the id itself is shown, so a control still gets a visible caption.
  return QString::fromStdString(fnText ? fnText(strId) : strId);
}

WindowKit::CImageButton* MakeSkinButton(QWidget* pParent, int32_t nId, const QString& strCaption, double dScale) {
  // The button comes back without a position; the caller has to set its geometry.
  auto* pButton = new WindowKit::CImageButton(pParent, nId);
  pButton->SetBitmaps(BmpPath("mouse_1.bmp"), BmpPath("mouse_2.bmp"), BmpPath("mouse_3.bmp"));
  pButton->SetChineseLanguage(Orvane::CLanguageRes::IsChineseLanguage());
  pButton->SetDpiScale(dScale);
  pButton->SetButtonText(strCaption);
  return pButton;
}

namespace {

QLabel* MakeLabel(QWidget* pParent, int32_t nId, const QString& strText, const QRect& rect) {
  auto* pLabel = new QLabel(strText, pParent);
  WindowKit::SetControlId(pLabel, nId);
  pLabel->setGeometry(rect);
  return pLabel;
}

QLineEdit* MakeEdit(QWidget* pParent, int32_t nId, const QString& strText, const QRect& rect) {
  auto* pEdit = new QLineEdit(strText, pParent);
  WindowKit::SetControlId(pEdit, nId);
  pEdit->setGeometry(rect);
  return pEdit;
}

// Places the two buttons at the Part's proportions of the client area: x in units of
// width / nUnitsX, y and size in units of height / nUnitsY.
void PlaceButtons(QWidget* pDialog, QWidget* pFirst, QWidget* pSecond, int nFirstX, int nSecondX, int nY,
                  double dUnitsX, double dUnitsY) {
  // In the add device dialog, 484 pixels wide with 322.5 units, sx is about 1.5008: the first
  // button's x of 103 becomes 154 and its width of 72 becomes 108. The casts cut fractions off,
  // and the dialog must already have its final size, as nothing here follows a later resize.
  const double sx = pDialog->width() / dUnitsX;
  const double sy = pDialog->height() / dUnitsY;
  pFirst->setGeometry(static_cast<int>(nFirstX * sx), static_cast<int>(nY * sy), static_cast<int>(72 * sx),
                      static_cast<int>(23 * sy));
  pSecond->setGeometry(static_cast<int>(nSecondX * sx), static_cast<int>(nY * sy), static_cast<int>(72 * sx),
                       static_cast<int>(23 * sy));
}

}  // namespace

// ---- IPv4 address control -------------------------------------------------------------------

CIpAddressEdit::CIpAddressEdit(QWidget* pParent) : QWidget(pParent) {
  auto* pLayout = new QHBoxLayout(this);
  pLayout->setContentsMargins(0, 0, 0, 0);
  pLayout->setSpacing(2);
  for (int n = 0; n < 4; ++n) {
    auto* pField = new QLineEdit(this);
    // The validator lets a field be empty while typing, so the readers below have to deal with
    // empty fields.
    pField->setValidator(new QIntValidator(0, 255, pField));
    pField->setMaxLength(3);
    pField->setAlignment(Qt::AlignCenter);
    m_apFields[static_cast<std::size_t>(n)] = pField;
    pLayout->addWidget(pField);
    if (n < 3) pLayout->addWidget(new QLabel(".", this));
  }
}

void CIpAddressEdit::SetAddress(const std::string& strAddress) {
  const QStringList listParts = QString::fromStdString(strAddress).split('.');
  for (int n = 0; n < 4; ++n) {
    const QString strPart = n < listParts.size() ? listParts[n] : QString();
    bool bNumber = false;
    const int nValue = strPart.toInt(&bNumber);
    Field(n)->setText(bNumber && nValue >= 0 && nValue <= 255 ? QString::number(nValue) : QString());
  }
}

std::string CIpAddressEdit::Address() const {
  std::string strAddress;
  for (int n = 0; n < 4; ++n) {
    if (n > 0) strAddress += '.';
    strAddress += std::to_string(Field(n)->text().toInt());
  }
  return strAddress;
}

bool CIpAddressEdit::IsBlank() const {
  // Blank means that all four fields are empty; a single typed 0 already makes it an address.
  for (const QLineEdit* pField : m_apFields) {
    if (!pField->text().isEmpty()) return false;
  }
  return true;
}

// ---- Add device -------------------------------------------------------------------------------

int32_t CAddDeviceDlg::BoxId(int n) {
  // The ids do not form one run, because 1047 and 1048 belong to labels of the same dialog. Boxes
  // 0 to 6 get 1040 to 1046, box 7 gets 1049, boxes 8 to 13 get 1050 to 1055, and the last two get
  // 1056 and 1057. Any n above 15 would also give 1057, so the ids stay unique for 16 boxes at
  // most.
  if (n < 7) return 1040 + n;
  if (n == 7) return 1049;
  if (n < 14) return 1050 + (n - 8);
  return n == 14 ? 1056 : 1057;
}

// The form and the edits start from the same user and password; from then on the edits hold the
// newer text until OnOk() copies it into the form.
CAddDeviceDlg::CAddDeviceDlg(const QString& strTitle, const std::string& strUser, const std::string& strPassword,
                             TextOfId fnText, AddDevice fnAdd, std::function<void(const std::string&)> fnMessage,
                             QWidget* pParent)
    : CTitleDlg(kTemplateId, strTitle, pParent),
      m_fnText(std::move(fnText)),
      m_fnAdd(std::move(fnAdd)),
      m_fnMessage(std::move(fnMessage)),
      m_form(strUser, strPassword) {
  resize(484, 395);
  const int y0 = BandHeight() + 12;
  // Labels 1019, 1020, 1047 and 1048 take their texts from the dialog's rows in the language
  // table (applied below, once every control exists).
  MakeLabel(this, 1047, {}, QRect(30, y0, 120, 24));
  m_pProtocol = new QComboBox(this);
  WindowKit::SetControlId(m_pProtocol, 1143);
  m_pProtocol->setGeometry(160, y0, 200, 24);
  // The position in this list is the index passed to m_form.SetProtocol(), so reordering the
  // entries changes which protocol a choice selects.
  for (const char* pszId : {"IDS_PROTOCOL_PRIVATE", "IDS_PROTOCOL_ONVIF", "IDS_PROTOCOL_VEXONET"}) {
    m_pProtocol->addItem(TextQ(m_fnText, pszId));
  }
  m_pAddressCaption = MakeLabel(this, 1012, {}, QRect(30, y0 + 36, 120, 24));
  m_pAddress = MakeEdit(this, 1023, {}, QRect(160, y0 + 36, 200, 24));
  m_pPortCaption = MakeLabel(this, 1016, {}, QRect(30, y0 + 72, 120, 24));
  m_pPort = MakeEdit(this, 1024, {}, QRect(160, y0 + 72, 200, 24));
  // Takes the same place as the port edit. ShowForm() shows one of the two, depending on IsP2P().
  m_pCount = new QComboBox(this);
  WindowKit::SetControlId(m_pCount, 1144);
  m_pCount->setGeometry(160, y0 + 72, 200, 24);
  // The items follow kCounts one to one, so the combo index can go straight to SetCountIndex().
  for (int32_t nCount : Orvane::CAddDeviceForm::kCounts) m_pCount->addItem(QString::number(nCount));
  MakeLabel(this, 1019, {}, QRect(30, y0 + 108, 120, 24));
  m_pUser = MakeEdit(this, 1025, QString::fromStdString(strUser), QRect(160, y0 + 108, 200, 24));
  MakeLabel(this, 1020, {}, QRect(30, y0 + 144, 120, 24));
  m_pPassword = MakeEdit(this, 1026, QString::fromStdString(strPassword), QRect(160, y0 + 144, 200, 24));
  m_pPassword->setEchoMode(QLineEdit::Password);
  m_pBoxCaption = MakeLabel(this, 1048, {}, QRect(30, y0 + 180, 120, 24));
  for (int n = 0; n < Orvane::CAddDeviceForm::kBoxes; ++n) {
    auto* pBox = new QCheckBox(QString::number(n + 1), this);
    WindowKit::SetControlId(pBox, BoxId(n));
    // Eight boxes to a row: box 9 falls in column 1 of row 1, at x = 30 + 54 = 84 and y = y0 + 208
    // + 26.
    pBox->setGeometry(30 + (n % 8) * 54, y0 + 208 + (n / 8) * 26, 50, 24);
    // Each tick reaches the form at once, which is why OnOk() does not read the boxes.
    connect(pBox, &QCheckBox::toggled, this, [this, n](bool bChecked) { m_form.SetBoxChecked(n, bChecked); });
    m_apBoxes[static_cast<std::size_t>(n)] = pBox;
  }
  auto* pOk = MakeSkinButton(this, 1021, TextQ(m_fnText, "IDS_OK"), Scale());
  auto* pQuit = MakeSkinButton(this, 1022, TextQ(m_fnText, "IDS_QUIT"), Scale());
  PlaceButtons(this, pOk, pQuit, 103, 200, 220, 322.5, 263.25);
  ApplyDialogLanguage(this, Orvane::CLanguageRes(ProgramFolder()), "IDD_ADD_DEVICE_DLG");
  connect(pOk, &QAbstractButton::clicked, this, [this] { OnOk(); });
  connect(pQuit, &QAbstractButton::clicked, this, [this] { done(0); });
  // Here the typed address and port are not copied into the form first, so ShowForm() replaces
  // them with the values the form holds for the new protocol.
  connect(m_pProtocol, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
    m_form.SetProtocol(nIndex);
    ShowForm();
  });
  connect(m_pCount, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
    // What was typed stays: the form shows its own address and port again.
    m_form.strAddress = m_pAddress->text().toStdString();
    m_form.strPort = m_pPort->text().toStdString();
    m_form.SetCountIndex(nIndex);
    ShowForm();
  });
  // Runs after the language table has been applied, so the address and port captions the form
  // chooses are the ones that remain.
  ShowForm();
}

// The controls from the form (after a change the form made itself).
void CAddDeviceDlg::ShowForm() {
  const bool bP2P = m_form.IsP2P();
  m_pAddressCaption->setText(TextQ(m_fnText, m_form.AddressCaptionId()));
  m_pPortCaption->setText(TextQ(m_fnText, m_form.PortCaptionId()));
  m_pAddress->setText(QString::fromStdString(m_form.strAddress));
  m_pPort->setText(QString::fromStdString(m_form.strPort));
  m_pPort->setVisible(!bP2P);
  m_pCount->setVisible(bP2P);
  m_pBoxCaption->setVisible(bP2P);
  for (int n = 0; n < Orvane::CAddDeviceForm::kBoxes; ++n) {
    QCheckBox* pBox = m_apBoxes[static_cast<std::size_t>(n)];
    // setChecked() emits toggled, whose handler writes to the form. Blocking it keeps the flow one
    // way, from form to controls, while they are being refreshed.
    const QSignalBlocker blocker(pBox);
    pBox->setVisible(bP2P);
    pBox->setEnabled(m_form.IsBoxEnabled(n));
    pBox->setChecked(m_form.IsBoxChecked(n));
  }
}

void CAddDeviceDlg::OnOk() {
  // The edits have no change handlers, so their text is collected here, before Ok() judges it.
  m_form.strAddress = m_pAddress->text().toStdString();
  m_form.strPort = m_pPort->text().toStdString();
  m_form.strUser = m_pUser->text().toStdString();
  m_form.strPassword = m_pPassword->text().toStdString();
  const Orvane::CAddDeviceForm::Outcome stOutcome = m_form.Ok();
  // A message id means the input was refused: no device is added and the dialog stays open for a
  // correction.
  if (!stOutcome.strMessageId.empty()) {
    if (m_fnMessage) m_fnMessage(stOutcome.strMessageId);
    return;
  }
  // One confirmation can yield several devices, each handed over in turn. m_fnAdd must be set,
  // since calling an empty std::function throws.
  for (const Orvane::CAddDeviceForm::Device& stDevice : stOutcome.vecDevices) m_fnAdd(stDevice);
  // The result is 0 as with the quit button, so a caller learns of added devices through m_fnAdd
  // and not from the result.
  done(0);
}

// ---- Add NVR channels -------------------------------------------------------------------------

CAddNVRChannelDlg::CAddNVRChannelDlg(const QString& strTitle, int32_t nChannelCount, TextOfId fnText,
                                     std::function<void(int32_t)> fnAddChannel, QWidget* pParent)
    : CTitleDlg(kTemplateId, strTitle, pParent), m_form(nChannelCount), m_fnAddChannel(std::move(fnAddChannel)) {
  resize(460, 230);
  const int y0 = BandHeight() + 16;
  for (int n = 0; n < Orvane::CAddNvrChannelsForm::kBoxes; ++n) {
    auto* pBox = new QCheckBox(QString::number(n + 1), this);
    WindowKit::SetControlId(pBox, 1040 + n);
    // Eight boxes to a row, so box 8 starts the second row at x = 30 and y = y0 + 30. Boxes the
    // form reports as not visible keep their place in the grid and leave a gap.
    pBox->setGeometry(30 + (n % 8) * 52, y0 + (n / 8) * 30, 48, 24);
    pBox->setVisible(m_form.IsBoxVisible(n));
    connect(pBox, &QCheckBox::toggled, this, [this, n](bool bChecked) { m_form.SetBoxChecked(n, bChecked); });
    m_apBoxes[static_cast<std::size_t>(n)] = pBox;
  }
  m_pSelectAll = new QCheckBox(TextQ(fnText, "IDS_SELECT_ALL"), this);
  WindowKit::SetControlId(m_pSelectAll, 1145);
  m_pSelectAll->setGeometry(30, y0 + 70, 200, 24);
  // Uses clicked and not toggled, so only an action of the user on this box changes the others.
  connect(m_pSelectAll, &QCheckBox::clicked, this, [this](bool bChecked) {
    m_form.SelectAll(bChecked);
    for (QCheckBox* pBox : m_apBoxes) {
      // The form has already taken the change as a whole in SelectAll(). The boxes merely mirror
      // it, and unblocked they would each write their state to the form again.
      const QSignalBlocker blocker(pBox);
      pBox->setChecked(bChecked);
    }
  });
  auto* pOk = MakeSkinButton(this, 1021, TextQ(fnText, "IDS_OK"), Scale());
  auto* pCancel = MakeSkinButton(this, 1039, TextQ(fnText, "IDS_CANCEL"), Scale());
  pOk->setGeometry(110, 180, 72, 23);
  pCancel->setGeometry(270, 180, 72, 23);
  connect(pOk, &QAbstractButton::clicked, this, [this] {
    // The list is taken once, before the first callback, and also decides the result: confirming
    // with no channel chosen gives 0, the same as cancel.
    const std::vector<int32_t> vecChannels = m_form.Channels();
    for (int32_t nChannel : vecChannels) m_fnAddChannel(nChannel);
    done(vecChannels.empty() ? 0 : 1);
  });
  connect(pCancel, &QAbstractButton::clicked, this, [this] { done(0); });
  ApplyDialogLanguage(this, Orvane::CLanguageRes(ProgramFolder()), "IDD_ADD_NVR_CHANNEL_DLG");
}

// ---- Modify address and name -----------------------------------------------------------------

CModifyDeviceIpDlg::CModifyDeviceIpDlg(const QString& strPrompt, const std::string& strAddress,
                                       const QString& strTitle, TextOfId fnText, QWidget* pParent)
    : CTitleDlg(kTemplateId, strTitle, pParent) {
  resize(412, 260);
  auto* pPrompt = MakeLabel(this, 1012, strPrompt, QRect(20, BandHeight() + 10, 372, 60));
  pPrompt->setWordWrap(true);
  m_pAddress = new CIpAddressEdit(this);
  WindowKit::SetControlId(m_pAddress, 1072);
  m_pAddress->setGeometry(90, BandHeight() + 90, 230, 26);
  m_pAddress->SetAddress(strAddress);
  auto* pConfirm = MakeSkinButton(this, 1070, TextQ(fnText, "IDS_MODIFY_DEVICE_IP"), Scale());
  auto* pQuit = MakeSkinButton(this, 1071, TextQ(fnText, "IDS_QUIT"), Scale());
  PlaceButtons(this, pConfirm, pQuit, 40, 185, 150, 309, 195);
  connect(pConfirm, &QAbstractButton::clicked, this, [this] {
    // Stored only on confirm and before the dialog ends, so that the text is ready when the caller
    // sees the result 1.
    m_strEntered = m_pAddress->Address();
    done(1);
  });
  connect(pQuit, &QAbstractButton::clicked, this, [this] { done(0); });
}

CModifyDeviceNameDlg::CModifyDeviceNameDlg(const std::string& strName, const QString& strTitle, TextOfId fnText,
                                           QWidget* pParent)
    : CTitleDlg(kTemplateId, strTitle, pParent) {
  resize(412, 204);
  m_pName = MakeEdit(this, 1069, QString::fromStdString(strName), QRect(40, BandHeight() + 40, 332, 26));
  auto* pConfirm = MakeSkinButton(this, 1070, TextQ(fnText, "IDS_MODIFY_DEVICE_NAME"), Scale());
  auto* pQuit = MakeSkinButton(this, 1071, TextQ(fnText, "IDS_QUIT"), Scale());
  PlaceButtons(this, pConfirm, pQuit, 40, 190, 110, 309, 152.75);
  connect(pConfirm, &QAbstractButton::clicked, this, [this] {
    m_strEntered = m_pName->text().toStdString();
    done(1);
  });
  // Enter in the name field renames, as the button does.
  connect(m_pName, &QLineEdit::returnPressed, pConfirm, &QAbstractButton::click);
  connect(pQuit, &QAbstractButton::clicked, this, [this] { done(0); });
}

void CModifyDeviceNameDlg::showEvent(QShowEvent* pEvent) {
  CTitleDlg::showEvent(pEvent);
  // With the whole name selected, the first key typed replaces it. Done on show, so it applies
  // each time the dialog appears.
  m_pName->setFocus();
  m_pName->selectAll();
}

// ---- Network settings -------------------------------------------------------------------------

CConfigDlg::CConfigDlg(Orvane::CNetworkSettingsController& settings, TextOfId fnText,
                       std::function<void(const std::string&)> fnMessage, QWidget* pParent)
    : QDialog(pParent), m_settings(settings), m_fnMessage(std::move(fnMessage)) {
  setWindowTitle(TextQ(fnText, "IDS_CONFIG_DEVICE"));
  resize(360, 290);
  const std::pair<int32_t, const char*> aLabels[] = {
      {1016, "IDS_DEVICE_TYPE"}, {1019, "IDS_DEVICE_MAC"}, {1020, "IDS_DEVICE_IP"},
      {1047, "IDS_DEVICE_MASK"}, {1048, "IDS_DEVICE_GATEWAY"}, {1049, "IDS_COMMAND_PORT"}};
  // The label rows start at 20 and step by 36, and the fixed y values of the controls below must
  // match: the sixth row is at 20 + 5 * 36 = 200, where the port edit stands.
  int y = 20;
  for (const auto& [nId, pszText] : aLabels) {
    MakeLabel(this, nId, TextQ(fnText, pszText), QRect(20, y, 110, 24));
    y += 36;
  }
  auto* pType = MakeEdit(this, 1077, QString::fromStdString(settings.BoardType()), QRect(140, 20, 200, 24));
  // Type and MAC are for display; OnSave() does not read them.
  pType->setReadOnly(true);
  auto* pMac = MakeEdit(this, 1078, QString::fromStdString(settings.MacText()), QRect(140, 56, 200, 24));
  pMac->setReadOnly(true);
  auto MakeAddress = [this](int32_t nId, const std::string& strText, int nY) {
    auto* pControl = new CIpAddressEdit(this);
    WindowKit::SetControlId(pControl, nId);
    pControl->setGeometry(140, nY, 200, 24);
    pControl->SetAddress(strText);
    return pControl;
  };
  m_pAddress = MakeAddress(1129, settings.Address(), 92);
  m_pMask = MakeAddress(1073, settings.Mask(), 128);
  m_pGateway = MakeAddress(1074, settings.Gateway(), 164);
  m_pPort = MakeEdit(this, 1024, QString::fromStdString(settings.Port()), QRect(140, 200, 200, 24));
  auto* pSave = new QPushButton(TextQ(fnText, "IDS_SAVE"), this);
  WindowKit::SetControlId(pSave, 1090);
  pSave->setGeometry(140, 246, 90, 28);
  connect(pSave, &QPushButton::clicked, this, [this] { OnSave(); });
  ApplyDialogLanguage(this, Orvane::CLanguageRes(ProgramFolder()), "IDD_CONFIG_DIALOG");
}

CIpAddressEdit* CConfigDlg::AddressControl(int32_t nId) const {
  // Maps the ids given in the constructor to their controls; any other id gives a null pointer,
  // which the caller must expect.
  return nId == 1129 ? m_pAddress : nId == 1073 ? m_pMask : nId == 1074 ? m_pGateway : nullptr;
}

void CConfigDlg::OnSave() {
  auto TextOf = [](const CIpAddressEdit* pControl) { return pControl->IsBlank() ? std::string() : pControl->Address(); };
  const Orvane::CNetworkSettingsController::eSave eResult =
      m_settings.Save(TextOf(m_pAddress), TextOf(m_pMask), TextOf(m_pGateway), m_pPort->text().toStdString());
  // Every outcome except eSaved keeps the dialog open with the entries intact, so the user can
  // correct them and save again.
  if (eResult != Orvane::CNetworkSettingsController::eSave::eSaved) {
    if (m_fnMessage) m_fnMessage(Orvane::CNetworkSettingsController::MessageOf(eResult));
    return;
  }
  done(1);
}

}  // namespace OrvaneUi
