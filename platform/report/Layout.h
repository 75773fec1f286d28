#pragma once
// Banded report layouts: a named definition of sections and controls that
// the report engine fills from a hierarchical result (platform/db/Hierarchy.h).
// A layout is plain data, built in code; the engine never changes it.
//
// Units: every position and size is in twips (1/1440 inch). Control
// positions are measured from the section's top left corner, and sections
// start at the left margin. Font sizes are points (20 twips a point).
//
// Levels: `levels` names the data members of the hierarchy, outermost first.
// levels[0] is the layout's data member (the top-level recordset); each
// further level is reached through the chapter of that name of its parent's
// current row.
//
// Sections, in printing order (report and page sections are optional):
//   report header, page header,
//   one group header per level but the innermost (outermost first),
//   the detail (the innermost level),
//   the group footers (innermost first),
//   page footer, report footer.
// A layout with one level has no group sections. validate() checks this.
//
// Heights: a section with `height` below 0 has no height set: it is as high
// as its lowest control reaches, or DefaultSectionHeight when it holds no
// control. A hidden section prints nothing and takes no room; a hidden
// control prints nothing.
//
// Names: sections and controls are found by name without regard to letter
// case; an unknown name raises VbError 9 with a description naming it.
//
// Controls (see ControlKind):
// - label: `caption`, which may hold "%p" (page number), "%P" (number of
//   pages), "%D" (date) and "%T" (time); font, alignment, optional fill and
//   frame colours.
// - field: `dataField` of the current record of level `dataMember` (empty:
//   the section's own level; report and page sections: the outermost level),
//   shown through Format with `format` (empty: the value as text; Null shows
//   nothing).
// - function: the sum of `dataField` (numbers, numeric texts; added up
//   exactly, ExactDecimal.h), or the count of the records in which it has a value
//   (not Null, not Empty), over every
//   record of level `dataMember` (empty: the innermost level) that belongs to
//   the section's current group: a group header or footer of level k covers
//   the records under the current record of level k; the detail its own
//   record; report and page sections every record. Shown through `format`.
//   A rounded-sum function adds the functions of its own section named in
//   `addends`, each rounded half away from zero to `addendPlaces` places
//   first (an invoice's total from its base and VAT as they show).
// - line: from (left, top) to (left + width, top + height): horizontal with
//   height 0, vertical with width 0; thin and black.
// - box: a rectangle or rounded rectangle with a thin border (`frameColor`,
//   black when unset), filled with `fillColor` when set.
// - image: the picture in the file or Qt resource `picture`, or in the binary
//   field `dataField` of the current record of level `dataMember`, fitted
//   into the control keeping its proportions and centred.

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform::report {

// Height of a section that holds nothing and has no height set.
inline constexpr int DefaultSectionHeight = 360;
// Margins that a layout does not set.
inline constexpr int DefaultMargin = 1440;

// Values as the run time numbers them (1 = portrait).
enum class Orientation { PrinterDefault = 0, Portrait = 1, Landscape = 2 };
enum class Alignment { Left = 0, Right = 1, Center = 2 };
enum class PageBreak { None = 0, Before = 1, After = 2, BeforeAndAfter = 3 };
enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };
enum class ControlKind { Label, Field, Function, Line, Box, Image };
enum class FunctionKind { Sum, Count, RoundedSum };
enum class BoxShape { Rectangle, RoundedRectangle };

struct FontSpec {
    QString face = QStringLiteral("Arial");
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

FontSpec fontSpec(const QString& face, double size, bool bold = false, bool italic = false);

struct Control {
    QString name;
    ControlKind kind = ControlKind::Label;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;

    QString caption;                  // label
    std::optional<FontSpec> font;     // label, field, function: else the layout's font
    Alignment alignment = Alignment::Left;
    QColor foreColor = QColor(0, 0, 0);
    std::optional<QColor> fillColor;  // label, field, function, box
    std::optional<QColor> frameColor; // label, field, function: frame; box: border
    QString dataMember;               // field, function, image from a field
    QString dataField;
    QString format;                   // field, function
    FunctionKind function = FunctionKind::Sum;
    QStringList addends;              // rounded-sum function
    int addendPlaces = 2;
    BoxShape shape = BoxShape::Rectangle;
    QString picture;                  // image from a file or resource

