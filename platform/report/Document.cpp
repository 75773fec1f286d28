/*
 * Lays a report layout out over hierarchical data as pages of positioned items. Paginator first
 * flattens the recordset hierarchy into one vector of nodes per level, where each record's
 * children are a contiguous run of the next level. It then walks the nodes depth first, placing
 * group headers, details and group footers. A new page starts when a section does not fit, and a
 * tall section is split between its controls. ctx_ holds the current record at each level, and
 * field controls read their values from it. Label tokens (%p, %P, %D, %T) are filled once a page
 * reaches a sink, or once the whole document is done. layOutPages streams the pages to a sink, and
 * runs a counting pass first when a label shows %P.
 */
#include "platform/report/Document.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/ExactDecimal.h"
#include "platform/VbError.h"
#include "platform/db/Hierarchy.h"
#include "platform/db/Recordset.h"
#include "platform/db/ResultTable.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <climits>
#include <unordered_map>

namespace platform::report {

namespace {

// The error number thrown by levelOf and columnOf when a data member or a field is not found.
constexpr std::int32_t ItemNotFound = 3265;

bool breaksBefore(PageBreak b)
{
    return b == PageBreak::Before || b == PageBreak::BeforeAndAfter;
}

bool breaksAfter(PageBreak b)
{
    return b == PageBreak::After || b == PageBreak::BeforeAndAfter;
}

} // namespace

// Lays one document out; see Document.h.
class Paginator {
public:
    // With a sink, every page goes to it as soon as it is complete and is
    // then dropped; `pageTotal` fills "%P" (counted beforehand when the
    // layout uses it).
    Paginator(const Layout& layout, const db::HierarchicalResult& data, const PageSink* sink = nullptr,
              int pageTotal = 0);
    Document run();

private:
    // One record of one level; the children of a record are a contiguous
    // run of the next level's records, so every group's records at any
    // depth are one range.
    struct Node {
        // The result table the record's row lives in.
        const db::ResultTable* table;
        // The record's row in that table, as the recordset's currentSlot gave it.
        int slot;
        // The index of the record's first child in the next level's vector. It stays 0 at the
        // innermost level.
        int firstChild;
        int childCount;
    };
    // What a section's functions cover: every record (level < 0) or the
    // records under record `node` of `level`.
    struct Scope {
        int level = -1;
        int node = -1;
    };

    void collect(const db::HierarchicalResult& result, int level);
    void walk(int level, int lo, int hi);
    void resetBelow(int level);

    void startPage();
    void finishPage();
    void newPage();
    void placePageHeader();
    void placeSection(const Section* section, Scope scope);
    // Places the controls whose top lies in [from, to) with the section's
    // top at sectionTop.
    void emitControls(const Section& section, int from, int to, int sectionTop, Scope scope);
    void emitControl(const Section& section, const Control& control, int sectionTop, Scope scope);

    int levelOf(const QString& member, int fallback) const;
    int sectionLevel(const Section& section) const;
    int columnOf(const db::ResultTable& table, const QString& field, int level);
    Variant fieldValue(const Control& control, int level);
    Variant aggregate(const Control& control, Scope scope);
    Variant roundedSum(const Section& section, const Control& control, Scope scope);
    // Null when the control shows no picture.
    const QImage* pictureOf(const Control& control, int level);
    const QImage* keepPicture(QImage image);
    void fillTokens(Page& page, int pageIndex, const QString& pages, std::size_t& next);
    void fillTokens();

    Document doc_;
    const Layout* layout_ = nullptr;
    const db::HierarchicalResult& data_;
    int levelCount_ = 0;

    std::vector<std::vector<Node>> nodes_;
    // For each level, the index into nodes_ of the record being laid out. It is -1 when the parent
    // record has no children, and fieldValue then gives Null.
    std::vector<int> ctx_;
    // Column indexes per table, keyed by upper-cased field name, so each name is looked up in the
    // table once.
    std::unordered_map<const db::ResultTable*, QHash<QString, int>> columns_;
    std::unordered_map<const Control*, const QImage*> pictures_;
    // Pictures decoded from field bytes, keyed by those bytes, so a picture repeated on many
    // records is decoded once.
    QHash<QByteArray, const QImage*> fieldPictures_;
    // The document's copies of each label's caption and of the texts each
    // control printed lately.
    const char16_t* storeText(const Control& control, const QString& text, bool caption);
    void forgetTexts();
    struct RecentTexts {
        // The last four texts the control printed, kept as a ring.
        std::array<const char16_t*, 4> texts{};
        std::size_t next = 0;
    };
    std::unordered_map<const Control*, RecentTexts> recentTexts_;
    std::unordered_map<const Control*, const char16_t*> captions_;

