/*
 * Gives each consumer a numbered name from an atomic counter, so names stay distinct across
 * threads, and ignores events by default.
 */
#include "WmConsumerInterface.h"

#include <atomic>

namespace LumiraView {

namespace {
std::atomic<int32_t> g_iNextConsumer{1};
}

WmConsumerInterface::WmConsumerInterface(eConsumerType eType)
    : m_strName("Consumer_" + std::to_string(g_iNextConsumer.fetch_add(1))), m_eType(eType) {}

int WmConsumerInterface::onEvent(IVexoDevice*, int, void*, int) { return 0; }

}  // namespace LumiraView
