// Tab through every record window's fields goes in the order the clerk
// reads them on the screen: frame by frame, each top to bottom and left to
// right, the fields above the pages first, then each page from its first
// field. A field Tab skips or reaches out of turn gets a typed address's
// parts into the wrong columns.

#include "program/WindowCatalog.h"

#include "platform/controls/BoundWidget.h"
#include "platform/controls/TabbedPages.h"
#include "tests/support/FocusedField.h"
#include "tests/support/WindowContexts.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using platform::controls::BoundWidget;
using platform::controls::TabbedPages;
using testsupport::WindowHarness;

namespace {

// The field's own widget that Tab stops on, when it takes Tab at all.
bool takesTab(QWidget* field)
{
    if (!field->isVisible() || !field->isEnabled())
        return false;
    QWidget* stop = field;
    while (stop->focusProxy())
        stop = stop->focusProxy();
    if ((stop->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
        return true;
    const auto parts = field->findChildren<QWidget*>();
    return std::any_of(parts.begin(), parts.end(), [](QWidget* part) {
        return part->isVisible() && part->isEnabled() && (part->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    });
}

QRect onWindow(QWidget* widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The outermost frame between area and widget, or widget itself.
QWidget* blockIn(QWidget* area, QWidget* widget)
{
    QWidget* block = widget;
    for (QWidget* w = widget->parentWidget(); w && w != area; w = w->parentWidget()) {
        if (qobject_cast<QGroupBox*>(w))
            block = w;
    }
    return block;
}

// Blocks in reading order: rows top to bottom (a block whose top lies within
// half the height of the row's first block shares its row), each row left
// to right.
void sortForReading(QList<QWidget*>& blocks)
{
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](QWidget* a, QWidget* b) { return onWindow(a).top() < onWindow(b).top(); });
    QList<QWidget*> sorted;
    for (qsizetype first = 0; first < blocks.size();) {
        const QRect head = onWindow(blocks[first]);
        qsizetype end = first + 1;
        while (end < blocks.size()) {
            const QRect r = onWindow(blocks[end]);
            if (r.top() - head.top() >= std::min(head.height(), r.height()) / 2)
                break;
            ++end;
        }
        QList<QWidget*> row = blocks.mid(first, end - first);
        std::stable_sort(row.begin(), row.end(),
                         [](QWidget* a, QWidget* b) { return onWindow(a).left() < onWindow(b).left(); });
        sorted << row;
        first = end;
    }
    blocks = sorted;
}

// fields (all inside area) in the order the clerk reads them.
QList<QWidget*> readingOrder(QWidget* area, const QList<QWidget*>& fields)
{
    QList<QWidget*> blocks;
    for (QWidget* field : fields) {
        if (!blocks.contains(blockIn(area, field)))
            blocks << blockIn(area, field);
    }
    sortForReading(blocks);
    QList<QWidget*> order;
    for (QWidget* block : blocks) {
        if (fields.contains(block)) {
            order << block;
            continue;
        }
        QList<QWidget*> inside;
        for (QWidget* field : fields) {
            if (block->isAncestorOf(field))
                inside << field;
        }
        order << readingOrder(block, inside);
    }
    return order;
}

std::string names(const QList<QWidget*>& widgets)
{
    QStringList list;
    for (QWidget* w : widgets)
        list << w->objectName();
    return list.join(QStringLiteral(", ")).toStdString();
}

// What Tab stopped on counts as: its bound control, or the frame of its
// option buttons (one stop for the set); null for anything else.
QWidget* fieldAt(QWidget* focused)
{
    for (QWidget* w = focused; w; w = w->parentWidget()) {
        if (qobject_cast<BoundWidget*>(w))
            return w;
    }
    if (qobject_cast<QRadioButton*>(focused))
        return focused->parentWidget();
    return nullptr;
}

// The fields of area (pages of other tab controls left out) that take Tab.
QList<QWidget*> fieldsOf(QWidget* area, const QList<QWidget*>& leftOut)
{
    QList<QWidget*> fields;
    const auto elsewhere = [&leftOut](QWidget* w) {
        return std::any_of(leftOut.begin(), leftOut.end(), [w](QWidget* page) { return page->isAncestorOf(w); });
    };
    for (BoundWidget* field : area->findChildren<BoundWidget*>()) {
        if (!elsewhere(field) && takesTab(field))
            fields << field;
    }
    for (QRadioButton* option : area->findChildren<QRadioButton*>()) {
        QWidget* set = option->parentWidget();
        if (!elsewhere(option) && takesTab(option) && !fields.contains(set))
            fields << set;
    }
    return fields;
}

// The fields Tab reaches from the first of fields, in turn, each once.
QList<QWidget*> walkedByTab(const QList<QWidget*>& fields)
{
    QList<QWidget*> reached;
    static_cast<BoundWidget*>(fields.first())->SetFocus();
    QApplication::processEvents();
    for (int press = 0; press < 300 && reached.size() < fields.size(); ++press) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            break;
        if (QWidget* field = fieldAt(focused); fields.contains(field) && !reached.contains(field))
            reached << field;
        QTest::keyClick(focused, Qt::Key_Tab);
        QApplication::processEvents();
    }
    return reached;
}

struct Area {
    QString name;
    QList<QWidget*> fields;
    QWidget* container;
    TabbedPages* tabs;
    int page;
};

QList<Area> areasOf(QWidget* window)
{
    QList<Area> areas;
    QList<QWidget*> pages;
    const auto allTabs = window->findChildren<TabbedPages*>();
    for (TabbedPages* tabs : allTabs) {
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->widget(i);
    }
    areas.append({QStringLiteral("above the pages"), fieldsOf(window, pages), window, nullptr, -1});
    for (TabbedPages* tabs : allTabs) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i))
                continue;
            tabs->setTab(i);
            QApplication::processEvents();
            areas.append({tabs->objectName() + QStringLiteral(" page ") + QString::number(i),
                          fieldsOf(tabs->widget(i), {}), tabs->widget(i), tabs, i});
        }
    }
    return areas;
}

