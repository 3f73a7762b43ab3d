#pragma once

// What a component library offers: one const class table, handed to hosts through the library's
// one export KestoComponent_GetClassTable. Each class has its class id, names, factory and member
// table; each member its dispatch id, name, kind, the kinds of its parameters and result, and the
// function that calls it. The tables are built at compile time from the members themselves:
//
//   class CTestControl : public Component::IComponentObject { ...
//     int32_t Add(int32_t a, int32_t b);
//     std::string GetText() const;
//   };
//   constexpr Component::tagMemberInfo kMembers[] = {
//       Component::Method<&CTestControl::Add>(2, "Add"),
//       Component::PropertyGet<&CTestControl::GetText>(4, "Text"),
//   };
//   constexpr Component::tagClassInfo kClasses[] = {{kClassId, "TestControl", "Kesto.TestControl.1",
//       "Kesto.TestControl", "Test control", true, &Component::Create<CTestControl>,
//       kMembers, std::size(kMembers)}};
//   constexpr Component::tagClassTable kTable = {Component::kClassTableVersion, kClasses,
//                                                std::size(kClasses)};
//   KESTO_COMPONENT_CLASS_TABLE(kTable)
//
// Members take bool, int32_t, float and std::string (by value or const reference) and answer
// void, bool, int32_t, float or std::string. A member that throws Component::CComponentError fails with its
// result; any other exception with eFailed. The call functions and the factory are compiled into
// the library that defines the class, so no exception leaves the library.

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "CVariant.h"
#include "ComponentResult.h"
#include "IComponentObject.h"
#include "tagClassId.h"

namespace Component {

// The layout version of the tables below; a host refuses a library with another one.
constexpr uint32_t kClassTableVersion = 1;

enum class eMemberKind : uint8_t { eMethod = 0, ePropertyGet = 1, ePropertyPut = 2 };

// "method", "property get", "property put".
const char* MemberKindName(eMemberKind eKind);

// Calls the member on the object with exactly dwParameterCount arguments of the table's kinds
// (the dispatch has checked them) and stores its result.
using MemberInvoker = eComponentResult (*)(IComponentObject& object, const CVariant* pArguments,
                                           CVariant& result);

struct tagMemberInfo {
  int32_t nDispatchId;
  const char* pszName;
  eMemberKind eKind;
  eVariantKind eResultKind;  // eEmpty: no result
  const eVariantKind* pParameterKinds;
  uint32_t dwParameterCount;
  MemberInvoker pfnInvoke;
};

struct tagClassInfo {
  tagClassId stClassId;
  const char* pszName;                      // the class name, such as "NetClientCtl"
  const char* pszProgId;                    // such as "Brindle.NetClientCtl.1"; may be null
  const char* pszVersionIndependentProgId;  // such as "Brindle.NetClientCtl"; may be null
  const char* pszDescription;
  bool bVisual;                             // the object makes a window (CreateControlWindow)
  IComponentObject* (*pfnCreate)();         // null when no object could be made
  const tagMemberInfo* pMembers;
  uint32_t dwMemberCount;
};

struct tagClassTable {
  uint32_t dwVersion;  // kClassTableVersion
  const tagClassInfo* pClasses;
  uint32_t dwClassCount;
};

// What a member throws to fail with a result of its own choosing.
class CComponentError : public std::exception {
 public:
  explicit CComponentError(eComponentResult eResult) : m_eResult(eResult) {}
  eComponentResult Result() const { return m_eResult; }
  const char* what() const noexcept override { return ComponentResultText(m_eResult); }

