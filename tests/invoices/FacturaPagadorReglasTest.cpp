// The rules of one payer invoice without its window: dates by state, the
// amount to collect, the document texts and the composed number, and the
// window's query filter.

#include "invoices/ConsultaFacturasPagador.h"
#include "forms/ImporteACuenta.h"
#include "invoices/FechasFacturaPagador.h"
#include "invoices/ImporteACobrar.h"
#include "invoices/NumeroFacturaPagador.h"

#include "platform/VbError.h"

#include <gtest/gtest.h>

using namespace invoices;
using platform::Variant;

namespace {

// Fixed dates, in the order presentation, due, collection, so the expected values do not depend on
// the day the tests run.
const QDate kHoy(2026, 12, 13);
const QDate kPresentada(2026, 11, 2);
const QDate kVence(2026, 11, 20);
const QDate kCobrada(2026, 11, 25);

// States PE and EM show and keep no date. PR and VE fill an empty presentation date with today and
// the due date 30 days later, the term the lambda gives (13/12/2026 becomes 12/01/2027), and they
// clear the collection date. CO only fills an empty collection date with today. RE fills nothing
// and clears collection. An unknown or empty state gives no visibility and leaves the dates as
// they are.
TEST(FechasFacturaPagador, EachStateShowsFillsAndClearsItsDates)
{
    using V = VisibilidadFechas;
    const FechasFactura vacias{};
    const FechasFactura todas{kPresentada, kVence, kCobrada};
    struct Case {
        const char* estado;
        std::optional<V> visibles;
        FechasFactura desdeVacias;
        FechasFactura desdeTodas;
    };
    const std::vector<Case> cases = {
        {"PE", V{false, false, false}, {}, {}},
        {"EM", V{false, false, false}, {}, {}},
        {"PR", V{true, true, false}, {kHoy, kHoy.addDays(30), {}}, {kPresentada, kVence, {}}},
        {"VE", V{true, true, false}, {kHoy, kHoy.addDays(30), {}}, {kPresentada, kVence, {}}},
        {"CO", V{true, true, true}, {{}, {}, kHoy}, todas},
        {"RE", V{true, true, false}, {}, {kPresentada, kVence, {}}},
        {"XX", std::nullopt, {}, todas},
        {"", std::nullopt, {}, todas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.estado);
        const QString estado = QString::fromLatin1(c.estado);
        EXPECT_EQ(visibilidadFechas(estado), c.visibles);
        EXPECT_EQ(fechasPorEstado(estado, vacias, kHoy, [] { return 30; }), c.desdeVacias);
        EXPECT_EQ(fechasPorEstado(estado, todas, kHoy, [] { return 30; }), c.desdeTodas);
    }
}

TEST(FechasFacturaPagador, PresentedKeepsItsDatesAndAsksTheTermOnlyForAMissingDueDate)
{
    // Counts how often the term is asked for, to show it is asked only when a due date is missing.
    int preguntas = 0;
    const auto plazo = [&] {
        ++preguntas;
        return 0;
    };
    // A presentation date kept; the due date computed from it (no term: the same day).
    EXPECT_EQ(fechasPorEstado("PR", {kPresentada, {}, kCobrada}, kHoy, plazo),
              (FechasFactura{kPresentada, kPresentada, {}}));
    EXPECT_EQ(preguntas, 1);
    // A due date that no longer matches the term stays.
    EXPECT_EQ(fechasPorEstado("VE", {kPresentada, kVence, {}}, kHoy, plazo), (FechasFactura{kPresentada, kVence, {}}));
    // A due date already present is kept without asking for the term.
    EXPECT_EQ(preguntas, 1);
    // Then collected: both kept, collection today.
    EXPECT_EQ(fechasPorEstado("CO", {kPresentada, kVence, {}}, kHoy, plazo),
              (FechasFactura{kPresentada, kVence, kHoy}));
}

// PR, VE and RE require the presentation and due dates, with presentation ordered after issue and
// due after presentation. CO also requires the collection date, ordered after presentation. Only
// PE and EM are states without dates. OT requires nothing, yet it is not one of them.
TEST(FechasFacturaPagador, SaveChecksRequireAndOrderTheDatesOfTheState)
{
    using F = FechaFactura;
    using Pares = QList<QPair<F, F>>;
    const Pares presentada = {{F::Presentacion, F::Emision}, {F::Vencimiento, F::Presentacion}};
    struct Case {
        const char* estado;
        QList<F> requeridas;
        Pares orden;
        bool sinFechas;
    };
    const std::vector<Case> cases = {
        {"PE", {}, {}, true},
        {"EM", {}, {}, true},
        {"PR", {F::Presentacion, F::Vencimiento}, presentada, false},
        {"VE", {F::Presentacion, F::Vencimiento}, presentada, false},
        {"RE", {F::Presentacion, F::Vencimiento}, presentada, false},
        {"CO", {F::Presentacion, F::Vencimiento, F::Cobro}, presentada + Pares{{F::Cobro, F::Presentacion}}, false},
        {"OT", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.estado);
        EXPECT_EQ(fechasRequeridas(c.estado), c.requeridas);
        EXPECT_EQ(ordenFechas(c.estado), c.orden);
        EXPECT_EQ(estadoSinFechas(c.estado), c.sinFechas);
    }
    EXPECT_EQ(nombreFecha(F::Cobro), QStringLiteral("Fecha de Cobro"));
    EXPECT_EQ(nombreFecha(F::Presentacion), QStringLiteral("Fecha de Presentación"));
}

// The amount on account may be a number or a text, even a text formatted with the euro sign.
// Empty, null or non-numeric text counts as zero. With no total, the result is "0". A negative
// amount on account raises the amount to collect: −0,005 rounds to −0,01, so 11,50 becomes 11,51.
TEST(ImporteACobrar, TotalLessTheAmountOnAccount)
{
    struct Case {
        std::optional<double> total;
        Variant aCuenta;
        const char* esperado;
    };
    const std::vector<Case> cases = {
        {std::nullopt, Variant(21.0), "0"},
        {121.0, Variant(21.0), "100,00 €"},
        {121.0, Variant(QStringLiteral("21")), "100,00 €"},
        {121.0, Variant(QStringLiteral("200")), "-79,00 €"},
        {121.0, Variant(QString()), "121,00 €"},
        {121.0, Variant::null(), "121,00 €"},
        {121.0, Variant(QStringLiteral("abc")), "121,00 €"},
        {121.0, Variant(QStringLiteral("21,00 €")), "100,00 €"},
        // An amount on account counts at its cents: 0,005 is 0,01.
        {1234.5, Variant(0.005), "1.234,49 €"},
        {11.5, Variant(QStringLiteral("0,005")), "11,49 €"},
        {11.5, Variant(-0.005), "11,51 €"},
        {11.5, Variant(0.004), "11,50 €"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(importeACobrar(c.total, importeACuenta(c.aCuenta)), QString::fromUtf8(c.esperado));
    }
}

// A value is flagged only when it has more than two significant decimals: "0,010" passes and
// "0,005" does not. Empty or non-numeric text is not flagged.
TEST(ImporteACobrar, AnAmountOnAccountTakesTwoDecimalsAtMostWithinTheLargest)
{
    using namespace forms::importes;
    for (const char* admitido : {"0,01", "11,5", "-3", "1.234,50 €", "0,010", "", "abc"})
        EXPECT_FALSE(masDeDosDecimales(Variant(QString::fromUtf8(admitido)))) << admitido;
    for (const char* rechazado : {"0,005", "-0,001", "12,345", "0,0001"})
        EXPECT_TRUE(masDeDosDecimales(Variant(QString::fromUtf8(rechazado)))) << rechazado;
    EXPECT_TRUE(masDeDosDecimales(Variant(0.005)));

    const QString campo = QStringLiteral("Imp. a Cuenta");
    const QString mayor = QStringLiteral("Escriba el dato \"Imp. a Cuenta\" correctamente: con él, el importe a "
                                         "cuenta pasaría de 999.999.999,99 €.");
    // What is no number is left to the field's own check.
    for (const char* admitido : {"999999999,99", "-999.999.999,99 €", "0,1", "abc", "1e999", ""})
        EXPECT_EQ(rechazoImporteACuenta(campo, QString::fromUtf8(admitido)), QString()) << admitido;
    // Beyond 999.999.999,99 in either sign, the value is refused with the message that names the
    // field. Unlike "1e999" above, "1e300" is read as a number and is refused as too large.
    for (const char* pasa : {"1000000000", "-1000000000", "99999999999999999999", "1e300"})
        EXPECT_EQ(rechazoImporteACuenta(campo, QString::fromUtf8(pasa)), mayor) << pasa;
    // The decimals are named first.
    EXPECT_EQ(rechazoImporteACuenta(campo, QStringLiteral("-999999999,991")),
              textoMasDeDosDecimales(campo, QStringLiteral("-999999999,991")));
}

// Document type 1 narrows the entries by numbering kind: kind 1 gives FACT and ABON, kind 2 gives
// FAC and ABO, kind 3 gives REC, and kind 4 gives all five. Type 2 with numbering 1 and type 3
// with numbering 2 give REC only. Unknown pairs such as 0×0 or 5×1 give all five.
TEST(NumeroFacturaPagador, DocumentTextsByTheRunsDocumentTypeAndNumberingKind)
{
    const QStringList todas = {"FACT", "ABON", "FAC", "ABO", "REC"};
    struct Case {
        int documento;
        int numeracion;
        QStringList entradas;
    };
    const std::vector<Case> cases = {
        {1, 1, {"FACT", "ABON"}}, {1, 2, {"FAC", "ABO"}}, {1, 3, {"REC"}}, {1, 4, todas},
        {2, 1, {"REC"}},          {3, 2, {"REC"}},        {0, 0, todas},   {5, 1, todas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.documento << "x" << c.numeracion);
        EXPECT_EQ(entradasTipoFactura(c.documento, c.numeracion), c.entradas);
    }
}

TEST(NumeroFacturaPagador, ComposedNumberByNumberingKindAndPerUserKind)
{
    // The pieces, in order, are contract, document, year, number, letter and per-user number.
    const PiezasNumeroFactura p{Variant(QStringLiteral("C0001")), Variant(QStringLiteral("FAC")),
                                Variant(QStringLiteral("12")),    Variant(QStringLiteral("00007")),
                                Variant(QStringLiteral("U")),     Variant(QStringLiteral("0003"))};
    struct Case {
        const char* numeracion;
        const char* usuarios;
        const char* esperado;
    };
    // The numbering kind sets the order of the pieces. Kind 1 is contract, document, year, number.
    // Kind 2 is contract, number, year, document, and here per-user kind 2 adds the letter and
    // per-user number. Kind 3 is contract, number, year, document. Kind 4 is contract, number,
    // "/", year, and it adds the letter and per-user number only for per-user kind 4. Kind 9
    // leaves just the letter and per-user number. An empty or non-numeric kind gives an empty
    // string.
    const std::vector<Case> cases = {
        {"1", "1", "C0001FAC1200007"},
        {"2", "2", "C000100007" "12FACU0003"},
        {"3", "1", "C00010000712FAC"},
        {"4", "1", "C000100007/12"},
        {"4", "4", "C000100007/12U0003"},
        {"9", "2", "U0003"},
        {"", "2", ""},
        {"x", "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numeracion << "/" << c.usuarios);
        EXPECT_EQ(numeroFacturaCompuesto(c.numeracion, c.usuarios, p), QString::fromLatin1(c.esperado));
    }
    // Null pieces add nothing.
    PiezasNumeroFactura nulas = p;
    nulas.letra = Variant::null();
    nulas.documento = Variant::null();
    // With the letter and document null, kind 2 gives contract, number, year and per-user number.
    EXPECT_EQ(numeroFacturaCompuesto("2", "2", nulas), QStringLiteral("C00010000712" "0003"));
    // A per-user kind that is no number while the numbering kind is one.
    EXPECT_THROW(numeroFacturaCompuesto("2", "x", p), platform::VbError);
}

// Per-user kinds 2 and 3 show the per-user pieces and kinds 1 and 4 hide them; any other value
// gives no answer.
TEST(NumeroFacturaPagador, PerUserPiecesShownByThePerUserKind)
{
    EXPECT_EQ(piezasUsuarioVisibles("1"), false);
    EXPECT_EQ(piezasUsuarioVisibles("4"), false);
    EXPECT_EQ(piezasUsuarioVisibles("2"), true);
    EXPECT_EQ(piezasUsuarioVisibles("3"), true);
    EXPECT_EQ(piezasUsuarioVisibles(""), std::nullopt);
    EXPECT_EQ(piezasUsuarioVisibles("5"), std::nullopt);
}

// Each value given adds a condition, joined by AND in the fields' order. Text values are quoted
// with inner quotes doubled, so O'NEIL becomes 'O''NEIL', while the user code goes unquoted. An
// empty selection gives an empty filter and a query with no WHERE clause.
TEST(ConsultaFacturasPagador, FilterFromTheValuesGivenQuotedAndTheUserUnquoted)
{
    SeleccionFacturas s;
    EXPECT_EQ(filtroFacturasPagador(s), QString());
    s.CodEmpresa = "E01";
    s.CodContrato = "C0001";
    s.AnyoFactura = "12";
    s.NumFacturacion = "0001";
    EXPECT_EQ(filtroFacturasPagador(s),
              QStringLiteral("FACTURAS_PAGADORES.COD_EMPRESA = 'E01' AND FACTURAS_PAGADORES.COD_CTO = 'C0001'"
                             " AND FACTURAS_PAGADORES.ANYO_FACTPAG = '12' AND FACTURAS_PAGADORES.NUM_FACT = '0001'"));
    // Year and run are left empty here, so they add no condition.
    SeleccionFacturas u{"E01", "C0001", {}, {}, "00003", "U", "0002", "O'NEIL", 10001};
    EXPECT_EQ(filtroFacturasPagador(u),
              QStringLiteral("FACTURAS_PAGADORES.COD_EMPRESA = 'E01' AND FACTURAS_PAGADORES.COD_CTO = 'C0001'"
                             " AND FACTURAS_PAGADORES.NUMFACT_FACTPAG = '00003' AND FACTURAS_PAGADORES.LETRA_FACTPAG = 'U'"
                             " AND FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG = '0002'"
                             " AND FACTURAS_PAGADORES.NIF_PAG = 'O''NEIL' AND FACTURAS_PAGADORES.COD_USU = 10001"));
    const QString consulta = consultaFacturasPagador(filtroFacturasPagador(u));
    EXPECT_TRUE(consulta.contains(QStringLiteral(" WHERE FACTURAS_PAGADORES.COD_EMPRESA = 'E01'")));
    EXPECT_TRUE(consulta.endsWith(QStringLiteral("FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG ASC")));
    EXPECT_FALSE(consultaFacturasPagador(QString()).contains(QStringLiteral("WHERE")));
}

} // namespace