TEST(RecordWindowsTabOrder, TabGoesThroughEachPagesFieldsInTheOrderTheyStandOnTheScreen)
{
    struct Case {
        const char* window;
        std::function<void(QWidget&)> prepare;
        // Where the window's own order is laid down: the area and its
        // fields in that order.
        std::map<QString, QStringList> laidDown{};
    };
    const auto contract = testsupport::contractContext;
    const auto invoice = testsupport::invoiceContext;
    const std::vector<Case> cases = {
        // The logo's check box comes after the navigator, with the logo.
        {"frmEMPRESAS",
         {},
         {{QStringLiteral("SSTab1 page 0"),
           {"txtDOMICILIO_EMPRESA", "txtLOCALIDAD_EMPRESA", "MkCPEmpresa", "DCmPROVINCIA_EMPRESA", "MkTLF1_EMPRESA",
            "MkTLF2_EMPRESA", "MkFAX_EMPRESA", "chkESUTE_EMPRESA", "txtNSS_EMPRESA", "MkCCC_EMPRESA",
            "MkSUFIJOREC_EMPRESA", "txtEMAIL_EMPRESA", "txtWEB_EMPRESA", "OBSV1_EMPRESA", "ChkUsarLogo"}}}},
        {"frmCLIENTES",
         {},
         {{QStringLiteral("above the pages"),
           {"txtCOD_EMPRESA", "MkCIF", "TxtNOMBRE_CLIENTE", "DTP_FALTA_CLIENTE", "txtDOMICILIO_CLIENTE",
            "txtLOCALIDAD_CLIENTE", "MkCPCliente", "DCmPROVINCIA", "MkTLF1", "MkTLF2", "MkFAX", "chkPUBLICO",
            "DCmbTIPOADMON", "MkCCC", "txtEMAIL", "txtWEB", "OBSV1"}}}},
        {"frmCONTRATOS",
         [](QWidget& w) {
             w.setProperty("CodEmpresa", testsupport::kCompany);
             w.setProperty("NifCliente", testsupport::kClient);
         }},
        {"frmPERFILES", contract},
        {"frmPERFILES_CONCEPTOS",
         [contract](QWidget& w) {
             contract(w);
             w.setProperty("CodPerfil", QStringLiteral("COMP"));
             w.setProperty("CodConcepto", QStringLiteral("COM"));
         }},
        {"frmPAGADORES", contract},
        {"frmPAGADORES_CORTO",
         [contract](QWidget& w) {
             contract(w);
             w.setProperty("NifPagador", testsupport::kPayer);
         }},
        {"frmUSUARIOS", contract},
        {"frmUSUARIOS_CONCEPTOS",
         [contract](QWidget& w) {
             contract(w);
             w.setProperty("CodUsuario", 10001);
         }},
        {"frmFACTURACION",
         [contract](QWidget& w) {
             contract(w);
             w.setProperty("AnyoFacturacion", QStringLiteral("12"));
             w.setProperty("NumFacturacion", QStringLiteral("0001"));
         }},
        {"frmFACTURASPAGADOR", invoice},
        {"frmFACTURASPAGADORDETALLES", invoice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        WindowHarness harness;
        harness.db().addProfileConcept({});
        harness.db().addConcept({.code = QStringLiteral("DES"), .name = QStringLiteral("DESAYUNO")});
        harness.db().addUserConcept({});
        harness.db().addInvoice({});
        harness.db().addInvoiceLine({});
        program::registerWindows();
        QWidget* window = harness.open(QString::fromLatin1(c.window), c.prepare);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();

        for (const Area& area : areasOf(window)) {
            SCOPED_TRACE(area.name.toStdString());
            if (area.fields.isEmpty())
                continue;
            if (area.tabs) {
                area.tabs->setTab(area.page);
                QApplication::processEvents();
            }
            const QList<QWidget*> onScreen = readingOrder(area.container, area.fields);
            const QList<QWidget*> walked = walkedByTab(onScreen);
            if (const auto own = c.laidDown.find(area.name); own != c.laidDown.end())
                EXPECT_EQ(names(walked), own->second.join(QStringLiteral(", ")).toStdString());
            else
                EXPECT_EQ(names(walked), names(onScreen));
        }
    }
}

} // namespace