 private:
  eComponentResult m_eResult;
};

namespace TableDetail {

template <typename T>
struct TKindOf;
template <>
struct TKindOf<void> {
  static constexpr eVariantKind kKind = eVariantKind::eEmpty;
};
template <>
struct TKindOf<bool> {
  static constexpr eVariantKind kKind = eVariantKind::eBool;
};
template <>
struct TKindOf<int32_t> {
  static constexpr eVariantKind kKind = eVariantKind::eInt32;
};
template <>
struct TKindOf<std::string> {
  static constexpr eVariantKind kKind = eVariantKind::eText;
};
template <>
struct TKindOf<float> {
  static constexpr eVariantKind kKind = eVariantKind::eFloat;
};

template <typename T>
using TBare = std::remove_cvref_t<T>;

template <typename T>
decltype(auto) ValueOf(const CVariant& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value.GetBool();
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return value.GetInt32();
  } else if constexpr (std::is_same_v<T, float>) {
    return value.GetFloat();
  } else {
    static_assert(std::is_same_v<T, std::string>, "members take bool, int32_t or std::string");
    return value.GetText();
  }
}

template <typename TClass, typename TResult, typename... TArgs>
struct TSignatureBase {
  using Class = TClass;
  using Result = TResult;
  static constexpr uint32_t kCount = sizeof...(TArgs);
  // One more entry than parameters, so that a member without parameters has an array too.
  static constexpr eVariantKind kParameterKinds[] = {TKindOf<TBare<TArgs>>::kKind...,
                                                     eVariantKind::eEmpty};
  static_assert(std::is_base_of_v<IComponentObject, TClass>,
                "a component class derives from Component::IComponentObject");
};

template <typename TFunction>
struct TSignature;
template <typename TClass, typename TResult, typename... TArgs>
struct TSignature<TResult (TClass::*)(TArgs...)> : TSignatureBase<TClass, TResult, TArgs...> {};
template <typename TClass, typename TResult, typename... TArgs>
struct TSignature<TResult (TClass::*)(TArgs...) const>
    : TSignatureBase<TClass, TResult, TArgs...> {};

template <auto pMember, typename TResult, typename... TArgs, std::size_t... kIndex>
void CallMember(typename TSignature<decltype(pMember)>::Class& object, const CVariant* pArguments,
                CVariant& result, std::index_sequence<kIndex...>, TResult (*)(TArgs...)) {
  if constexpr (std::is_void_v<TResult>) {
    (object.*pMember)(ValueOf<TBare<TArgs>>(pArguments[kIndex])...);
    result = CVariant();
  } else {
    result = CVariant((object.*pMember)(ValueOf<TBare<TArgs>>(pArguments[kIndex])...));
  }
}

template <typename TFunction>
struct TFreeForm;
template <typename TClass, typename TResult, typename... TArgs>
struct TFreeForm<TResult (TClass::*)(TArgs...)> {
  using Type = TResult (*)(TArgs...);
};
template <typename TClass, typename TResult, typename... TArgs>
struct TFreeForm<TResult (TClass::*)(TArgs...) const> {
  using Type = TResult (*)(TArgs...);
};

template <auto pMember>
eComponentResult Invoke(IComponentObject& object, const CVariant* pArguments,
                        CVariant& result) noexcept {
  using Signature = TSignature<decltype(pMember)>;
  try {
    auto& self = static_cast<typename Signature::Class&>(object);
    CallMember<pMember>(self, pArguments, result, std::make_index_sequence<Signature::kCount>(),
                        typename TFreeForm<decltype(pMember)>::Type(nullptr));
    return eComponentResult::eOk;
  } catch (const CComponentError& error) {
    result = CVariant();
    return error.Result();
  } catch (...) {
    result = CVariant();
    return eComponentResult::eFailed;
  }
}

template <auto pMember>
constexpr tagMemberInfo MakeMember(int32_t nDispatchId, const char* pszName, eMemberKind eKind) {
  using Signature = TSignature<decltype(pMember)>;
  return tagMemberInfo{nDispatchId,
                       pszName,
                       eKind,
                       TKindOf<TBare<typename Signature::Result>>::kKind,
                       Signature::kParameterKinds,
                       Signature::kCount,
                       &Invoke<pMember>};
}

}  // namespace TableDetail

// A member called as a method.
template <auto pMember>
constexpr tagMemberInfo Method(int32_t nDispatchId, const char* pszName) {
  return TableDetail::MakeMember<pMember>(nDispatchId, pszName, eMemberKind::eMethod);
}

// A property read: a member without parameters that answers the value.
template <auto pMember>
constexpr tagMemberInfo PropertyGet(int32_t nDispatchId, const char* pszName) {
  static_assert(TableDetail::TSignature<decltype(pMember)>::kCount == 0,
                "a property get has no parameters");
  return TableDetail::MakeMember<pMember>(nDispatchId, pszName, eMemberKind::ePropertyGet);
}

// A property write: a member of one parameter without result.
template <auto pMember>
constexpr tagMemberInfo PropertyPut(int32_t nDispatchId, const char* pszName) {
  static_assert(TableDetail::TSignature<decltype(pMember)>::kCount == 1,
                "a property put has one parameter");
  return TableDetail::MakeMember<pMember>(nDispatchId, pszName, eMemberKind::ePropertyPut);
}

// The factory of a class: a new object, or null when it cannot be made.
template <typename TClass>
IComponentObject* Create() noexcept {
  try {
    return new TClass();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace Component

// The name of the one export of a component library.
#define KESTO_COMPONENT_TABLE_EXPORT "KestoComponent_GetClassTable"

// Defines the library's export that hands its class table to hosts.
#define KESTO_COMPONENT_CLASS_TABLE(table)                                       \
  extern "C" __attribute__((visibility("default"))) const ::Component::tagClassTable* \
  KestoComponent_GetClassTable(void) {                                           \
    return &(table);                                                             \
  }