    const Section* pageHeader_ = nullptr;
    const Section* pageFooter_ = nullptr;
    std::vector<int> groupLevel_; // per section index: level of group and detail sections

    // The vertical position, in the same twips as the page size, where the next section's top
    // goes.
    int cursor_ = 0;
    // Body sections may not go below this: page height minus bottom margin minus page-footer
    // height.
    int bodyBottom_ = 0;
    bool bodyHasContent_ = false;
    // Set by a section that breaks after itself. The next section with visible controls then
    // starts on a new page.
    bool pendingBreak_ = false;
    bool pageHeaderPlaced_ = false;
    // Indexes into a page's items, which are only ever appended to, so these indexes stay valid
    // until the tokens are filled.
    std::vector<std::pair<int, int>> tokenItems_; // (page, item)
    const PageSink* sink_ = nullptr;
    int pageTotal_ = 0;
    int pageIndex_ = 0; // of the page being laid out
    QString date_;
    QString time_;
};

Paginator::Paginator(const Layout& layout, const db::HierarchicalResult& data, const PageSink* sink, int pageTotal)
    : data_(data), sink_(sink), pageTotal_(pageTotal)
{
    layout.validate();
    // The document owns its own copy of the layout. Every PageItem's control pointer points into
    // this copy, not into the caller's layout.
    auto copy = std::make_shared<Layout>(layout);
    layout_ = copy.get();
    doc_.layout_ = std::move(copy);
    levelCount_ = static_cast<int>(layout_->levels.size());
    nodes_.resize(static_cast<size_t>(levelCount_));
    ctx_.assign(static_cast<size_t>(levelCount_), -1);

    doc_.orientation_ = layout_->orientation == Orientation::Landscape ? Orientation::Landscape : Orientation::Portrait;
    // Landscape swaps the A4 sides.
    doc_.pageSize_ = doc_.orientation_ == Orientation::Landscape ? QSize(A4HeightTwips, A4WidthTwips)
                                                                 : QSize(A4WidthTwips, A4HeightTwips);

    const Section* header = layout_->sectionOf(SectionKind::PageHeader);
    const Section* footer = layout_->sectionOf(SectionKind::PageFooter);
    pageHeader_ = header && header->visible ? header : nullptr;
    pageFooter_ = footer && footer->visible ? footer : nullptr;

    int headers = 0, footers = 0;
    const int groups = levelCount_ - 1;
    for (const Section& s : layout_->sections) {
        int level = -1;
        // Group headers take levels 0, 1 and so on in order of appearance. Group footers are
        // numbered from the innermost group outward. With 3 levels, the first footer is level 1,
        // the second level 0, and the detail level 2. Every other section gets -1.
        if (s.kind == SectionKind::GroupHeader)
            level = headers++;
        else if (s.kind == SectionKind::GroupFooter)
            level = groups - 1 - footers++;
        else if (s.kind == SectionKind::Detail)
            level = levelCount_ - 1;
        groupLevel_.push_back(level);
    }
}

int Paginator::sectionLevel(const Section& section) const
{
    // The section must be one of layout_'s own sections, since its index comes from pointer
    // arithmetic.
    const auto index = static_cast<size_t>(&section - layout_->sections.data());
    return groupLevel_[index];
}

void Paginator::collect(const db::HierarchicalResult& result, int level)
{
    db::Recordset& rs = result.recordset();
    const db::ResultTable& table = rs.storeRows();
    auto& mine = nodes_[static_cast<size_t>(level)];
    // Each record is followed by a recursive walk of its chapter, so the children of one record
    // follow those of the record before. With A having 2 children and B having 1, the next level
    // holds A's children at 0 and 1 and B's child at 2; A gets (0, 2) and B gets (2, 1).
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        const size_t index = mine.size();
        mine.push_back(Node{&table, rs.currentSlot(), 0, 0});
        if (level + 1 < levelCount_) {
            auto& children = nodes_[static_cast<size_t>(level + 1)];
            const int first = static_cast<int>(children.size());
            collect(result.chapter(layout_->levels[level + 1]), level + 1);
            mine[index].firstChild = first;
            mine[index].childCount = static_cast<int>(children.size()) - first;
        }
    }
}

