/*
 * add() writes a text's length as two 16-bit units, low half first, followed by its characters,
 * and returns a pointer past the length, from which view() reads the length back. Blocks are only
 * appended or all dropped at once, so those pointers hold until clear().
 */
#include "platform/report/TextStore.h"

#include <algorithm>
#include <cstdint>

namespace platform::report {

namespace {

constexpr std::size_t BlockSize = 32 * 1024; // characters
constexpr std::size_t LengthSize = 2;        // characters holding a text's length

} // namespace

const char16_t* TextStore::add(QStringView text)
{
    if (text.isEmpty())
        return nullptr;
    const auto length = static_cast<std::uint32_t>(text.size());
    const std::size_t needed = LengthSize + length;
    const auto write = [&](char16_t* at) {
        at[0] = static_cast<char16_t>(length & 0xFFFF);
        at[1] = static_cast<char16_t>(length >> 16);
        std::copy(text.utf16(), text.utf16() + length, at + LengthSize);
        return at + LengthSize;
    };
    if (needed > BlockSize && !blocks_.empty()) {
        // A long text gets a block of its own, put before the current one,
        // which stays in use for the texts that follow.
        auto own = std::make_unique_for_overwrite<char16_t[]>(needed);
        const char16_t* stored = write(own.get());
        blocks_.insert(blocks_.end() - 1, std::move(own));
        return stored;
    }
    // Example: with 32,760 of 32,768 characters used, a 10-character text needs 12 and opens a
    // fresh block, leaving the old one's tail unused.
    if (needed > capacity_ - used_) {
        // A first text longer than a block gets a block of exactly its size, which it then fills,
        // so the next add() opens a new one.
        capacity_ = std::max(BlockSize, needed);
        blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(capacity_));
        used_ = 0;
    }
    const char16_t* stored = write(blocks_.back().get() + used_);
    used_ += needed;
    return stored;
}

QStringView TextStore::view(const char16_t* stored)
{
    if (!stored)
        return {};
    const std::uint32_t length = std::uint32_t(stored[-2]) | (std::uint32_t(stored[-1]) << 16);
    return QStringView(stored, static_cast<qsizetype>(length));
}

void TextStore::clear()
{
    blocks_.clear();
    used_ = 0;
    capacity_ = 0;
}

} // namespace platform::report
