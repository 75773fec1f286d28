// The line windows (a profile's concept lines, a service user's concepts,
// an invoice's lines) opened on their only line: "Eliminar" and Sí deletes
// it with no box but the question and «¡El registro ha sido eliminado!»,
// the emptied window writes nothing into the row gone, and the keys typed
// next begin a new line (after "Nuevo" in the windows whose fields wait for
// it without lines).

#include "program/WindowCatalog.h"

#include "forms/RecordWindow.h"
#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace mb = platform::mb;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");

struct LineWindow {
    const char* window;
    const char* table;
    // The properties naming whose lines they are, besides the contract.
    std::vector<std::pair<const char*, QVariant>> owner;
    int deleteQuestion;  // its buttons and icon
    bool lockedWithoutLines; // its fields wait for "Nuevo" while it has no line
};

TEST(OnlyLineDeleted, TheLineGoesWithOneBoxAndTheKeysTypedNextBeginANewLine)
{
    const LineWindow windows[] = {
        {"frmPERFILES_CONCEPTOS", "PERFILES_CONCEPTOS", {{"CodPerfil", QStringLiteral("COMP")}},
         mb::YesNo + mb::Question + mb::DefaultButton2, false},
        {"frmUSUARIOS_CONCEPTOS", "USUARIOS_CONCEPTOS", {{"CodUsuario", 10001}},
         mb::YesNo + mb::Exclamation + mb::DefaultButton2, true},
        {"frmFACTURASPAGADORDETALLES", "FACTURAS_PAGADORES_DETALLES",
         {{"TipoFactura", QStringLiteral("FACT")}, {"AnyoFactura", QStringLiteral("12")},
          {"NumFactura", QStringLiteral("00001")}, {"LetraFactura", QStringLiteral("U")},
          {"NumFacturaUsuario", QStringLiteral("0000")}, {"CodUsuario", 10001}},
         mb::YesNo + mb::Question + mb::DefaultButton2, true},
    };
    for (const LineWindow& w : windows) {
        SCOPED_TRACE(w.window);
        WindowHarness harness;
        program::registerWindows();
        auto& db = harness.db();
        db.addContract({});
        db.addConcept({});
        db.addConcept({.code = QStringLiteral("DES"), .name = QStringLiteral("DESAYUNO")});
        db.addUser({});
        db.addProfile({});
        db.addProfileConcept({.units = 2});
        db.addUserConcept({.units = 2, .start = QStringLiteral("2012-01-01")});
        db.addRun({});
        db.addInvoice({});
        db.addInvoiceLine({.units = 2});
        auto* window = dynamic_cast<forms::RecordWindow*>(harness.open(QString::fromLatin1(w.window), [&](QWidget& made) {
            made.setProperty("CodEmpresa", testsupport::kCompany);
            made.setProperty("CodContrato", testsupport::kContract);
            for (const auto& [name, value] : w.owner)
                made.setProperty(name, value);
        }));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->hasCurrentRow());
        const QString table = QString::fromLatin1(w.table);
        ASSERT_EQ(db.count(table), 1);

        harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"), w.deleteQuestion, kTitle, mb::Yes);
        harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdDel")));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        QStringList boxes;
        for (const auto& box : harness.prompts().messageBoxes())
            boxes << box.text;
        EXPECT_EQ(boxes.size(), 2) << boxes.join(QLatin1Char('\n')).toStdString();
        harness.prompts().clear();
        EXPECT_EQ(db.count(table), 0);
        EXPECT_FALSE(window->rowChanged());

        // The next concept typed at once begins a new line (after "Nuevo"
        // where the fields wait for it) and stores nothing yet.
        if (w.lockedWithoutLines) {
            testsupport::typeAtOnce(QStringLiteral("DES\t"));
            EXPECT_FALSE(window->hasCurrentRow());
            ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
        }
        testsupport::typeAtOnce(QStringLiteral("DES\t"));
        for (const auto& box : harness.prompts().messageBoxes())
            ADD_FAILURE() << "a box: " << box.text.toStdString();
        const auto rs = window->DatPrimaryRs().Recordset();
        ASSERT_TRUE(window->hasCurrentRow());
        EXPECT_EQ(rs->EditMode(), platform::db::adEditAdd);
        EXPECT_EQ(platform::CStr(rs->Fields(QStringLiteral("COD_CONCEPTO")).Value()), "DES");
        EXPECT_EQ(db.count(table), 0);
        harness.prompts().clear();
        harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
        window->deshacerCambios();
        harness.prompts().clear();
    }
}

} // namespace
