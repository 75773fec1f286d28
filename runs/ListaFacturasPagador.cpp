/*
 * Builds the SQL that lists one billing run's payer invoices, defines the grid columns that show
 * it, and sums and formats the listed figures. The query joins each invoice to its run, month,
 * states, way of payment, payer and optional user. It then left-joins a subquery L that sums the
 * lines once per invoice on the seven-field key kClave. The outer query derives the amount to pay
 * from L's total and the amount on account. sumaTotalesFacturas and numeroUsuarioMinimo work only
 * on clones of the opened list, so the caller's current row and sort stay as they were.
 */
#include "runs/ListaFacturasPagador.h"

#include "app/LibraryObjects.h"
#include "billing/Facturacion.h"
#include "platform/Conversions.h"
#include "platform/ExactDecimal.h"
#include "platform/Format.h"
#include "platform/LineAmounts.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "app/FBDatos.h"

#include <cmath>
#include <optional>

namespace runs {

namespace {

namespace db = platform::db;
using platform::Variant;

// The printed number: contract, then number/year (kind 4), document, year
// and number (kind 1) or number, year and document; then letter and
// per-user number unless the run has no per-user numbering.
const QString kNumero = QStringLiteral(
    "FACTURAS_PAGADORES.[COD_CTO] & IIf([TIPONUMFACT_FACT]=4,  [FACTURAS_PAGADORES].[NUMFACT_FACTPAG] & '/' & "
    "[FACTURAS_PAGADORES].[ANYO_FACTPAG],IIf([TIPONUMFACT_FACT]=1, FACTURAS_PAGADORES.[TFACT_FACTPAG] & "
    "[FACTURAS_PAGADORES].[ANYO_FACTPAG] & [FACTURAS_PAGADORES].[NUMFACT_FACTPAG],[FACTURAS_PAGADORES]."
    "[NUMFACT_FACTPAG] & [FACTURAS_PAGADORES].[ANYO_FACTPAG] & FACTURAS_PAGADORES.[TFACT_FACTPAG])) & "
    "IIf([TIPONUMFACTUSUS_FACT]<>1,[FACTURAS_PAGADORES].[LETRA_FACTPAG] & [FACTURAS_PAGADORES]."
    "[NUMFACTUSU_FACTPAG],'')");

// The payer is shown as "surname1 surname2, name". The user's second surname and its space are
// left out when that surname is empty, giving for example "Pérez, Ana".
const QString kPagador = QStringLiteral("[APELLIDO1_PAG] & ' ' & [APELLIDO2_PAG] & ', ' & [NOMBRE_PAG]");
const QString kUsuario =
    QStringLiteral("[APELLIDO1_USU] & IIf(Len([APELLIDO2_USU])>0,' ' & [APELLIDO2_USU],'') & ', ' & [NOMBRE_USU]");

// The invoices with their payer, states, way of payment, run and month, and,
// when there is one, their user.
const QString kOrigen = QStringLiteral(
    " FROM ((PAGADORES INNER JOIN ((MESES INNER JOIN FACTURACION ON MESES.N_MES = "
    "FACTURACION.MES_FACT) INNER JOIN (ESTADOS_RECIBOS INNER JOIN (ESTADOS_FACTURAS INNER JOIN "
    "(FACTURAS_PAGADORES INNER JOIN FORMAPAGOS ON FACTURAS_PAGADORES.FORPAGO_FACTPAG = FORMAPAGOS.COD_FORPAGO) "
    "ON ESTADOS_FACTURAS.COD_ESTADOFACT = FACTURAS_PAGADORES.ESTADO_FACTPAG) ON ESTADOS_RECIBOS.COD_ESTADOREC = "
    "FACTURAS_PAGADORES.ESTRECIBO_FACTPAG) ON (FACTURACION.NUM_FACT = FACTURAS_PAGADORES.NUM_FACT) AND "
    "(FACTURACION.ANYO_FACT = FACTURAS_PAGADORES.ANYO_FACTPAG) AND (FACTURACION.COD_CTO = "
    "FACTURAS_PAGADORES.COD_CTO) AND (FACTURACION.COD_EMPRESA = FACTURAS_PAGADORES.COD_EMPRESA)) "
    "ON (PAGADORES.NIF_PAG = FACTURAS_PAGADORES.NIF_PAG) AND "
    "(PAGADORES.COD_CTO = FACTURAS_PAGADORES.COD_CTO) AND (PAGADORES.COD_EMPRESA = "
    "FACTURAS_PAGADORES.COD_EMPRESA)) LEFT JOIN USUARIOS ON (USUARIOS.COD_USU = FACTURAS_PAGADORES.COD_USU) AND "
    "(USUARIOS.COD_CTO = FACTURAS_PAGADORES.COD_CTO) AND (USUARIOS.COD_EMPRESA = "
    "FACTURAS_PAGADORES.COD_EMPRESA))");

// The invoice key, as the lines' sums (L) and the invoices join on it.
const char* const kClave[] = {"COD_EMPRESA",   "COD_CTO",       "TFACT_FACTPAG",     "ANYO_FACTPAG",
                              "NUMFACT_FACTPAG", "LETRA_FACTPAG", "NUMFACTUSU_FACTPAG"};

// A row's figure; nothing for Null and for what is no finite number.
std::optional<platform::ExactDecimal> cifra(const db::Recordset& rs, const QString& campo)
{
    // Null, Empty, a text that is no number, and an infinite or NaN value all give nothing. This
    // lets callers tell a missing figure from a real zero. A valid number goes through double into
    // an ExactDecimal.
    const Variant v = rs.value(campo);
    if (v.isNull() || v.isEmpty() || !platform::IsNumeric(v) || !std::isfinite(platform::CDbl(v)))
        return std::nullopt;
    return platform::ExactDecimal::fromDouble(platform::CDbl(v));
}

} // namespace

// The inner SELECT is wrapped as A so that A_PAGAR can be computed from its TOTAL and A_CUENTA.
// For example, a total of 121.00 with 21.00 on account gives 100.00, rounded half away from zero
// to two decimals. kOrigen.mid(6) drops kOrigen's leading " FROM " (six characters), so its joins
// can be nested inside a new FROM (...) that also takes L.
QString consultaFacturasPagador(const QString& empresa, const QString& contrato, const QString& anyo,
                                const QString& numFacturacion)
{
    // Conv_String from this object quotes the run's year and number for both WHERE clauses built
    // from delRun.
    const auto& sql = app::Objetos::clsCSQL();
    // These are the summed amount expressions of subquery L; the outer SELECT reads them as
    // L.IMPORTE, L.IVA and L.TOTAL.
    const QString importes = billing::GeneraSQLTotalesDetallesFacturaPorSQL(
        QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS_PAGADORES"),
        QStringLiteral("FACTURAS_PAGADORES_DETALLES"), true);
    // delRun is appended twice: inside L, so only the run's lines are summed, and after the joins,
    // so only the run's invoices are listed.
    const QString delRun =
        QStringLiteral(" WHERE ") +
        app::FBDatos::CriterioEmpresaContrato(empresa, contrato, QStringLiteral("FACTURAS_PAGADORES")) +
        QStringLiteral(" AND FACTURAS_PAGADORES.ANYO_FACTPAG = ") + sql.Conv_String(anyo) +
        QStringLiteral(" AND FACTURAS_PAGADORES.NUM_FACT = ") + sql.Conv_String(numFacturacion);
    QStringList clave;
    QStringList union_;
    // Each key field gives one entry for L's select and GROUP BY list and one join condition. For
    // example, COD_CTO gives FACTURAS_PAGADORES.COD_CTO and (L.COD_CTO =
    // FACTURAS_PAGADORES.COD_CTO).
    for (const char* campo : kClave) {
        const QString c = QString::fromLatin1(campo);
        clave << QStringLiteral("FACTURAS_PAGADORES.") + c;
        // The same conditions serve twice. Joined with AND, they join L to the invoices. With "L."
        // replaced by the detail table's name, they join the lines to their invoice inside L.
        union_ << QStringLiteral("(L.") + c + QStringLiteral(" = FACTURAS_PAGADORES.") + c + QStringLiteral(")");
    }
    // The run's lines summed once per invoice, so the list itself needs no
    // grouping over its computed texts. Grouped by the invoices' key: by the
    // lines' own, SQLite would read the contract's every line in key order.
    const QString lineas =
        QStringLiteral(" LEFT JOIN (SELECT ") + clave.join(QStringLiteral(", ")) + QStringLiteral(", ") + importes +
        QStringLiteral(" FROM (FACTURACION INNER JOIN FACTURAS_PAGADORES ON (FACTURACION.NUM_FACT = "
                       "FACTURAS_PAGADORES.NUM_FACT) AND (FACTURACION.ANYO_FACT = FACTURAS_PAGADORES.ANYO_FACTPAG) AND "
                       "(FACTURACION.COD_CTO = FACTURAS_PAGADORES.COD_CTO) AND (FACTURACION.COD_EMPRESA = "
                       "FACTURAS_PAGADORES.COD_EMPRESA)) INNER JOIN FACTURAS_PAGADORES_DETALLES ON ") +
        QString(union_.join(QStringLiteral(" AND "))).replace(QStringLiteral("L."),
                                                              QStringLiteral("FACTURAS_PAGADORES_DETALLES.")) +
        delRun + QStringLiteral(" GROUP BY ") + clave.join(QStringLiteral(", ")) + QStringLiteral(") AS L ON ") +
        union_.join(QStringLiteral(" AND "));
    // A Null amount on account counts 0, as in the invoice window and the bank
    // file; one that is no number gives no amount to pay.
    return QStringLiteral(" SELECT A.*, RoundHalfAway(ExactDiff(A.TOTAL, A.A_CUENTA), 2) AS A_PAGAR FROM (") +
           QStringLiteral("SELECT FACTURAS_PAGADORES.COD_EMPRESA, FACTURAS_PAGADORES.COD_CTO, "
                          "FACTURAS_PAGADORES.ANYO_FACTPAG, FACTURAS_PAGADORES.NUMFACT_FACTPAG, "
                          "FACTURAS_PAGADORES.LETRA_FACTPAG, FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG, "
                          "FACTURAS_PAGADORES.TFACT_FACTPAG, ") +
           kNumero + QStringLiteral(" AS NUMERO_FACTPAG,") +
           QStringLiteral(" FACTURAS_PAGADORES.NUM_FACT, FACTURACION.AÑOP_FACT, MESES.NOMBRE_MESC, "
                          "FACTURAS_PAGADORES.NIF_PAG, ") +
           kPagador + QStringLiteral(" AS PAGADOR,") +
           QStringLiteral(" ESTADOS_FACTURAS.LIT_ESTADOFACT, FACTURAS_PAGADORES.FECEMI_FACTPAG, "
                          "FACTURAS_PAGADORES.FECPRE_FACTPAG, FACTURAS_PAGADORES.FECVENC_FACTPAG, "
                          "FACTURAS_PAGADORES.FECCOBR_FACTPAG, FORMAPAGOS.NOMBRE_FORPAGO AS FORPAGO_FACTPAG, "
                          "ESTADOS_RECIBOS.LIT_ESTADOREC, FACTURAS_PAGADORES.PROXREM_FACTPAG,"
                          " L.IMPORTE AS IMPORTE, L.IVA AS IVA, L.TOTAL AS TOTAL,") +
           QStringLiteral(" FACTURAS_PAGADORES.MODIF_FACTPAG, FACTURAS_PAGADORES.COD_USU, ") + kUsuario +
           QStringLiteral(" AS USUARIO, Cents(Nz(ACUENTAIMP_FACTPAG, 0)) AS A_CUENTA, ACUENTADESC_FACTPAG as A_CUENTA_DESC") +
           QStringLiteral(" FROM (") + kOrigen.mid(6) + lineas + QStringLiteral(")") +
           // The run is chosen first, so only its invoices and lines are read.
           delRun + QStringLiteral(") AS A ") + QStringLiteral(" ORDER BY NUMERO_FACTPAG;");
}

// Clears the grid and adds one column per entry in array order, so the column indexes follow the
// array. The first seven columns are the hidden invoice key fields.
void defineColumnasFacturas(platform::controls::DataGrid& grid)
{
    const QString importe = QStringLiteral("#,##0.00 €");
    const QString fecha = QStringLiteral("dd/MM/yyyy");
    const QString siNo = QStringLiteral("Yes/No");
    // campo must match a field name of the query's SELECT; titulo is the caption shown; ancho is
    // passed to Add as the width.
    struct Columna {
        const char* campo;
        const char* titulo;
        QString formato;
        bool visible;
        double ancho;
    };
    const Columna columnas[] = {
        {"COD_EMPRESA", "Empresa", {}, false, 800},
        {"COD_CTO", "Contrato", {}, false, 800},
        {"ANYO_FACTPAG", "ANYO_FACTPAG", {}, false, 600},
        {"NUMFACT_FACTPAG", "NUMFACT_FACTPAG", {}, false, 800},
        {"LETRA_FACTPAG", "LETRA_FACTPAG", {}, false, 400},
        {"NUMFACTUSU_FACTPAG", "NUMFACTUSU_FACTPAG", {}, false, 800},
        {"TFACT_FACTPAG", "TFACT_FACTPAG", {}, false, 600},
        {"NUMERO_FACTPAG", "Nº Factura", {}, true, 1900},
        {"NUM_FACT", "Nº Facturación", {}, false, 900},
        {"AÑOP_FACT", "Año", {}, true, 600},
        {"NOMBRE_MESC", "Mes", {}, true, 600},
        {"COD_USU", "Cód.Usu.", {}, true, 900},
        {"USUARIO", "Usuario", {}, true, 2600},
        {"NIF_PAG", "N.I.F.", {}, true, 1100},
        {"PAGADOR", "Pagador", {}, true, 2600},
        {"LIT_ESTADOFACT", "Estado Fact.", {}, true, 1200},
        {"FECEMI_FACTPAG", "F. Emis.", fecha, true, 1100},
        {"FECPRE_FACTPAG", "F. Pres.", fecha, true, 1100},
        {"FECVENC_FACTPAG", "F. Venc.", fecha, true, 1100},
        {"FECCOBR_FACTPAG", "F. Cobro", fecha, true, 1100},
        {"FORPAGO_FACTPAG", "Forma Pago", {}, true, 1500},
        {"LIT_ESTADOREC", "Est. Rec.", {}, true, 1200},
        {"PROXREM_FACTPAG", "Próx.Rem.", siNo, true, 800},
        {"IMPORTE", "Importe", importe, true, 1100},
        {"IVA", "IVA", importe, true, 1000},
        {"TOTAL", "Total", importe, true, 1100},
        {"MODIF_FACTPAG", "Modif.", siNo, false, 700},
        {"A_CUENTA", "A_Cuenta", importe, true, 1100},
        {"A_PAGAR", "A_Pagar", importe, true, 1100},
        {"A_CUENTA_DESC", "A_Cuenta_Desc.", {}, true, 2000},
    };
    // Clearing first keeps a second call from adding the columns twice.
    grid.Columns().Clear();
    for (const Columna& c : columnas) {
        // Names and captions are read as UTF-8 because some hold non-ASCII letters such as "Ñ" and
        // "º".
        auto& columna = grid.Columns().Add(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo), c.ancho);
        columna.setNumberFormat(c.formato);
        // Only the money columns are right-aligned; dates, Yes/No and text keep the grid's default
        // alignment.
        if (!c.formato.isEmpty() && c.formato == importe)
            columna.setAlignment(platform::controls::dbgRight);
        columna.setVisible(c.visible);
    }
}