    int bottom() const { return top + height; }

    // Chainable settings for layouts written in code:
    //   rptLabel("lblTotal", 7215, 640, 1530, 300, "Total Factura:").withFont(fontSpec("Arial", 11.25, true))
    Control& withFont(const FontSpec& wanted);
    // Sets bold on the control's own font (Arial 8.25 when it had none).
    Control& bold(bool on = true);
    Control& aligned(Alignment value);
    Control& formatted(const QString& pattern);
    Control& filled(const QColor& color);
    Control& framed(const QColor& color = QColor(0, 0, 0));
    Control& rounded();
    Control& hidden();
    Control& from(const QString& member);
};

Control rptLabel(const QString& name, int left, int top, int width, int height, const QString& caption = {});
Control rptField(const QString& name, int left, int top, int width, int height, const QString& dataField,
                 const QString& dataMember = {});
Control rptFunction(const QString& name, int left, int top, int width, int height, FunctionKind function,
                    const QString& dataField, const QString& dataMember = {});
Control rptRoundedSum(const QString& name, int left, int top, int width, int height, const QStringList& addends,
                      int addendPlaces = 2);
Control rptLine(const QString& name, int left, int top, int width, int height);
Control rptBox(const QString& name, int left, int top, int width, int height, BoxShape shape = BoxShape::Rectangle);
Control rptImage(const QString& name, int left, int top, int width, int height, const QString& picture);
Control rptImageField(const QString& name, int left, int top, int width, int height, const QString& dataField,
                      const QString& dataMember = {});

struct Section {
    QString name;
    SectionKind kind = SectionKind::Detail;
    int height = -1; // below 0: not set
    bool visible = true;
    bool keepTogether = false;
    PageBreak pageBreak = PageBreak::None;
    std::vector<Control> controls;

    // The room the section takes when visible (see the header comment).
    int effectiveHeight() const;
    // Whether any visible control would print.
    bool hasVisibleControls() const;

    // VbError 9 for an unknown name.
    Control& control(const QString& controlName);
    const Control& control(const QString& controlName) const;
    Control* findControl(const QString& controlName);
    const Control* findControl(const QString& controlName) const;

    // Chainable settings.
    Section& add(Control c);
    Section& hidden();
    Section& keptTogether(bool on = true);
    Section& breaking(PageBreak value);
};

Section rptSection(SectionKind kind, const QString& name, int height = -1, std::vector<Control> controls = {});

struct Layout {
    QString name;
    QStringList levels; // data members, outermost first; levels[0] is the layout's data member
    QString title;
    int width = 0; // printable width
    int leftMargin = DefaultMargin;
    int topMargin = DefaultMargin;
    int rightMargin = DefaultMargin;
    int bottomMargin = DefaultMargin;
    Orientation orientation = Orientation::PrinterDefault;
    FontSpec font;
    QString caption; // preview window
    int windowLeft = 1000;
    int windowTop = 1000;
    int windowWidth = 10845;
    int windowHeight = 11895;
    std::vector<Section> sections; // printing order

    QString dataMember() const { return levels.value(0); }

    // VbError 9 for an unknown name.
    Section& section(const QString& sectionName);
    const Section& section(const QString& sectionName) const;
    Section* findSection(const QString& sectionName);
    const Section* findSection(const QString& sectionName) const;

    // Sections by role; null when the layout has none.
    const Section* sectionOf(SectionKind kind) const;
    // Group header and footer of level `level` (0 = outermost).
    const Section* groupHeader(int level) const;
    const Section* groupFooter(int level) const;

    // Throws std::invalid_argument naming what is wrong: no level, sections
    // out of order, group sections not matching the levels, no detail,
    // duplicate section names.
    void validate() const;
};

} // namespace platform::report
