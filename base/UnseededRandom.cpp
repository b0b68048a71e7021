/*
 * Answers arc4random's numbers unless a replacement function is stored, which then supplies every
 * number until it is emptied.
 */
#include "base/UnseededRandom.h"

#include <cstdlib>

namespace {

std::function<uint32_t()>& replacement() {
    static std::function<uint32_t()> source;
    return source;
}

} // namespace

uint32_t unseededRandom() {
    if (const auto& source = replacement()) return source();
    return arc4random();
}

void setUnseededRandomSource(std::function<uint32_t()> source) {
    replacement() = std::move(source);
}
