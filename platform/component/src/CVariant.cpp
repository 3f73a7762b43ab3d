#include "CVariant.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace Component {

const char* VariantKindName(eVariantKind eKind) {
  switch (eKind) {
    case eVariantKind::eEmpty: return "empty";
    case eVariantKind::eBool: return "bool";
    case eVariantKind::eInt32: return "int32";
    case eVariantKind::eText: return "text";
    case eVariantKind::eFloat: return "float";
  }
  return "unknown";
}

std::string CVariant::ToDisplayText() const {
  switch (Kind()) {
    case eVariantKind::eEmpty: return "(empty)";
    case eVariantKind::eBool: return GetBool() ? "true" : "false";
    case eVariantKind::eInt32: return std::to_string(GetInt32());
    case eVariantKind::eText: return "\"" + GetText() + "\"";
    case eVariantKind::eFloat: {
      char szText[32];
      std::snprintf(szText, sizeof(szText), "%g", double(GetFloat()));
      return szText;
    }
  }
  return {};
}

bool CVariant::FromText(eVariantKind eKind, std::string_view text, CVariant& value) {
  switch (eKind) {
    case eVariantKind::eEmpty:
      if (!text.empty()) return false;
      value = CVariant();
      return true;
    case eVariantKind::eBool:
      if (text == "true" || text == "1") {
        value = CVariant(true);
      } else if (text == "false" || text == "0") {
        value = CVariant(false);
      } else {
        return false;
      }
      return true;
    case eVariantKind::eInt32: {
      // Decimal, an optional minus sign, nothing else; the whole word must be the number.
      int64_t llNumber = 0;
      const char* pBegin = text.data();
      const char* pEnd = text.data() + text.size();
      auto [pStop, error] = std::from_chars(pBegin, pEnd, llNumber);
      if (text.empty() || error != std::errc() || pStop != pEnd ||
          llNumber < std::numeric_limits<int32_t>::min() ||
          llNumber > std::numeric_limits<int32_t>::max()) {
        return false;
      }
      value = CVariant(static_cast<int32_t>(llNumber));
      return true;
    }
    case eVariantKind::eText:
      value = CVariant(std::string(text));
      return true;
    case eVariantKind::eFloat: {
      float fNumber = 0.0f;
      auto [pStop, error] = std::from_chars(text.data(), text.data() + text.size(), fNumber);
      if (text.empty() || error != std::errc() || pStop != text.data() + text.size()) return false;
      value = CVariant(fNumber);
      return true;
    }
  }
  return false;
}

}  // namespace Component