Document Paginator::run()
{
    if (!data_.isNull()) {
        db::Recordset& top = data_.recordset();
        // collect moves the top recordset. Its position is restored afterwards, or it goes back to
        // the first record when it was at BOF or EOF.
        Variant bookmark;
        if (!top.isBOF() && !top.isEOF())
            bookmark = top.Bookmark();
        collect(data_, 0);
        if (!bookmark.isEmpty())
            top.setBookmark(bookmark);
        else
            top.MoveFirst();
    }
    // Report header and page sections see the first record of every level.
    if (!nodes_[0].empty()) {
        // The report header and the first page header read the first record of each level.
        ctx_[0] = 0;
        resetBelow(0);
    }

    const int footerHeight = pageFooter_ ? pageFooter_->effectiveHeight() : 0;
    bodyBottom_ = doc_.pageSize_.height() - layout_->bottomMargin - footerHeight;

    // The first page is added here rather than through startPage, so pageIndex_ stays 0.
    doc_.pages_.emplace_back();
    cursor_ = layout_->topMargin;
    bodyHasContent_ = false;
    pageHeaderPlaced_ = false;
    placeSection(layout_->sectionOf(SectionKind::ReportHeader), Scope{});
    placePageHeader();

    walk(0, 0, static_cast<int>(nodes_[0].size()));

    placeSection(layout_->sectionOf(SectionKind::ReportFooter), Scope{});
    finishPage();
    // With a sink, each page's tokens are filled as it finishes. Without one, they are filled
    // here, once the page count is known.
    if (!sink_)
        fillTokens();
    return std::move(doc_);
}

void Paginator::resetBelow(int level)
{
    for (int m = level + 1; m < levelCount_; ++m) {
        const int parent = ctx_[static_cast<size_t>(m - 1)];
        const Node* p = parent >= 0 ? &nodes_[static_cast<size_t>(m - 1)][static_cast<size_t>(parent)] : nullptr;
        // Each level below goes to the first child of its parent's current record, or to -1 when
        // that record has none.
        ctx_[static_cast<size_t>(m)] = p && p->childCount > 0 ? p->firstChild : -1;
    }
}

void Paginator::walk(int level, int lo, int hi)
{
    const bool innermost = level + 1 == levelCount_;
    // The innermost level has only the detail section; each outer level has a group header and
    // footer pair.
    const Section* header = innermost ? nullptr : layout_->groupHeader(level);
    const Section* footer = innermost ? nullptr : layout_->groupFooter(level);
    const Section* detail = innermost ? layout_->sectionOf(SectionKind::Detail) : nullptr;
    for (int i = lo; i < hi; ++i) {
        ctx_[static_cast<size_t>(level)] = i;
        resetBelow(level);
        const Scope scope{level, i};
        if (innermost) {
            placeSection(detail, scope);
        } else {
            const Node& node = nodes_[static_cast<size_t>(level)][static_cast<size_t>(i)];
            placeSection(header, scope);
            walk(level + 1, node.firstChild, node.firstChild + node.childCount);
            placeSection(footer, scope);
        }
    }
}

void Paginator::startPage()
{
    ++pageIndex_;
    doc_.pages_.emplace_back();
    cursor_ = layout_->topMargin;
    bodyHasContent_ = false;
    pageHeaderPlaced_ = false;
    placePageHeader();
}

void Paginator::placePageHeader()
{
    if (pageHeaderPlaced_)
        return;
    // The flag keeps the header to once per page. startPage clears it.
    pageHeaderPlaced_ = true;
    if (!pageHeader_)
        return;
    emitControls(*pageHeader_, 0, INT_MAX, cursor_, Scope{});
    cursor_ += pageHeader_->effectiveHeight();
}