TotalesFacturas sumaTotalesFacturas(db::Recordset* lista)
{
    TotalesFacturas t;
    // A null pointer or a list that is not open returns all zeros with incompleto false.
    if (!lista || lista->State() != db::adStateOpen)
        return t;
    // The walk over every row happens on a clone, so the caller's list keeps its current record.
    const auto copia = lista->Clone();
    // Each invoice's own figures, already in cents, added: every column
    // adds up. An invoice without a total (its VAT rate unreadable) adds its
    // base to the base only.
    platform::ExactDecimal importe, iva, total, aCuenta, aPagar;
    bool incompleto = false;
    // The lambda adds the row's figure when there is one. Otherwise it flags incompleto, except
    // for a Null in a column where Null counts as zero. It returns the figure so the caller can
    // check it further. For example, a Null A_Cuenta adds nothing silently, while a text "abc" in
    // IMPORTE flags the totals as incomplete.
    const auto suma = [&](platform::ExactDecimal& a, const QString& campo, bool nuloEsCero) {
        const auto v = cifra(*copia, campo);
        if (v)
            a += *v;
        else if (!nuloEsCero || !copia->value(campo).isNull())
            incompleto = true;
        return v;
    };
    // The RecordCount check keeps MoveFirst from being called on an empty clone.
    if (copia->RecordCount() > 0) {
        copia->MoveFirst();
        while (!copia->isEOF()) {
            suma(importe, QStringLiteral("IMPORTE"), false);
            suma(iva, QStringLiteral("IVA"), false);
            const auto totalFactura = suma(total, QStringLiteral("TOTAL"), false);
            // A total past the money limit is still added to the sum, but it marks the result
            // incomplete.
            if (totalFactura && !platform::withinMoneyLimit(*totalFactura))
                incompleto = true;
            suma(aCuenta, QStringLiteral("A_Cuenta"), true);
            suma(aPagar, QStringLiteral("A_PAGAR"), false);
            copia->MoveNext();
        }
    }
    // The sums are converted to double only after exact addition, so each total is rounded once
    // and not per row.
    t = {importe.toDouble(), iva.toDouble(), total.toDouble(), aCuenta.toDouble(), aPagar.toDouble(), incompleto};
    // Only the clone is closed; the caller's list stays open.
    copia->Close();
    return t;
}

QString formatoImporte(double importe)
{
    // Uses the same pattern as the grid's money columns, so the totals shown under the grid read
    // like its cells.
    return platform::Format(Variant(importe), QStringLiteral("#,##0.00 €"));
}

int numeroUsuarioMinimo(db::Recordset& lista)
{
    // A closed or empty list answers 0 without cloning.
    if (lista.State() != db::adStateOpen || lista.RecordCount() == 0)
        return 0;
    const auto copia = lista.Clone();
    // Sorting the clone ascending and reading its first row gives the lowest per-user number
    // without touching the list's own sort.
    copia->setSort(QStringLiteral("NUMFACTUSU_FACTPAG ASC"));
    copia->MoveFirst();
    const int minimo = platform::CInt(copia->value(QStringLiteral("NUMFACTUSU_FACTPAG")));
    copia->Close();
    return minimo;
}

} // namespace runs
