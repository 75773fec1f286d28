#pragma once
// The page model: a layout laid out over its data into pages of placed
// items, in twips from the paper's top left corner. Painting (Render.h)
// only reads it.
//
// Laying out (layOut):
// - The data: the top-level recordset of the hierarchical result as its
//   caller left it (filter and sort included: exactly those rows, in that
//   order) and, below each row, the chapter named after the next level. The
//   recordset's position is put back afterwards. A null result is a report
//   without records.
// - The page: A4, portrait or landscape (the printer's default is portrait);
//   sections start at the left margin. The body runs from the top margin
//   (below the page header) down to the page footer, which stands at the
//   bottom margin. Page 1 starts with the report header, then the page
//   header; every later page with the page header.
// - Order: report header; for each record of a level its group header, its
//   children (the detail for the innermost level), its group footer; report
//   footer; the page header and footer frame every page.
// - A section that does not fit in what is left of the page moves whole to
//   the next page when it is kept together (unless it starts the page
//   already); otherwise it is split between its controls: a control goes to
//   the page where it fits whole.
// - Page breaks: "before" starts a new page unless the body is still empty;
//   "after" makes the next section that prints start a new page. Sections
//   without visible controls take no room while such a break is pending, and
//   none when they do not fit.
// - "%p", "%P", "%D" and "%T" in labels are filled once every page is laid
//   out; the date ("dd/mm/yyyy") and time ("h:nn") are read once from the
//   process clock (platform/Clock.h).
// Laying out a page never goes back over the pages before it: the time is
// linear in the number of records.
//
// Errors: an invalid layout (std::invalid_argument), a chapter or field the
// data does not have (VbError 3265 naming it), the data layer's own errors.

#include "platform/report/Layout.h"
#include "platform/report/TextStore.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace platform::db {
class HierarchicalResult;
}

namespace platform::report {

// A4 in twips, portrait.
inline constexpr int A4WidthTwips = 11906;
inline constexpr int A4HeightTwips = 16838;

// A document holds tens of items a page and thousands of pages: an item
// keeps only what the control does not say (its place on the page, its
// text or picture); its size and kind are the control's, its text is held
// by the document's text store and a picture once by the document.
struct PageItem {
    enum class Kind : std::uint8_t { Text, Line, Box, Image };
    const Control* control = nullptr; // in the document's own layout copy
    int left = 0;                     // twips on the page
    int top = 0;

    QRect rect() const { return QRect(left, top, control->width, control->height); }
    Kind kind() const
    {
        switch (control->kind) {
        case ControlKind::Line: return Kind::Line;
        case ControlKind::Box: return Kind::Box;
        case ControlKind::Image: return Kind::Image;
        default: return Kind::Text;
        }
    }
    // Text: what it prints (empty for the other kinds). The view is valid
    // while its document is.
    QStringView textView() const { return kind() == Kind::Image ? QStringView() : TextStore::view(held_.text); }
    QString text() const { return textView().toString(); }
    // Image: one of the document's pictures (null for the other kinds).
    const QImage* image() const { return kind() == Kind::Image ? held_.image : nullptr; }

private:
    friend class Paginator;
    union Held {
        const char16_t* text; // in the document's text store
        const QImage* image;
    } held_{nullptr};
};

struct Page {
    std::vector<PageItem> items;
};

class Document {
public:
    Document() = default;

    const Layout& layout() const { return *layout_; }
    bool isNull() const { return !layout_; }
    // Portrait or Landscape.
    Orientation orientation() const { return orientation_; }
    QSize pageSize() const { return pageSize_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<Page>& pages() const { return pages_; }
    const Page& page(int index) const { return pages_.at(static_cast<size_t>(index)); }

    // The items of one control on page `index` (0-based), in placing order;
    // names compare without regard to case.
    std::vector<const PageItem*> itemsOf(int index, const QString& controlName) const;
    // Their texts.
    QStringList textsOf(int index, const QString& controlName) const;
    // Every item of the control across the document, with its page index.
    std::vector<std::pair<int, const PageItem*>> find(const QString& controlName) const;

private:
    friend class Paginator;
    std::shared_ptr<const Layout> layout_;
    Orientation orientation_ = Orientation::Portrait;
    QSize pageSize_;
    std::vector<Page> pages_;
    // The pictures the items show, each once, and their texts; shared by
    // copies.
    std::shared_ptr<std::deque<QImage>> pictures_ = std::make_shared<std::deque<QImage>>();
    std::shared_ptr<TextStore> texts_ = std::make_shared<TextStore>();
};

Document layOut(const Layout& layout, const db::HierarchicalResult& data);

// Lays the layout out as layOut does, but hands each page to `sink` as soon
// as it is complete (with its 0-based index and the document being laid
// out, for its layout, orientation and page size only) and then drops it:
// one page is held at a time. A layout that shows "%P" is laid out twice,
// the first time to count its pages. Returns the number of pages.
using PageSink = std::function<void(const Document& frame, int index, Page& page)>;
int layOutPages(const Layout& layout, const db::HierarchicalResult& data, const PageSink& sink);

} // namespace platform::report
