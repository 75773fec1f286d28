// Printing payer invoices: 100, 250 and 500 invoices of one run, each for
// two service users with two lines apiece, through the program's layout
// DRFacturasPagador to a PDF file, as the invoice printing fills it: the
// data environment's invoice command opened and filtered on the run, the
// layout refreshed from it (the command read into its four levels, the
// pages laid out) and written as PDF.
// - InvoicePrintPdf: refresh and PDF file, per iteration.
// Time should grow linearly with the number of invoices; the peak resident
// memory, the pages and the file's size are reported as counters.

#include "invoices/DRFacturasPagador.h"

#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "schema/DatabaseBuilder.h"

#include "platform/Forms.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteDatabase.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>

#include <sys/resource.h>

namespace {

using platform::Variant;

const QString kComando = QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping");
constexpr int kUsersPerInvoice = 2;
constexpr int kLinesPerUser = 2;

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A company, contract and run of `invoices` payer invoices; made once per size.
QString databaseFor(int invoices)
{
    static std::map<int, QString> made;
    QString& path = made[invoices];
    if (!path.isEmpty())
        return path;
    path = folder().filePath(QStringLiteral("facturas%1.mdb").arg(invoices));
    schema::createDatabase(path, {});
    platform::db::SqliteDatabase db;
    db.open(path);
    db.execute(QStringLiteral("BEGIN"));
    db.execute(QStringLiteral("INSERT INTO EMPRESAS (COD_EMPRESA, NOMBRE_EMPRESA, CIF_EMPRESA, DOMICILIO_EMPRESA, "
                              "LOCALIDAD_EMPRESA, CP_EMPRESA, REGMERC_EMPRESA) VALUES ('E01', "
                              "'SERVICIOS DEL NORTE, S.L.', 'B50812346', 'CALLE MAYOR 1', 'MADRID', '28001', "
                              "'Inscrita en el Registro Mercantil de Madrid, Tomo 1, Folio 2')"));
    db.execute(QStringLiteral("INSERT INTO CLIENTES (COD_EMPRESA, NIF_CLIENTE, NOMBRE_CLIENTE, FALTA_CLIENTE, "
                              "PUBLICO_CLIENTE) VALUES ('E01', 'P2800000H', 'AYUNTAMIENTO', '2012-01-01', 1)"));
    db.execute(QStringLiteral(
        "INSERT INTO CONTRATOS (COD_EMPRESA, NIF_CLIENTE, COD_CTO, OBJ_CTO, PREFIJOCODUSU_CTO, FECINI_CTO, "
        "PERFACT_CTO, TIVA_CTO, EXENTOIVA_CTO, PRECIOIVAINC_CTO, TIPONUMFACT_CTO, TIPONUMFACTUSUS_CTO, FORPAG_CTO, "
        "INFDETFACT_CTO) VALUES ('E01', 'P2800000H', 'C0001', 'COMEDOR ESCOLAR', 1, '2012-01-01', 1, 7, 0, 0, 1, 1, "
        "'AC', 'DRFacturasPagador')"));
    db.execute(QStringLiteral("INSERT INTO CONCEPTOS (COD_EMPRESA, COD_CTO, COD_CONCEPTO, NOMBRE_CONCEPTO, "
                              "PRECIO_CONCEPTO, ORDEN_CONCEPTO, TIVA_CONCEPTO) VALUES ('E01', 'C0001', 'COM', "
                              "'COMIDA', 5.5, 1, 7)"));
    db.execute(QStringLiteral(
        "INSERT INTO FACTURACION (COD_EMPRESA, COD_CTO, ANYO_FACT, NUM_FACT, COD_CEJER, TPERFACT_FACT, AÑOP_FACT, "
        "MES_FACT, FECINI_FACT, FECFIN_FACT, TIPONUMFACTUSUS_FACT, DESCRIPCION_FACT, ESTADO_FACT, FECEMI_FACT, "
        "EXENTOIVA_FACT, TIVA_FACT, TEXTEXENTOIVA_FACT, GENFACTUSUS_FACT, GENFACTCERO_FACT, NUMFACTCLI_FACT, "
        "NUMFACTPAG_FACT, PRECIOIVAINC_FACT, METODOFACTURA_FACT, TIPONUMFACT_FACT, TIPODOCUMENTOCLI_FACT, "
        "TIPODOCUMENTOUSU_FACT) VALUES ('E01', 'C0001', '12', '0001', 1, 1, 2012, 1, '2012-01-01', '2012-01-31', 1, "
        "'C0001 - COMEDOR ESCOLAR', 'Pendiente', '2012-02-01', 0, 7, '', 0, 0, '0001', '0001', 0, 1, 1, 1, 1)"));
    for (int i = 1; i <= invoices; ++i) {
        const QString nif = QStringLiteral("%1P").arg(i, 8, 10, QLatin1Char('0'));
        const QString number = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        db.execute(QStringLiteral("INSERT INTO PAGADORES (COD_EMPRESA, COD_CTO, NIF_PAG, APELLIDO1_PAG, "
                                  "APELLIDO2_PAG, NOMBRE_PAG, DOMICILIO_PAG, CP_PAG, LOCALIDAD_PAG) VALUES ('E01', "
                                  "'C0001', ?1, ?2, 'GIL', 'ANA', 'CALLE MAYOR 1', '28001', 'MADRID')"),
                   {Variant(nif), Variant(QStringLiteral("PAGADOR%1").arg(i))});
        for (int u = 0; u < kUsersPerInvoice; ++u)
            db.execute(QStringLiteral("INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, "
                                      "NOMBRE_USU, FALTA_USU, EST_USU, FORPAGO_USU, CCCPAG_USU) VALUES ('E01', 'C0001', "
                                      "?1, ?2, ?3, 'LUCIA', '2012-01-01', 'A', 'AC', '21000418450200051332')"),
                       {Variant(10000 + 2 * i + u), Variant(nif), Variant(QStringLiteral("USUARIO%1").arg(i))});
        db.execute(QStringLiteral(
                       "INSERT INTO FACTURAS_PAGADORES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
                       "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, NUM_FACT, NIF_PAG, CODCONT_PAG, "
                       "ESTADO_FACTPAG, FECEMI_FACTPAG, FORPAGO_FACTPAG, TIPOIVA_FACTPAG, ESTRECIBO_FACTPAG, "
                       "PROXREM_FACTPAG, MODIF_FACTPAG, COD_USU, ACUENTAIMP_FACTPAG, ACUENTADESC_FACTPAG, "
                       "ACUENTAFORPAGO_FACTPAG) VALUES ('E01', 'C0001', 'FACT', '12', ?1, 'U', '0000', '0001', ?2, ?2, "
                       "'EM', '2012-02-01', 'AC', 7, 'PE', -1, 0, ?3, 0, '', '')"),
                   {Variant(number), Variant(nif), Variant(10000 + 2 * i)});
        for (int u = 0; u < kUsersPerInvoice; ++u)
            for (int l = 1; l <= kLinesPerUser; ++l)
                db.execute(QStringLiteral(
                               "INSERT INTO FACTURAS_PAGADORES_DETALLES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, "
                               "ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, COD_CONCEPTO, COD_USU, "
                               "DESCRIPCION_FACTPAGDET, PRECUNID_FACTPAGDET, NUNID_FACTPAGDET, NORECIBO_FACTPAGDET, "
                               "OBSV_FACTPAGDET, DESCUENTO_FACTPAGDET, ORDEN_FACTPAGDET, TIVA_FACTPAGDET) VALUES ('E01', "
                               "'C0001', 'FACT', '12', ?1, 'U', '0000', 'COM', ?2, 'COMIDA DEL DÍA', 5.5, 20, 0, NULL, "
                               "0, ?3, 7)"),
                           {Variant(number), Variant(10000 + 2 * i + u), Variant(u * kLinesPerUser + l)});
    }
    db.execute(QStringLiteral("COMMIT"));
    db.close();
    return path;
}

void InvoicePrintPdf(benchmark::State& state)
{
    const int invoices = static_cast<int>(state.range(0));
    const QString database = databaseFor(invoices);
    app::DataEnv::Reset();
    app::Globales::CadenaConexion = QStringLiteral("Provider=MSDataShape.1;Persist Security Info=False;Data Source=") +
                                    database + QStringLiteral(";Data Provider=MICROSOFT.JET.OLEDB.4.0");
    app::DataEnv::TARVO().setConnectionString(app::Globales::CadenaConexion);
    app::DataEnv::TARVO().Open();
    if (!app::FBDatos::AbreComandoPorNombreTARVODataEnv(kComando, 100, 90, 50, 210)) {
        state.SkipWithError("the invoice command did not open");
        return;
    }
    platform::db::Recordset& rs = app::DataEnv::rs(kComando);
    rs.setFilter(Variant(QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND NUM_FACT='0001'")));
    rs.setSort(QStringLiteral("ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG"));

    auto& report = platform::form<invoices::DRFacturasPagador>();
    const QString path = folder().filePath(QStringLiteral("facturas%1.pdf").arg(invoices));
    int pages = 0;
    for (auto _ : state) {
        report.refresh();
        report.exportReport(path);
        pages = report.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_MB"] = QFileInfo(path).size() / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    platform::unloadForm(&report);
    app::DataEnv::Reset();
}

} // namespace

BENCHMARK(InvoicePrintPdf)->Arg(100)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);
