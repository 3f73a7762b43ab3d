#include "ShellTexts.h"

#include <mutex>

#include "ControlUtilities.h"
#include "LanguageDoc.h"

namespace NvrShell {

namespace {
// The language file beside the module, read at the first use (every window's texts come from
// the one table it fills).
const NvrCommon::LanguageDoc& Document(bool* pbLoaded = nullptr) {
  static bool bLoaded = false;
  static NvrCommon::LanguageDoc* pDocument = [] {
    auto* pDoc = new NvrCommon::LanguageDoc();
    bLoaded = pDoc->Load();
    // The texts by string id (weekdays, group names, status lines) speak the file's language
    // until the login form's language box chooses another.
    if (bLoaded) NvrCommon::SetResourceLanguage(NvrCommon::ResourceLanguageOfFolder(NvrCommon::GetLanguageFolder()));
    return pDoc;
  }();
  if (pbLoaded != nullptr) *pbLoaded = bLoaded;
  return *pDocument;
}
}  // namespace

bool LoadLanguage() {
  bool bLoaded = false;
  Document(&bLoaded);
  return bLoaded;
}

QString LanguageText(const char* pszKey) {
  return QString::fromStdString(Document().GetString(pszKey, NvrCommon::kNvrTextModule));
}

QString ShellText(const char* pszKey, const char* pszDefault) {
  const QString strText = LanguageText(pszKey);
  return strText.isEmpty() ? QString::fromUtf8(pszDefault) : strText;
}

}  // namespace NvrShell