void Paginator::finishPage()
{
    if (pageFooter_) {
        // The page footer is pinned to the page bottom, wherever the cursor stands.
        const int top = doc_.pageSize_.height() - layout_->bottomMargin - pageFooter_->effectiveHeight();
        emitControls(*pageFooter_, 0, INT_MAX, top, Scope{});
    }
    if (sink_) {
        // Only this page is held: its tokens now, then it goes.
        std::size_t next = 0;
        // tokenItems_ is cleared after each page, so it holds only this page's items.
        fillTokens(doc_.pages_.back(), pageIndex_, QString::number(pageTotal_), next);
        tokenItems_.clear();
        (*sink_)(doc_, pageIndex_, doc_.pages_.back());
        // The page and its texts are dropped after the sink returns. The text caches are cleared
        // with the text store, since their pointers point into it.
        doc_.pages_.pop_back();
        forgetTexts();
        return;
    }
    // The page is complete: it keeps no room to grow.
    doc_.pages_.back().items.shrink_to_fit();
}

void Paginator::newPage()
{
    finishPage();
    startPage();
}

void Paginator::placeSection(const Section* section, Scope scope)
{
    if (!section || !section->visible)
        return;
    const Section& s = *section;
    const int height = s.effectiveHeight();
    // A section with no visible controls only moves the cursor, and only when it fits and no break
    // is pending. It never starts a page.
    if (!s.hasVisibleControls()) {
        if (!pendingBreak_ && cursor_ + height <= bodyBottom_)
            cursor_ += height;
        return;
    }
    // A break before a section is honoured only after body content, so a report that begins with
    // such a section gets no blank first page.
    if (pendingBreak_ || (breaksBefore(s.pageBreak) && bodyHasContent_))
        newPage();
    pendingBreak_ = false;
    // keepTogether moves the whole section to a new page when the current one already has content.
    // A section taller than a page still splits.
    if (s.keepTogether && bodyHasContent_ && cursor_ + height > bodyBottom_)
        newPage();

    int offset = 0;
    for (;;) {
        // offset is how far down the section has already been placed. With bodyBottom 15000,
        // cursor 14000 and height 3000, room is 1000. A control spanning 500–1200 runs past 1000,
        // so the split is 500: part [0, 500) goes on this page, and the rest starts at the top of
        // the next page's body.
        const int room = bodyBottom_ - cursor_;
        if (height - offset <= room) {
            emitControls(s, offset, INT_MAX, cursor_ - offset, scope);
            cursor_ += height - offset;
            break;
        }
        // Split at the first control that does not fit whole in what is
        // left; everything above it stays on this page.
        const int limit = offset + room;
        int split = INT_MAX;
        for (const Control& c : s.controls)
            if (c.visible && c.top >= offset && c.bottom() > limit)
                split = std::min(split, c.top);
        // No control crosses the limit, so only blank space runs past it. The page counts as full.
        if (split == INT_MAX) {
            // Only blank space runs over the page end.
            emitControls(s, offset, INT_MAX, cursor_ - offset, scope);
            cursor_ = bodyBottom_;
            break;
        }
        // The first control that does not fit starts right at offset, so nothing more fits on this
        // page.
        if (split <= offset) {
            if (bodyHasContent_) {
                newPage();
                continue;
            }
            // Not even a fresh page holds it: place what starts on it.
            if (room <= 0) {
                emitControls(s, offset, INT_MAX, cursor_ - offset, scope);
                cursor_ += height - offset;
                break;
            }
            // On a fresh page that still cannot hold the control, every control starting above the
            // limit goes here, even though it runs past the body bottom.
            split = limit;
        }
        emitControls(s, offset, split, cursor_ - offset, scope);
        offset = split;
        newPage();
    }
    bodyHasContent_ = true;
    if (breaksAfter(s.pageBreak))
        pendingBreak_ = true;
}

void Paginator::emitControls(const Section& section, int from, int to, int sectionTop, Scope scope)
{
    for (const Control& c : section.controls) {
        // A negative top counts as 0 when choosing which part of a split a control belongs to. The
        // item's position still uses the real top.
        const int top = std::max(c.top, 0);
        if (c.visible && top >= from && top < to)
            emitControl(section, c, sectionTop, scope);
    }
}

