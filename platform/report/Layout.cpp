/*
 * Builds report layouts and answers questions about them. The Control and Section setters return
 * *this, so a control or section can be built in one chained expression from an rpt* factory.
 * Names are looked up without regard to case: the find* methods answer null when nothing matches,
 * while control() and section() throw a VbError. groupHeader and groupFooter map a data level to
 * its section. validate checks section order, counts and names, and the addends of rounded sums,
 * and throws std::invalid_argument on the first problem it finds.
 */
#include "platform/report/Layout.h"

#include "platform/VbError.h"

#include <algorithm>
#include <stdexcept>

namespace platform::report {

namespace {

// Every name lookup and the duplicate-name check in validate go through this comparison, so
// "Total" and "TOTAL" are the same name.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Always throws VbError SubscriptOutOfRange, so the throwing lookups below can end without a
// return statement.
[[noreturn]] void unknownName(const QString& what, const QString& name, const QString& owner)
{
    throw VbError(vberr::SubscriptOutOfRange,
                  QStringLiteral("No existe %1 \"%2\" en %3.").arg(what, name, owner));
}

// The printing order rank of each kind.
int rankOf(SectionKind kind)
{
    // validate requires these ranks never to decrease along the section list, which fixes the
    // printing order of the kinds.
    switch (kind) {
    case SectionKind::ReportHeader: return 0;
    case SectionKind::PageHeader: return 1;
    case SectionKind::GroupHeader: return 2;
    case SectionKind::Detail: return 3;
    case SectionKind::GroupFooter: return 4;
    case SectionKind::PageFooter: return 5;
    case SectionKind::ReportFooter: return 6;
    }
    // Reached only for a value outside the listed enumerators, which then ranks with the report
    // header.
    return 0;
}

// Every field not set here keeps the default from Control's declaration.
Control makeControl(ControlKind kind, const QString& name, int left, int top, int width, int height)
{
    Control c;
    c.name = name;
    c.kind = kind;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    return c;
}

} // namespace

FontSpec fontSpec(const QString& face, double size, bool bold, bool italic)
{
    FontSpec f;
    f.face = face;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    return f;
}

Control& Control::withFont(const FontSpec& wanted)
{
    font = wanted;
    return *this;
}

Control& Control::bold(bool on)
{
    // A control without a font gets a default FontSpec first, so its face and size are FontSpec's
    // defaults and only bold is set.
    if (!font)
        font = FontSpec();
    font->bold = on;
    return *this;
}

Control& Control::aligned(Alignment value)
{
    alignment = value;
    return *this;
}

Control& Control::formatted(const QString& pattern)
{
    format = pattern;
    return *this;
}

Control& Control::filled(const QColor& color)
{
    fillColor = color;
    return *this;
}

Control& Control::framed(const QColor& color)
{
    frameColor = color;
    return *this;
}

Control& Control::rounded()
{
    shape = BoxShape::RoundedRectangle;
    return *this;
}

Control& Control::hidden()
{
    visible = false;
    return *this;
}

Control& Control::from(const QString& member)
{
    dataMember = member;
    return *this;
}

Control rptLabel(const QString& name, int left, int top, int width, int height, const QString& caption)
{
    Control c = makeControl(ControlKind::Label, name, left, top, width, height);
    c.caption = caption;
    return c;
}

Control rptField(const QString& name, int left, int top, int width, int height, const QString& dataField,
                 const QString& dataMember)
{
    Control c = makeControl(ControlKind::Field, name, left, top, width, height);
    c.dataField = dataField;
    c.dataMember = dataMember;
    return c;
}

Control rptFunction(const QString& name, int left, int top, int width, int height, FunctionKind function,
                    const QString& dataField, const QString& dataMember)
{
    Control c = makeControl(ControlKind::Function, name, left, top, width, height);
    c.function = function;
    c.dataField = dataField;
    c.dataMember = dataMember;
    return c;
}

Control rptRoundedSum(const QString& name, int left, int top, int width, int height, const QStringList& addends,
                      int addendPlaces)
{
    Control c = makeControl(ControlKind::Function, name, left, top, width, height);
    c.function = FunctionKind::RoundedSum;
    c.addends = addends;
    c.addendPlaces = addendPlaces;
    return c;
}

Control rptLine(const QString& name, int left, int top, int width, int height)
{
    return makeControl(ControlKind::Line, name, left, top, width, height);
}

Control rptBox(const QString& name, int left, int top, int width, int height, BoxShape shape)
{
    Control c = makeControl(ControlKind::Box, name, left, top, width, height);
    c.shape = shape;
    return c;
}

Control rptImage(const QString& name, int left, int top, int width, int height, const QString& picture)
{
    Control c = makeControl(ControlKind::Image, name, left, top, width, height);
    c.picture = picture;
    return c;
}

Control rptImageField(const QString& name, int left, int top, int width, int height, const QString& dataField,
                      const QString& dataMember)
{
    Control c = makeControl(ControlKind::Image, name, left, top, width, height);
    c.dataField = dataField;
    c.dataMember = dataMember;
    return c;
}

// A negative height means "fit the controls": with controls ending at 300 and 500 twips the height
// is 500. Without controls it is DefaultSectionHeight, and a height of 0 is kept as 0.
int Section::effectiveHeight() const
{
    if (height >= 0)
        return height;
    if (controls.empty())
        return DefaultSectionHeight;
    int lowest = 0;
    for (const Control& c : controls)
        lowest = std::max(lowest, c.bottom());
    return lowest;
}

bool Section::hasVisibleControls() const
{
    // Hidden controls do not count, so a section whose controls are all hidden answers false.
    for (const Control& c : controls)
        if (c.visible)
            return true;
    return false;
}

Control* Section::findControl(const QString& controlName)
{
    for (Control& c : controls)
        if (sameName(c.name, controlName))
            return &c;
    return nullptr;
}

const Control* Section::findControl(const QString& controlName) const
{
    // Delegates to the non-const lookup, which only reads, so both overloads answer alike.
    return const_cast<Section*>(this)->findControl(controlName);
}

Control& Section::control(const QString& controlName)
{
    if (Control* c = findControl(controlName))
        return *c;
    // unknownName does not return, so this throws with the section's name in the message.
    unknownName(QStringLiteral("el control"), controlName, QStringLiteral("la sección \"%1\"").arg(name));
}

const Control& Section::control(const QString& controlName) const
{
    return const_cast<Section*>(this)->control(controlName);
}

Section& Section::add(Control c)
{
    controls.push_back(std::move(c));
    return *this;
}

Section& Section::hidden()
{
    visible = false;
    return *this;
}

Section& Section::keptTogether(bool on)
{
    keepTogether = on;
    return *this;
}

Section& Section::breaking(PageBreak value)
{
    pageBreak = value;
    return *this;
}

Section rptSection(SectionKind kind, const QString& name, int height, std::vector<Control> controls)
{
    Section s;
    s.kind = kind;
    s.name = name;
    s.height = height;
    s.controls = std::move(controls);
    return s;
}

Section* Layout::findSection(const QString& sectionName)
{
    for (Section& s : sections)
        if (sameName(s.name, sectionName))
            return &s;
    return nullptr;
}

const Section* Layout::findSection(const QString& sectionName) const
{
    return const_cast<Layout*>(this)->findSection(sectionName);
}

Section& Layout::section(const QString& sectionName)
{
    if (Section* s = findSection(sectionName))
        return *s;
    // Throws like Section::control, naming the report instead of the section.
    unknownName(QStringLiteral("la sección"), sectionName, QStringLiteral("el informe \"%1\"").arg(name));
}

const Section& Layout::section(const QString& sectionName) const
{
    return const_cast<Layout*>(this)->section(sectionName);
}

// The first section of that kind in list order, or null when the layout has none.
const Section* Layout::sectionOf(SectionKind kind) const
{
    for (const Section& s : sections)
        if (s.kind == kind)
            return &s;
    return nullptr;
}

// Headers are counted in list order, so level 0 is the first and outermost header. With headers A
// and B, level 1 gives B, level 2 gives null, and a negative level never matches the counter, so
// it gives null too.
const Section* Layout::groupHeader(int level) const
{
    int index = 0;
    for (const Section& s : sections)
        if (s.kind == SectionKind::GroupHeader) {
            if (index == level)
                return &s;
            ++index;
        }
    return nullptr;
}

// With footers X, Y and Z, level 0 gives index 2 (Z) and level 2 gives index 0 (X); level 3 gives
// index -1, which is null.
const Section* Layout::groupFooter(int level) const
{
    // Footers stand innermost first: the last one belongs to level 0.
    std::vector<const Section*> footers;
    for (const Section& s : sections)
        if (s.kind == SectionKind::GroupFooter)
            footers.push_back(&s);
    const int index = static_cast<int>(footers.size()) - 1 - level;
    // A negative level would give an index past the end, so it is turned away here as well.
    if (level < 0 || index < 0)
        return nullptr;
    return footers[static_cast<size_t>(index)];
}

void Layout::validate() const
{
    // Throws std::invalid_argument with the report's name and never returns, so each failed check
    // stops validation at once.
    const auto fail = [this](const QString& what) {
        throw std::invalid_argument(QStringLiteral("Informe \"%1\": %2").arg(name, what).toStdString());
    };
    if (levels.isEmpty())
        fail(QStringLiteral("no tiene origen de datos"));
    int headers = 0, footers = 0, details = 0;
    int lastRank = -1;
    for (size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        const int rank = rankOf(s.kind);
        // Non-decreasing ranks force the order report header, page header, group headers, detail,
        // group footers, page footer, report footer; any kind may be left out.
        if (rank < lastRank)
            fail(QStringLiteral("la sección \"%1\" está fuera de orden").arg(s.name));
        // Only group headers and footers may share a rank, one per level; any other kind appearing
        // twice is rejected.
        if (rank == lastRank && s.kind != SectionKind::GroupHeader && s.kind != SectionKind::GroupFooter)
            fail(QStringLiteral("la sección \"%1\" está repetida").arg(s.name));
        lastRank = rank;
        headers += s.kind == SectionKind::GroupHeader;
        footers += s.kind == SectionKind::GroupFooter;
        details += s.kind == SectionKind::Detail;
        // Each name is compared with all earlier ones without regard to case, so "Det" and "DET"
        // clash.
        for (size_t j = 0; j < i; ++j)
            if (sameName(sections[j].name, s.name))
                fail(QStringLiteral("hay dos secciones \"%1\"").arg(s.name));
        for (const Control& c : s.controls) {
            // Only RoundedSum controls have addends to check; every other control is skipped.
            if (c.kind != ControlKind::Function || c.function != FunctionKind::RoundedSum)
                continue;
            for (const QString& addend : c.addends) {
                const auto named = std::find_if(s.controls.begin(), s.controls.end(),
                                                [&](const Control& o) { return sameName(o.name, addend); });
                // Each addend must name a Function control in the same section that is not itself
                // a RoundedSum. A sum of sums, an addend from another section and an unknown name
                // all fail.
                if (named == s.controls.end() || named->kind != ControlKind::Function ||
                    named->function == FunctionKind::RoundedSum)
                    fail(QStringLiteral("\"%1\" suma \"%2\", que no es una función de la sección \"%3\"")
                             .arg(c.name, addend, s.name));
            }
        }
    }
    // A layout without a detail section fails here, and so would a second one if the repeat check
    // above had not already caught it.
    if (details != 1)
        fail(QStringLiteral("necesita una sección de detalle"));
    // The innermost level prints through the detail, so the other levels each need a header and a
    // footer: three levels need two of each.
    const int groups = static_cast<int>(levels.size()) - 1;
    if (headers != groups || footers != groups)
        fail(QStringLiteral("tiene %1 niveles y %2 encabezados y %3 pies de grupo")
                 .arg(levels.size())
                 .arg(headers)
                 .arg(footers));
}

} // namespace platform::report
