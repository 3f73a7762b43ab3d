#pragma once

// The value that crosses the dispatch surface of a component: empty, a boolean, a 32-bit signed
// integer, a UTF-8 text or a 32-bit float (a result such as a percentage), as the scripting interfaces of the suite's controls take and answer
// them. A member's table entry names the kind of each parameter and of its result; the dispatch
// takes a value only of the kind named (no conversions), so a wrong kind is an error the caller
// sees, never a silently changed value.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace Component {

enum class eVariantKind : uint8_t { eEmpty = 0, eBool = 1, eInt32 = 2, eText = 3, eFloat = 4 };

// "empty", "bool", "int32", "text", "float".
const char* VariantKindName(eVariantKind eKind);

class CVariant {
 public:
  CVariant() = default;
  CVariant(bool bValue) : m_value(bValue) {}
  CVariant(int32_t iValue) : m_value(iValue) {}
  CVariant(std::string strValue) : m_value(std::move(strValue)) {}
  CVariant(float fValue) : m_value(fValue) {}
  CVariant(const char* pszValue) : m_value(std::string(pszValue != nullptr ? pszValue : "")) {}

  eVariantKind Kind() const { return static_cast<eVariantKind>(m_value.index()); }
  bool IsEmpty() const { return Kind() == eVariantKind::eEmpty; }

  // The value of the kind it holds; calling the getter of another kind is a programming error
  // (std::bad_variant_access).
  bool GetBool() const { return std::get<bool>(m_value); }
  int32_t GetInt32() const { return std::get<int32_t>(m_value); }
  const std::string& GetText() const { return std::get<std::string>(m_value); }
  float GetFloat() const { return std::get<float>(m_value); }

  // For output: (empty), true or false, the number, the text in double quotes.
  std::string ToDisplayText() const;

  // A command-line word as a value of the kind: "true"/"false"/"1"/"0" for bool, a decimal
  // number in 32 bits for int32, the word itself for text, a decimal number for float, nothing but "" for empty. False when
  // the word is not of that kind; the value is then left unchanged.
  static bool FromText(eVariantKind eKind, std::string_view text, CVariant& value);

  friend bool operator==(const CVariant&, const CVariant&) = default;

 private:
  // The index of each alternative is its eVariantKind.
  std::variant<std::monostate, bool, int32_t, std::string, float> m_value;
};

}  // namespace Component