void Paginator::emitControl(const Section& section, const Control& control, int sectionTop, Scope scope)
{
    PageItem item;
    item.control = &control;
    item.left = layout_->leftMargin + control.left;
    item.top = sectionTop + control.top;
    const int ownLevel = sectionLevel(section);
    // Sections without a level (report and page sections) read their fields at level 0.
    const int fieldLevel = ownLevel >= 0 ? ownLevel : 0;
    QString text;
    bool tokens = false;
    switch (control.kind) {
    case ControlKind::Label:
        text = control.caption;
        tokens = control.caption.contains(u'%');
        break;
    case ControlKind::Field: {
        const Variant value = fieldValue(control, levelOf(control.dataMember, fieldLevel));
        // Null, Empty and binary values print no text.
        if (!value.isNull() && !value.isEmpty() && value.type() != VarType::Binary)
            text = Format(value, control.format);
        break;
    }
    case ControlKind::Function:
        text = Format(control.function == FunctionKind::RoundedSum ? roundedSum(section, control, scope)
                                                                    : aggregate(control, scope),
                      control.format);
        break;
    case ControlKind::Line:
    case ControlKind::Box: break;
    case ControlKind::Image:
        item.held_.image = pictureOf(control, levelOf(control.dataMember, fieldLevel));
        // An image control with nothing to show produces no item.
        if (!item.held_.image)
            return;
        break;
    }
    if (item.kind() == PageItem::Kind::Text) {
        // A text item with no text, no tokens, no fill and no frame would show nothing, so it is
        // not added.
        if (text.isEmpty() && !tokens && !control.fillColor && !control.frameColor)
            return;
        // A label with tokens keeps its caption until they are filled.
        item.held_.text = storeText(control, text, control.kind == ControlKind::Label);
    }
    auto& items = doc_.pages_.back().items;
    // The index is taken before push_back, so it is the new item's index.
    if (tokens)
        tokenItems_.emplace_back(pageIndex_, static_cast<int>(items.size()));
    items.push_back(item);
}

const char16_t* Paginator::storeText(const Control& control, const QString& text, bool caption)
{
    if (text.isEmpty())
        return nullptr;
    if (caption) {
        auto it = captions_.find(&control);
        // A label's caption is stored once per control, however many times the label is printed.
        if (it == captions_.end())
            it = captions_.emplace(&control, doc_.texts_->add(text)).first;
        return it->second;
    }
    // A control printing one of the texts it printed lately (a company's
    // name on every invoice, a concept on every invoice's lines) shares it.
    RecentTexts& recent = recentTexts_[&control];
    for (const char16_t* known : recent.texts)
        if (known && TextStore::view(known) == text)
            return known;
    const char16_t* stored = doc_.texts_->add(text);
    // A fifth different text overwrites the oldest. After A, B, C and D, the text E replaces A in
    // slot 0.
    recent.texts[recent.next] = stored;
    recent.next = (recent.next + 1) % recent.texts.size();
    return stored;
}

void Paginator::forgetTexts()
{
    recentTexts_.clear();
    captions_.clear();
    doc_.texts_->clear();
}

int Paginator::levelOf(const QString& member, int fallback) const
{
    if (member.isEmpty())
        return fallback;
    for (int i = 0; i < levelCount_; ++i)
        if (layout_->levels[i].compare(member, Qt::CaseInsensitive) == 0)
            return i;
    throw VbError(ItemNotFound, QStringLiteral("No existe el miembro de datos \"%1\" en el informe \"%2\".")
                                    .arg(member, layout_->name));
}

int Paginator::columnOf(const db::ResultTable& table, const QString& field, int level)
{
    QHash<QString, int>& known = columns_[&table];
    // Cached under the upper-cased name. The first time each upper-cased name is asked for, the
    // lookup goes to the table's columnIndex.
    const QString key = field.toUpper();
    auto it = known.constFind(key);
    if (it != known.constEnd())
        return it.value();
    int column = table.columnIndex(field);
    if (column < 0)
        throw VbError(ItemNotFound, QStringLiteral("No existe el campo \"%1\" en \"%2\" (informe \"%3\").")
                                        .arg(field, layout_->levels[level], layout_->name));
    known.insert(key, column);
    return column;
}

