// The rules of the bulk invoice-state change, without the dialog: allowed
// moves, date groups, date proposals and the checks before applying.

#include "runs/EstadosFacturaReglas.h"

#include <gtest/gtest.h>

namespace E = runs::EstadosFactura;
using E::Trato;

namespace {

// Exercises the bulk invoice-state change rules with no dialog. It covers which new state codes
// each current state allows and the filter built from them, how each new code treats the four date
// groups and which group takes focus, and the proposed issue, presentation and due dates. It also
// covers compruebaDatos, which checks a Datos in a fixed order and reports the first failure with
// its message, focus and group. compruebaDatos also empties the dates of unchecked groups in the
// Datos it is given, and the last assertion relies on that. The helper builds a day and month in
// one fixed year.
QDate d(int day, int month)
{
    // One year for every case keeps the day arithmetic fixed: 10/03 plus 30 days is 09/04, which
    // the due-date cases rely on.
    return QDate(2026, month, day);
}

TEST(EstadosFacturaReglas, EachCurrentStateAllowsItsNewStatesInTableOrder)
{
    struct Case {
        const char* actual;
        QStringList codes;
        const char* filter;
    };
    // Both the allowed codes and the filter over COD_ESTADOFACT must match, with the codes
    // OR-joined in the same table order. An empty current state allows all five codes.
    const std::vector<Case> cases = {
        {"PENDIENTE", {"EM"}, "COD_ESTADOFACT='EM'"},
        {"EMITIDA", {"PE", "PR"}, "COD_ESTADOFACT='PE' OR COD_ESTADOFACT='PR'"},
        {"PRESENTADA",
         {"PE", "EM", "CO", "VE"},
         "COD_ESTADOFACT='PE' OR COD_ESTADOFACT='EM' OR COD_ESTADOFACT='CO' OR COD_ESTADOFACT='VE'"},
        {"VENCIDA",
         {"PE", "EM", "PR", "CO"},
         "COD_ESTADOFACT='PE' OR COD_ESTADOFACT='EM' OR COD_ESTADOFACT='PR' OR COD_ESTADOFACT='CO'"},
        {"COBRADA",
         {"PE", "EM", "PR", "VE"},
         "COD_ESTADOFACT='PE' OR COD_ESTADOFACT='EM' OR COD_ESTADOFACT='PR' OR COD_ESTADOFACT='VE'"},
        {"",
         {"PE", "EM", "PR", "CO", "VE"},
         "COD_ESTADOFACT='PE' OR COD_ESTADOFACT='EM' OR COD_ESTADOFACT='PR' OR COD_ESTADOFACT='CO' OR "
         "COD_ESTADOFACT='VE'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actual);
        EXPECT_EQ(E::estadosFinPermitidos(QString::fromLatin1(c.actual)), c.codes);
        EXPECT_EQ(E::filtroEstadosFin(QString::fromLatin1(c.actual)), QString::fromLatin1(c.filter));
    }
    EXPECT_EQ(E::estadosActuales(), QStringList({"PENDIENTE", "EMITIDA", "PRESENTADA", "COBRADA", "VENCIDA"}));
}

TEST(EstadosFacturaReglas, EachNewStateLaysOutTheDateGroups)
{
    // The short aliases keep each case's per-group array readable. For PR, {C, F, F, B} leaves the
    // first group as a checkbox, forces the next two and blanks the last.
    const Trato B = Trato::Borrado;
    const Trato C = Trato::Casilla;
    const Trato F = Trato::Forzado;
    struct Case {
        const char* code;
        std::array<Trato, E::kGrupos> groups;
        std::optional<E::Grupo> focus;
    };
    // Only PR, VE and CO name a group to focus. PR and VE share one layout and differ only in
    // focus, and an empty code blanks every group.
    const std::vector<Case> cases = {
        {"PE", {C, B, B, B}, std::nullopt}, {"EM", {C, B, B, B}, std::nullopt},
        {"PR", {C, F, F, B}, E::Presentacion}, {"VE", {C, F, F, B}, E::Vencimiento},
        {"CO", {C, F, F, F}, E::Cobro},        {"", {B, B, B, B}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const E::Disposicion layout = E::disposicion(QString::fromLatin1(c.code));
        EXPECT_EQ(layout.grupos, c.groups);
        EXPECT_EQ(layout.foco, c.focus);
    }
}

TEST(EstadosFacturaReglas, DateProposals)
{
    const QDate today = d(10, 3);
    // Issue: today when empty, else kept.
    EXPECT_EQ(E::propuestaEmision(std::nullopt, today), today);
    EXPECT_EQ(E::propuestaEmision(d(1, 2), today), d(1, 2));

    struct Presentation {
        const char* name;
        std::optional<QDate> presentation, issue;
        QDate expected;
    };
    // Presentation never falls before issue. An empty date becomes the later of today and the
    // issue date, and an earlier date is raised to the issue date. Any other date is kept, and
    // with no issue date a given date stands.
    const std::vector<Presentation> presentations = {
        {"empty, no issue date: today", std::nullopt, std::nullopt, today},
        {"empty, earlier issue date: today", std::nullopt, d(1, 3), today},
        {"empty, later issue date: the issue date", std::nullopt, d(15, 3), d(15, 3)},
        {"earlier than the issue date: raised", d(2, 3), d(5, 3), d(5, 3)},
        {"later than the issue date: kept", d(8, 3), d(5, 3), d(8, 3)},
        {"no issue date: kept", d(2, 3), std::nullopt, d(2, 3)},
    };
    for (const Presentation& c : presentations) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(E::propuestaPresentacion(c.presentation, c.issue, today), c.expected);
    }

    struct Due {
        const char* name;
        std::optional<QDate> due, presentation;
        std::optional<QDate> expected;
    };
    // The due date has a floor of presentation plus the days passed, here 30: from 10/03 that
    // floor is 09/04, so 01/04 is raised while 09/04 and 20/04 are kept. With no presentation date
    // there is no proposal, even when a due date exists.
    const std::vector<Due> dues = {
        {"empty: presentation + 30", std::nullopt, d(10, 3), d(9, 4)},
        {"01/04 raised to 09/04", d(1, 4), d(10, 3), d(9, 4)},
        {"20/04 kept", d(20, 4), d(10, 3), d(20, 4)},
        {"09/04 kept", d(9, 4), d(10, 3), d(9, 4)},
        {"no presentation date: none", d(20, 4), std::nullopt, std::nullopt},
    };
    for (const Due& c : dues) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(E::propuestaVencimiento(c.due, c.presentation, 30), c.expected);
    }
}

TEST(EstadosFacturaReglas, TheChecksInOrderWithTheirFocus)
{
    using F = E::Foco;
    const std::optional<QDate> none;
    struct Case {
        const char* name;
        E::Datos data;
        std::optional<QString> message; // none: passes
        // These defaults let passing cases leave out focus, group and proposal. The group is
        // compared only when the focus is Fecha.
        F focus = F::Fecha;
        E::Grupo group = E::Emision;
        bool proposeDue = false;
    };
    // Builds a Datos from the current state name, the new code, and the checked flags and dates,
    // each array indexed by group.
    auto data = [](const char* actual, const char* nuevo, std::array<bool, 4> checked,
                   std::array<std::optional<QDate>, 4> dates) {
        return E::Datos{QString::fromLatin1(actual), QString::fromLatin1(nuevo), checked, dates};
    };
    // Cases follow the check order: current state, new state, then issue, presentation, due and
    // collection, each first for emptiness and then against earlier dates. With issue checked, the
    // due date is compared with the issue date only, so a due date before presentation still
    // passes. Equal dates pass.
    const std::vector<Case> cases = {
        {"no current state", data("", "EM", {}, {}), "Seleccione un Estado actual de las facturas", F::EstadoActual},
        {"no new state", data("EMITIDA", "", {}, {}), "Seleccione un nuevo Estado para las facturas", F::EstadoNuevo},
        {"issue checked, empty", data("PENDIENTE", "EM", {true, false, false, false}, {}),
         "Escriba la nueva \"Fecha de Emisión\" de las facturas", F::Fecha, E::Emision},
        {"presentation empty", data("EMITIDA", "PR", {false, true, true, false}, {none, none, d(9, 4), none}),
         "Escriba la nueva \"Fecha de Presentación\" de las facturas", F::Fecha, E::Presentacion},
        {"presentation before issue",
         data("EMITIDA", "PR", {true, true, true, false}, {d(12, 3), d(10, 3), d(9, 4), none}),
         "La fecha de \"Presentación\" de la factura no puede ser anterior a la \"Fecha de Emisión\"", F::Fecha,
         E::Presentacion},
        {"due empty: the proposal follows",
         data("EMITIDA", "PR", {false, true, true, false}, {none, d(10, 3), none, none}),
         "Escriba la nueva \"Fecha de Vencimiento\" de las facturas", F::Fecha, E::Vencimiento, true},
        {"due before issue", data("EMITIDA", "PR", {true, true, true, false}, {d(5, 3), d(10, 3), d(4, 3), none}),
         "La fecha de \"Vencimiento\" de la factura no puede ser anterior a la \"Fecha de Emisión\"", F::Fecha,
         E::Vencimiento},
        {"due before presentation, issue unchecked",
         data("EMITIDA", "PR", {false, true, true, false}, {none, d(10, 3), d(9, 3), none}),
         "La fecha de \"Vencimiento\" de la factura no puede ser anterior a la \"Fecha de Presentación\"", F::Fecha,
         E::Vencimiento},
        {"issue checked: due compared with the issue date only",
         data("EMITIDA", "PR", {true, true, true, false}, {d(1, 3), d(10, 3), d(9, 3), none}), std::nullopt},
        {"collection empty", data("PRESENTADA", "CO", {false, true, true, true}, {none, d(10, 3), d(9, 4), none}),
         "Escriba la nueva \"Fecha de Cobro\" de las facturas", F::Fecha, E::Cobro},
        {"collection before issue",
         data("PRESENTADA", "CO", {true, true, true, true}, {d(5, 3), d(10, 3), d(9, 4), d(4, 3)}),
         "La fecha de \"Cobro\" de la factura no puede ser anterior a la \"Fecha de Emisión\"", F::Fecha, E::Cobro},
        {"collection before presentation",
         data("PRESENTADA", "CO", {false, true, true, true}, {none, d(10, 3), d(9, 4), d(9, 3)}),
         "La fecha de \"Cobro\" de la factura no puede ser anterior a la \"Fecha de Presentación\"", F::Fecha,
         E::Cobro},
        {"equal dates pass",
         data("PRESENTADA", "CO", {true, true, true, true}, {d(10, 3), d(10, 3), d(10, 3), d(10, 3)}), std::nullopt},
        {"an unchecked date is emptied first, so it cannot fail",
         data("EMITIDA", "PE", {false, false, false, false}, {d(20, 3), d(10, 3), d(1, 1), none}), std::nullopt},
    };
    // Each case is copied rather than bound const, because compruebaDatos takes its Datos by
    // non-const reference and may empty dates in it.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<E::Fallo> failure = E::compruebaDatos(c.data);
        // The ASSERT stops the test on a pass/fail mismatch, so the dereferences below never touch
        // an empty optional.
        ASSERT_EQ(failure.has_value(), c.message.has_value());
        if (!failure)
            continue;
        EXPECT_EQ(failure->mensaje, *c.message);
        EXPECT_EQ(failure->foco, c.focus);
        if (c.focus == F::Fecha) {
            EXPECT_EQ(failure->grupo, c.group);
        }
        EXPECT_EQ(failure->proponVencimiento, c.proposeDue);
    }

    E::Datos unchecked = data("EMITIDA", "PE", {false, false, true, false}, {d(20, 3), d(10, 3), d(9, 4), d(1, 1)});
    unchecked.fecha[E::Vencimiento] = d(9, 4);
    // Only the due group is checked here. After the call every other group's date is empty and the
    // due date survives, which shows that unchecked dates are cleared in place.
    E::compruebaDatos(unchecked);
    EXPECT_EQ(unchecked.fecha, (std::array<std::optional<QDate>, 4>{none, none, d(9, 4), none}));
}

} // namespace
