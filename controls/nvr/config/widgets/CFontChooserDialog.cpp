/*
 * Lets the user choose a font face and size and edit a text, with a live sample. The two list rows
 * are the input: UpdatePreview passes them to m_model, which builds the font the sample shows.
 * SetFont gives the starting font and refills the lists, and showEvent fills them if that has not
 * happened yet. ChooseLatticeFont wraps the whole exchange and converts to and from LatticeFont.
 */
#include "CFontChooserDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "PageDialogs.h"

namespace NvrConfig {

// The model edits the caller's string in place, so that string must outlive the dialog and is
// changed even if the user later cancels.
CFontChooserDialog::CFontChooserDialog(std::string& strText, QWidget* pParent) : QDialog(pParent), m_model(strText) {
  setObjectName("SelectFontDialog");
  setWindowTitle(DialogCaption("IDD_SELECTFONT", " 字 体"));
  auto* pGrid = new QGridLayout(this);
  pGrid->addWidget(new QLabel(PageText("IDS_SELECTFONT_FACE", "字体："), this), 0, 0);
  pGrid->addWidget(new QLabel(PageText("IDS_SELECTFONT_SIZE", "大小："), this), 0, 1);
  m_pFaces = new QListWidget(this);
  m_pSizes = new QListWidget(this);
  // Row n stands for the size n + kFirstFontSize, so the entries must stay in ascending order
  // without gaps.
  for (int32_t n = 0; n < kFontSizeCount; ++n) m_pSizes->addItem(QString::number(n + kFirstFontSize));
  pGrid->addWidget(m_pFaces, 1, 0);
  pGrid->addWidget(m_pSizes, 1, 1);
  pGrid->addWidget(new QLabel(PageText("IDS_SELECTFONT_SAMPLE", "预览："), this), 2, 0, 1, 2);
  m_pSample = new QLabel(this);
  m_pSample->setMinimumHeight(48);
  m_pSample->setFrameShape(QFrame::StyledPanel);
  pGrid->addWidget(m_pSample, 3, 0, 1, 2);
  pGrid->addWidget(new QLabel(PageText("IDS_SELECTFONT_TEXT", "内容"), this), 4, 0, 1, 2);
  m_pText = new QLineEdit(QString::fromStdString(strText), this);
  m_pText->setMaxLength(kChooserTextLimit);
  pGrid->addWidget(m_pText, 5, 0, 1, 2);
  pGrid->addWidget(MakeOkCancel(this), 6, 0, 1, 2);
  connect(m_pFaces, &QListWidget::currentRowChanged, this, [this] { UpdatePreview(); });
  connect(m_pSizes, &QListWidget::currentRowChanged, this, [this] { UpdatePreview(); });
  // Only the user's typing changes the caller's text.
  connect(m_pText, &QLineEdit::textEdited, this, [this](const QString& strText) {
    m_model.Text() = strText.toStdString();
    UpdatePreview();
  });
}

void CFontChooserDialog::SetFont(const tagFontRecord& stFont) {
  m_model.SetFont(stFont);
  // The lists count as unfilled again so that the rows matching the new font get selected;
  // otherwise a second SetFont would leave the old choice standing.
  m_bFacesFilled = false;
  FillFaces();
}

// Makes one record per installed family. Char set 134 goes to families that support simplified
// Chinese and 0 to others; the pitch value is 1 for fixed pitch and 2 otherwise.
std::vector<tagFontRecord> CFontChooserDialog::SystemFaces() {
  std::vector<tagFontRecord> vecFaces;
  for (const QString& strFamily : QFontDatabase::families()) {
    tagFontRecord stFont{};
    stFont.nWeight = 400;
    const auto listSystems = QFontDatabase::writingSystems(strFamily);
    stFont.byCharSet = listSystems.contains(QFontDatabase::SimplifiedChinese) ? 134 : 0;
    stFont.byPitchAndFamily = QFontDatabase::isFixedPitch(strFamily) ? 1 : 2;
    SetFaceName(stFont, strFamily.toStdString());
    vecFaces.push_back(stFont);
  }
  return vecFaces;
}

void CFontChooserDialog::FillFaces() {
  // Showing the dialog again must not refill the lists, as that would throw away the user's
  // choice.
  if (m_bFacesFilled) return;
  m_bFacesFilled = true;
  m_model.SetFaces(SystemFaces());
  // Clearing and selecting would each signal a row change and rebuild the font while one list is
  // set and the other is not. With signals blocked, the preview is built once, at the end, from
  // both rows.
  const QSignalBlocker blockFaces(m_pFaces);
  const QSignalBlocker blockSizes(m_pSizes);
  m_pFaces->clear();
  for (const tagFontRecord& stFont : m_model.Faces()) m_pFaces->addItem(QString::fromStdString(FaceNameOf(stFont)));
  m_pFaces->setCurrentRow(m_model.InitialFace());
  m_pSizes->setCurrentRow(m_model.InitialSize());
  UpdatePreview();
}

void CFontChooserDialog::showEvent(QShowEvent* pEvent) {
  FillFaces();
  QDialog::showEvent(pEvent);
}

void CFontChooserDialog::UpdatePreview() {
  m_model.BuildFromLists(m_pFaces->currentRow(), m_pSizes->currentRow());
  const tagFontRecord stSample = m_model.SampleFont();
  QFont font(QString::fromStdString(FaceNameOf(stSample)));
  // QFont accepts only pixel sizes above 0, so a height of zero or less becomes 1.
  font.setPixelSize(std::max(1, stSample.nHeight));
  m_pSample->setFont(font);
  m_pSample->setText(QString::fromStdString(m_model.Text()));
}

// A text that fails the check keeps the dialog open with a message. Otherwise the font is built
// once more from the current rows, so GetFont matches what is selected.
void CFontChooserDialog::accept() {
  if (const char* pszError = m_model.CheckText()) {
    ShowPageBox(this, eBoxIcon::eNone, "IDS_ERROR", pszError);
    return;
  }
  m_model.BuildFromLists(m_pFaces->currentRow(), m_pSizes->currentRow());
  QDialog::accept();
}

bool ChooseLatticeFont(QWidget* pOwner, std::string& strText, LatticeFont& stFont) {
  // The dialog works on a copy because typing changes its string at once; on Cancel both the
  // caller's text and font stay as they were. The copy is declared before the dialog and so is
  // destroyed after it.
  std::string strEdited = strText;
  CFontChooserDialog chooser(strEdited, pOwner);
  chooser.SetFont(FontRecordOf(stFont));
  if (RunPageDialog(chooser) != QDialog::Accepted) return false;
  strText = strEdited;
  stFont = LatticeFontOf(chooser.GetFont());
  return true;
}

}  // namespace NvrConfig
