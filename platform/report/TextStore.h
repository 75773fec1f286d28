#pragma once
// The texts of laid-out pages, kept together: a text is its length followed
// by its characters, in blocks that never move, so a page item points at its
// text with one pointer and a short text costs its characters and four bytes
// (a QString of its own costs a heap block with its header and the string's
// 24 bytes in the item).

#include <QString>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <vector>

namespace platform::report {

class TextStore {
public:
    // A stored copy of `text`, valid until clear(); null for an empty text.
    const char16_t* add(QStringView text);
    // The text that add() gave `stored` for (empty for null).
    static QStringView view(const char16_t* stored);
    // Drops every text.
    void clear();

private:
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    std::size_t used_ = 0;     // characters used of the last block
    std::size_t capacity_ = 0; // its size
};

} // namespace platform::report
