#include "CAddressChoiceDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "OnvifLog.h"
#include "WindowKit.h"

namespace Application {

namespace {

constexpr int kWidthUnits = 175;
constexpr int kHeightUnits = 97;

}  // namespace

CAddressChoiceDialog::CAddressChoiceDialog(const std::vector<std::string>& vecAddresses,
                                           QWidget* pParent)
    : QDialog(pParent) {
  WindowKit::SetControlId(this, kResourceId);
  setWindowTitle(QString::fromUtf8("IP\xE9\x80\x89\xE6\x8B\xA9"));
  setFont(QFont(QStringLiteral("MS Shell Dlg"), 8));
  auto* pText =
      new QLabel(QString::fromUtf8("\xE8\xAF\xB7\xE9\x80\x89\xE6\x8B\xA9\xE6\x8E\xA2\xE6\xB5\x8B"
                                   "IP\xEF\xBC\x9A"),
                 this);
  m_pAddresses = new QComboBox(this);
  WindowKit::SetControlId(m_pAddresses, kAddressListId);
  for (const std::string& strAddress : vecAddresses) {
    m_pAddresses->addItem(QString::fromStdString(strAddress));
  }
  m_pAddresses->setCurrentIndex(vecAddresses.empty() ? -1 : 0);
  auto* pOk = new QPushButton(QStringLiteral("OK"), this);
  WindowKit::SetControlId(pOk, kOkButtonId);
  pOk->setDefault(true);
  connect(pOk, &QPushButton::clicked, this, &QDialog::accept);

  auto* pButtons = new QHBoxLayout();
  pButtons->addStretch();
  pButtons->addWidget(pOk);
  auto* pLayout = new QVBoxLayout(this);
  pLayout->addWidget(pText);
  pLayout->addWidget(m_pAddresses);
  pLayout->addStretch();
  pLayout->addLayout(pButtons);
  setFixedSize(WindowKit::DialogUnitsToPixels(this, kWidthUnits, kHeightUnits));
}

int CAddressChoiceDialog::SelectedIndex() const { return m_pAddresses->currentIndex(); }

int CQtAddressChoice::Choose(const std::vector<std::string>& vecAddresses) {
  // Without a UI thread the dialog cannot be shown, and no address is taken in the user's place:
  // the search does not start (its start answers 1) and the reason is logged.
  if (!WindowKit::HasUiThread()) {
    ONVIF_LOG_TEXT("the address dialog cannot be shown: the process has no UI thread");
    return -1;
  }
  int nChosen = -1;
  const bool bShown = WindowKit::RunOnUiThread([&] {
    CAddressChoiceDialog dialog(vecAddresses);
    dialog.exec();
    nChosen = dialog.SelectedIndex();
  });
  return bShown ? nChosen : -1;
}

}  // namespace Application