Variant Paginator::fieldValue(const Control& control, int level)
{
    const int index = ctx_[static_cast<size_t>(level)];
    if (index < 0)
        return Variant::null();
    const Node& node = nodes_[static_cast<size_t>(level)][static_cast<size_t>(index)];
    // The field is read from the current record of the given level.
    return node.table->value(node.slot, columnOf(*node.table, control.dataField, level));
}

Variant Paginator::aggregate(const Control& control, Scope scope)
{
    const int level = levelOf(control.dataMember, levelCount_ - 1);
    int lo = 0;
    int hi = static_cast<int>(nodes_[static_cast<size_t>(level)].size());
    if (scope.level >= 0) {
        // At or above the section's own level, only the current record of that level counts, so a
        // Count over the group level in that group's footer gives 1.
        if (level <= scope.level) {
            lo = ctx_[static_cast<size_t>(level)];
            hi = lo < 0 ? lo : lo + 1;
        } else {
            lo = scope.node;
            hi = lo + 1;
            // Below the section's level, the range drops one level at a time: it runs from the
            // first node's first child to the end of the last node's children. This relies on
            // children being contiguous. With no scope level, the whole level counts.
            for (int m = scope.level; m < level && lo < hi; ++m) {
                const auto& ns = nodes_[static_cast<size_t>(m)];
                const Node& first = ns[static_cast<size_t>(lo)];
                const Node& last = ns[static_cast<size_t>(hi - 1)];
                lo = first.firstChild;
                hi = last.firstChild + last.childCount;
            }
        }
    }
    ExactDecimal sum;
    int count = 0;
    const auto& ns = nodes_[static_cast<size_t>(level)];
    for (int i = lo; i < hi; ++i) {
        const Node& node = ns[static_cast<size_t>(i)];
        const Variant& v = node.table->value(node.slot, columnOf(*node.table, control.dataField, level));
        // Null and Empty values are skipped by both functions. Count counts every other value,
        // while Sum adds only numeric, non-binary ones.
        if (v.isNull() || v.isEmpty())
            continue;
        ++count;
        if (control.function == FunctionKind::Sum && v.type() != VarType::Binary && IsNumeric(v))
            sum += ExactDecimal::fromDouble(CDbl(v));
    }
    return control.function == FunctionKind::Sum ? Variant(sum.toDouble()) : Variant(count);
}

Variant Paginator::roundedSum(const Section& section, const Control& control, Scope scope)
{
    ExactDecimal sum;
    // For each addend, the first control of the same section with that name is aggregated in the
    // same scope, by its own function, and rounded to addendPlaces before it is added. Sums of
    // 10.004 and 5.003 at 2 places give 10.00 + 5.00 = 15.00. An addend with no matching control
    // adds nothing.
    for (const QString& addend : control.addends) {
        for (const Control& c : section.controls) {
            if (c.name.compare(addend, Qt::CaseInsensitive) != 0)
                continue;
            const Variant v = aggregate(c, scope);
            if (!v.isNull() && !v.isEmpty())
                sum += ExactDecimal::fromDouble(CDbl(v)).rounded(control.addendPlaces);
            break;
        }
    }
    return Variant(sum.toDouble());
}

const QImage* Paginator::keepPicture(QImage image)
{
    // A picture that fails to load gives no pointer, so its control produces no item.
    if (image.isNull())
        return nullptr;
    doc_.pictures_->push_back(std::move(image));
    return &doc_.pictures_->back();
}

const QImage* Paginator::pictureOf(const Control& control, int level)
{
    // A fixed picture comes from control.picture and is loaded once per control.
    if (control.dataField.isEmpty()) {
        auto it = pictures_.find(&control);
        if (it == pictures_.end())
            it = pictures_.emplace(&control, keepPicture(QImage(control.picture))).first;
        return it->second;
    }
    const Variant value = fieldValue(control, level);
    if (value.type() != VarType::Binary || value.binaryValue().isEmpty())
        return nullptr;
    const QByteArray& bytes = value.binaryValue();
    auto it = fieldPictures_.constFind(bytes);
    if (it != fieldPictures_.constEnd())
        return it.value();
    const QImage* image = keepPicture(QImage::fromData(bytes));
    fieldPictures_.insert(bytes, image);
    return image;
}

