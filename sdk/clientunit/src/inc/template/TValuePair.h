#pragma once

// A key and a value, the entry of the registration tables.

namespace CommonKit {

template <typename TKey, typename TValue>
struct TValuePair {
  TKey m_key{};
  TValue m_value{};
};

}  // namespace CommonKit
