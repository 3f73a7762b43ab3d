#pragma once

// One page of the remote configuration dialog. A page shows its fields from copy A of the blocks
// it edits (CConfigStore's working copies) and writes the user's edits back there before the save;
// the save then sends every block whose copy A differs from the load snapshot.

#include <QWidget>

namespace NvrConfig {

class CConfigPage : public QWidget {
  Q_OBJECT

 public:
  explicit CConfigPage(QWidget* pParent = nullptr) : QWidget(pParent) {}

  // Refills the fields from copy A (after every load of all blocks).
  virtual void LoadPage() = 0;
  // Writes the fields into copy A. Returns nullptr, or the language key of the message that tells
  // the user which field is wrong; the save then stops before anything is sent.
  virtual const char* StorePage() { return nullptr; }
};

// The page window of a dialog number, or nullptr where the page has no window of its own yet
// (the frame shows its caption then).
CConfigPage* CreateConfigPage(int32_t nDialog, QWidget* pParent);

}  // namespace NvrConfig