// Fills the tokens of page `pageIndex` listed in tokenItems_ from `next` on.
void Paginator::fillTokens(Page& page, int pageIndex, const QString& pages, std::size_t& next)
{
    if (date_.isEmpty()) {
        // Date and time are taken once per Paginator, at the first fill, so every page shows the
        // same values.
        const DateValue now = Now();
        date_ = Format(Variant(now), QStringLiteral("dd/mm/yyyy"));
        time_ = Format(Variant(now), QStringLiteral("h:nn"));
    }
    for (; next < tokenItems_.size() && tokenItems_[next].first == pageIndex; ++next) {
        PageItem& item = page.items[static_cast<size_t>(tokenItems_[next].second)];
        const QString& caption = item.control->caption;
        QString out;
        out.reserve(caption.size() + 8);
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption[i];
            // A '%' at the end of the caption, or before any other letter, is copied as it stands.
            // "Page %p of %P" on the third of 7 pages becomes "Page 3 of 7".
            if (c == u'%' && i + 1 < caption.size()) {
                const QChar t = caption[i + 1];
                if (t == u'p') {
                    out += QString::number(pageIndex + 1);
                    ++i;
                    continue;
                }
                if (t == u'P') {
                    out += pages;
                    ++i;
                    continue;
                }
                if (t == u'D') {
                    out += date_;
                    ++i;
                    continue;
                }
                if (t == u'T') {
                    out += time_;
                    ++i;
                    continue;
                }
            }
            out += c;
        }
        // The filled text replaces the caption the label was stored with.
        item.held_.text = doc_.texts_->add(out);
    }
}

void Paginator::fillTokens()
{
    const QString pages = QString::number(doc_.pages_.size());
    std::size_t next = 0;
    // Each call advances next past one page's items. The list is in page order because items are
    // appended as pages advance.
    while (next < tokenItems_.size()) {
        const int index = tokenItems_[next].first;
        fillTokens(doc_.pages_[static_cast<size_t>(index)], index, pages, next);
    }
}

std::vector<const PageItem*> Document::itemsOf(int index, const QString& controlName) const
{
    std::vector<const PageItem*> out;
    // Items without a control are skipped. Names are compared case-insensitively.
    for (const PageItem& item : page(index).items)
        if (item.control && item.control->name.compare(controlName, Qt::CaseInsensitive) == 0)
            out.push_back(&item);
    return out;
}

QStringList Document::textsOf(int index, const QString& controlName) const
{
    QStringList out;
    for (const PageItem* item : itemsOf(index, controlName))
        out << item->text();
    return out;
}

std::vector<std::pair<int, const PageItem*>> Document::find(const QString& controlName) const
{
    std::vector<std::pair<int, const PageItem*>> out;
    for (int p = 0; p < pageCount(); ++p)
        for (const PageItem* item : itemsOf(p, controlName))
            out.emplace_back(p, item);
    return out;
}

Document layOut(const Layout& layout, const db::HierarchicalResult& data)
{
    return Paginator(layout, data).run();
}

namespace {

bool countsPages(const Layout& layout)
{
    // Only a visible label in a visible section counts.
    for (const Section& section : layout.sections)
        for (const Control& control : section.controls)
            if (section.visible && control.visible && control.kind == ControlKind::Label &&
                control.caption.contains(QStringLiteral("%P")))
                return true;
    return false;
}

} // namespace

int layOutPages(const Layout& layout, const db::HierarchicalResult& data, const PageSink& sink)
{
    int total = 0;
    if (countsPages(layout)) {
        // The first pass only counts pages: after the last page, total is its index plus 1.
        const PageSink count = [&total](const Document&, int index, Page&) { total = index + 1; };
        Paginator(layout, data, &count).run();
    }
    int pages = 0;
    // The second pass fills %P with the counted total and returns the number of pages sent to the
    // sink. With %P, the layout and reading of the data run twice.
    const PageSink counting = [&](const Document& frame, int index, Page& page) {
        pages = index + 1;
        sink(frame, index, page);
    };
    Paginator(layout, data, &counting, total).run();
    return pages;
}

} // namespace platform::report
