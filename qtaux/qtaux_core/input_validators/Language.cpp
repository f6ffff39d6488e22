/*
 * Keeps the language code in one relaxed atomic, as no other data depends on its order.
 */
#include "Language.h"

#include <atomic>

namespace
{
std::atomic<int> g_current{Language::English};
}

int Language::current()
{
    return g_current.load(std::memory_order_relaxed);
}

void Language::setCurrent(int language)
{
    g_current.store(language, std::memory_order_relaxed);
}
