/*
 * Gives invoice tests a gtest fixture: SetUp connects the fixture database as the program's, sets
 * the global company and contract, fills the company row with tax code, two addresses and the
 * registry text, adds a contract, and only then reads the company footer from
 * CONS_INF_EMPRESA_ENCPIE into pie. TearDown disconnects. print() runs billing::ImprimirFacturas
 * and hands back the newest entry that informes recorded, so tests compare against what the report
 * showed. SetUp has to run before print, and pie holds the footer as it stood after the company
 * update.
 */
#pragma once
// A fixture database connected as the program's, with company "E01" (its
// registry entry set), contract "C0001" and the real invoice layouts in
// place, and a print() that answers what the printing showed.

#include "billing/ImprimirFacturas.h"

#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/WaitCursor.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/InformesPrueba.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace pruebas {

inline const QString kRegistro = QStringLiteral("Inscrita en el Registro Mercantil de Madrid, Tomo 1, Folio 2");
inline const QString kEmpresaNombre = QStringLiteral("SERVICIOS DEL NORTE, S.L.");
inline const QString kRemesa1 =
    QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND NUM_FACT='0001'");

class ImpresionPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::connectProgram(db);
        app::Globales::EMPRESA = testsupport::kCompany;
        app::Globales::CONTRATO = testsupport::kContract;
        db.addCompany();
        db.execute("UPDATE EMPRESAS SET CIF_EMPRESA = 'B12345674', DOMICILIO_EMPRESA = 'C/ Real, 5', "
                   "LOCALIDAD_EMPRESA = 'ALCALÁ DE HENARES', CP_EMPRESA = '28801', PROVINCIA_EMPRESA = 28, "
                   "DOMICILIO2_EMPRESA = 'C/ Mayor, 1', CP2_EMPRESA = '28001', LOCALIDAD2_EMPRESA = 'MADRID', "
                   "REGMERC_EMPRESA = ?1",
                   {platform::Variant(kRegistro)});
        db.addContract({});
        pie = platform::CStr(db.scalar("SELECT PIE FROM CONS_INF_EMPRESA_ENCPIE WHERE COD_EMPRESA = 'E01'"));
    }
    void TearDown() override { testsupport::disconnectProgram(); }

    // What the printing showed; null when it showed nothing.
    const Mostrado* print(const QString& tipo, const QString& criterio,
                          const QString& deContrato = testsupport::kContract)
    {
        QString t = tipo;
        QString empresa = testsupport::kCompany;
        QString contrato = deContrato;
        QString c = criterio;
        QString orden;
        // The count taken before the call tells a report shown now from one left by an earlier
        // print in the same test; an unchanged count gives null.
        const size_t before = informes.mostrados().size();
        billing::ImprimirFacturas(t, empresa, contrato, c, orden);
        // Every printing must leave the wait cursor back at 0, whether it showed a report or not.
        EXPECT_EQ(platform::WaitCursor::mousePointer(), 0);
        return informes.mostrados().size() == before ? nullptr : &informes.mostrados().back();
    }

    testsupport::DatabaseFixture db;
    InformesPrueba informes;
    QString pie;
};

} // namespace pruebas
