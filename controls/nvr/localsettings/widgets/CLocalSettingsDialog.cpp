/*
 * Builds the settings form around a controller and carries the user's choices back into it. The
 * constructor loads the stored settings into the controller first and then fills the widgets from
 * it. Apart from the box that checks all channels, changes stay in the widgets until OnOK copies
 * them over, runs the controller's checks and calls the save callback. Rows, list entries and
 * channel boxes are matched with the controller by index, so their order here must follow the
 * controller's.
 */
#include "CLocalSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QTreeWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "CWidgetTextTarget.h"
#include "ControlUtilities.h"
#include "LanguageDoc.h"

namespace NvrLocalSettings {

namespace {

// Reads the text as UTF-8, so units and captions outside ASCII arrive whole.
QString Q(const std::string& strText) { return QString::fromStdString(strText); }

// The sub-stream boxes of channel index 0..15 are controls 7059..7074.
constexpr int32_t kFirstChannelBoxId = 7059;

}  // namespace

CLocalSettingsDialog::CLocalSettingsDialog(CLocalSettingsController controller, const LocalStorageSettings& stStored,
                                           int32_t nChannelCount, SaveFunction save, TextFunction text,
                                           QWidget* pParent)
    : QDialog(pParent), m_controller(std::move(controller)), m_save(std::move(save)), m_text(std::move(text)) {
  // Has to come before the widgets are built, since they take their choices, check marks and
  // number of visible boxes from the controller.
  m_controller.Load(stStored, nChannelCount);
  setMinimumWidth(560);
  setWindowTitle(QString::fromUtf8("本地设置"));
  auto* pLayout = new QVBoxLayout(this);

  auto* pRecording = new QGroupBox(QString::fromUtf8("设置本地录像"), this);
  NvrCommon::SetControlId(pRecording, 7145);
  auto* pRecordingLayout = new QGridLayout(pRecording);
  auto* pCircularLabel = new QLabel(QString::fromUtf8("是否启用循环录像:"), pRecording);
  NvrCommon::SetControlId(pCircularLabel, 7146);
  auto* pLengthLabel = new QLabel(QString::fromUtf8("录像文件时间长度:"), pRecording);
  NvrCommon::SetControlId(pLengthLabel, 7147);
  m_pCircular = new QComboBox(pRecording);
  NvrCommon::SetControlId(m_pCircular, 273);
  // The order carries the meaning: index 0 is yes and index 1 is no, as Load sets them and the
  // controller's OnOK reads them.
  m_pCircular->addItems({Q(m_text("IDS_YES")), Q(m_text("IDS_NO"))});
  m_pCircular->setCurrentIndex(m_controller.CircularChoice());
  m_pLength = new QComboBox(pRecording);
  NvrCommon::SetControlId(m_pLength, 275);
  // The entries must stand in the order of kLengths, because the index is all that is handed over:
  // index 1 is ten minutes here and has to be 10 there.
  for (const char* pszKey : {"IDS_5MIN", "IDS_10MIN", "IDS_15MIN", "IDS_30MIN", "IDS_60MIN"}) {
    m_pLength->addItem(Q(m_text(pszKey)));
  }
  // Adding the first entry selects it, so the index is set afterwards; -1 clears the selection
  // when the stored length is not on offer.
  m_pLength->setCurrentIndex(m_controller.LengthChoice());
  pRecordingLayout->addWidget(pCircularLabel, 0, 0);
  pRecordingLayout->addWidget(m_pCircular, 0, 1);
  pRecordingLayout->addWidget(pLengthLabel, 1, 0);
  pRecordingLayout->addWidget(m_pLength, 1, 1);
  pLayout->addWidget(pRecording);

  auto* pDrivesGroup = new QGroupBox(QString::fromUtf8("设置本地存储点"), this);
  NvrCommon::SetControlId(pDrivesGroup, 7148);
  auto* pDrivesLayout = new QVBoxLayout(pDrivesGroup);
  m_pDrives = new QTreeWidget(pDrivesGroup);
  NvrCommon::SetControlId(m_pDrives, 332);
  m_pDrives->setRootIsDecorated(false);
  m_pDrives->setHeaderLabels({Q(m_text("IDS_STATE")), Q(m_text("IDS_LABEL")), Q(m_text("IDS_CAPACITY")),
                              Q(m_text("IDS_FREESPACE"))});
  // The sizes in the session's unit ("ГБ" in Russian).
  std::string strUnit = m_text("IDS_GB");
  // A language file without this text would otherwise leave the sizes with no unit.
  if (strUnit.empty()) strUnit = "GB";
  // Items are appended in the order of Drives() and the list is not sorted, which lets OnOK use
  // the item's position as the row number.
  for (const SDriveRow& row : m_controller.Drives()) {
    auto* pItem = new QTreeWidgetItem(m_pDrives);
    pItem->setCheckState(0, row.bChecked ? Qt::Checked : Qt::Unchecked);
    pItem->setText(1, Q(row.strLabel));
    // A drive whose space could not be read keeps both size columns blank. The sizes are formatted
    // again from the byte counts, because the row's own texts carry the default unit.
    if (!row.strCapacity.empty()) {
      pItem->setText(2, Q(FormatGigabytes(row.qwTotal, strUnit)));
      pItem->setText(3, Q(FormatGigabytes(row.qwFree, strUnit)));
    }
    pItem->setTextAlignment(2, Qt::AlignRight);
    pItem->setTextAlignment(3, Qt::AlignRight);
  }
  m_pDrives->setColumnWidth(0, 40);
  m_pDrives->setColumnWidth(1, 240);
  // The capacity column as wide as its sizes, so that the free space (the last column, which
  // takes what is left) stays in view beside a state caption wider than its 40 pixels.
  m_pDrives->resizeColumnToContents(2);
  // Runs after the widths above are set, so that it works on those and not on the header's initial
  // ones.
  NvrCommon::FitSectionsToCaptions(m_pDrives->header());
  pDrivesLayout->addWidget(m_pDrives);
  pLayout->addWidget(pDrivesGroup);

  auto* pStreams = new QGroupBox(QString::fromUtf8("启用子码流连接(打上勾代表启用子码流)"), this);
  NvrCommon::SetControlId(pStreams, 7149);
  auto* pStreamsLayout = new QGridLayout(pStreams);
  // Boxes are made for the channels the device lacks as well, but hidden and unchecked, so that a
  // position in m_vecChannels is the channel index.
  for (int32_t i = 0; i < static_cast<int32_t>(kSubStreamChannels); ++i) {
    auto* pBox = new QCheckBox(QString::number(i + 1), pStreams);
    NvrCommon::SetControlId(pBox, kFirstChannelBoxId + i);
    pBox->setVisible(i < m_controller.ShownChannelBoxes());
    // The range test comes first, so the controller is not asked about a channel it has no loaded
    // flag for.
    pBox->setChecked(i < m_controller.ShownChannelBoxes() && m_controller.IsChannelChecked(i));
    // Eight boxes to a row: index 11 goes to row 1, column 3.
    pStreamsLayout->addWidget(pBox, i / 8, i % 8);
    m_vecChannels.push_back(pBox);
  }
  m_pAll = new QCheckBox(QString::fromUtf8("全"), pStreams);
  NvrCommon::SetControlId(m_pAll, 7075);
  m_pAll->setChecked(m_controller.IsAllChecked());
  pStreamsLayout->addWidget(m_pAll, 2, 0);
  // clicked is emitted for user action and not for setChecked, so setting the initial state runs
  // nothing. Channel boxes have no handler of their own, and clearing one leaves this box as it
  // is.
  connect(m_pAll, &QCheckBox::clicked, this, [this](bool bChecked) {
    m_controller.SetAll(bChecked);
    for (int32_t i = 0; i < m_controller.ShownChannelBoxes(); ++i) m_vecChannels[i]->setChecked(bChecked);
  });
  pStreams->setObjectName("SubStreams");
  // Without channel boxes (the camera edition chooses its stream elsewhere) the group is left out.
  pStreams->setHidden(m_controller.ShownChannelBoxes() == 0);
  pLayout->addWidget(pStreams);

  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  NvrCommon::SetControlId(pButtons->button(QDialogButtonBox::Ok), 1);
  NvrCommon::SetControlId(pButtons->button(QDialogButtonBox::Cancel), 2);
  pButtons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
  pButtons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
  // OK leads to the dialog's own OnOK and not straight to accept, so a failed check can keep the
  // dialog open.
  connect(pButtons, &QDialogButtonBox::accepted, this, &CLocalSettingsDialog::OnOK);
  connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  pLayout->addWidget(pButtons);
  // The caption, group titles, labels and buttons from the language file, over the defaults above.
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_LOCAL", this);
}

// Copies the widgets into the controller, has it check them and saves the result. The dialog
// closes when both succeed; otherwise the key of the failure stays in m_strLastError until the
// next try.
void CLocalSettingsDialog::OnOK() {
  // currentIndex is -1 when nothing is selected, and the controller reports that as a missing
  // choice.
  m_controller.SetCircularChoice(m_pCircular->currentIndex());
  m_controller.SetLengthChoice(m_pLength->currentIndex());
  for (int32_t i = 0; i < m_pDrives->topLevelItemCount(); ++i) {
    m_controller.SetDriveChecked(static_cast<size_t>(i), m_pDrives->topLevelItem(i)->checkState(0) == Qt::Checked);
  }
  // Hidden boxes are skipped, so their unchecked state does not overwrite the stored flags of
  // those channels.
  for (int32_t i = 0; i < m_controller.ShownChannelBoxes(); ++i) {
    m_controller.SetChannelChecked(i, m_vecChannels[i]->isChecked());
  }
  LocalStorageSettings stSettings;
  m_strLastError = m_controller.OnOK(stSettings);
  // The save callback runs only if the checks passed, since stSettings is not filled before that.
  if (m_strLastError.empty() && !m_save(stSettings)) m_strLastError = "IDS_OPERFAILED";
  if (!m_strLastError.empty()) {
    // A failed check is shown under "invalid data", a failed save under the error caption.
    const QString strCaption = m_strLastError == "IDS_OPERFAILED" ? Q(m_text(NvrCommon::kErrorCaptionKey))
                                                                   : Q(NvrCommon::LoadResString(4090));
    // open() returns at once, so the box has to live on the heap; it deletes itself on closing, or
    // goes with the dialog as its child.
    auto* pBox = new QMessageBox(QMessageBox::Critical, strCaption, Q(m_text(m_strLastError)), QMessageBox::Ok, this);
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    pBox->open();
    return;
  }
  accept();
}

}  // namespace NvrLocalSettings
