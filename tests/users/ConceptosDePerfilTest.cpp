// Copying a profile's concepts to a service user from the user-concept
// window, with the real profile picker: what is replaced and what stays,
// copying twice, the question and its No, a profile without lines, and a
// failing insert rolled back with PERFIL_USU untouched.

#include "users/ConceptosDePerfil.h"
#include "users/frmUSUARIOS_CONCEPTOS.h"

#include "masterdata/frmPERFILES_SELECCION.h"
#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using platform::Variant;
using testsupport::WindowHarness;
using users::frmUSUARIOS_CONCEPTOS;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kAdded = QStringLiteral("¡Conceptos del Perfil añadidos!");

QString question(int count)
{
    return QStringLiteral("El usuario tiene ") + QString::number(count)
           + QStringLiteral(" Conceptos asignados actualmente.\rSi alguno de éstos coincide con los conceptos del "
                            "Perfil serán reemplazados.\r\r¿Desea continuar?");
}

class ConceptosDePerfilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& db = harness.db();
        db.addConcept({.code = QStringLiteral("A"), .name = QStringLiteral("AAA"), .price = 1, .order = 1});
        db.addConcept({.code = QStringLiteral("B"), .name = QStringLiteral("BBB"), .price = 2, .order = 2});
        db.addConcept({.code = QStringLiteral("C"), .name = QStringLiteral("CCC"), .price = 3, .order = 3});
        db.addUser({.code = 10001, .profile = QStringLiteral("OLD")});
        db.addProfile({.code = QStringLiteral("BC"), .name = QStringLiteral("BE Y CE")});
        db.addProfileConcept({.profile = QStringLiteral("BC"), .conceptCode = QStringLiteral("B"), .units = 4});
        db.addProfileConcept({.profile = QStringLiteral("BC"), .conceptCode = QStringLiteral("C"), .units = 5});
        // A: own price and dates; B twice, with dates.
        db.addUserConcept({.conceptCode = QStringLiteral("A"), .units = 2, .start = QStringLiteral("2012-01-01"),
                           .end = QStringLiteral("2012-12-31"), .ownPrice = 9.0});
        db.addUserConcept({.conceptCode = QStringLiteral("B"), .start = QStringLiteral("2012-01-01"),
                           .ownPrice = 7.0});
        db.addUserConcept({.conceptCode = QStringLiteral("B"), .start = QStringLiteral("2012-06-01")});
        harness.registerWindow<frmUSUARIOS_CONCEPTOS>();
        harness.registerWindow<masterdata::frmPERFILES_SELECCION>();
    }

    frmUSUARIOS_CONCEPTOS* open()
    {
        return harness.open<frmUSUARIOS_CONCEPTOS>(QStringLiteral("frmUSUARIOS_CONCEPTOS"),
                                                   [](frmUSUARIOS_CONCEPTOS& w) {
                                                       w.CodEmpresa = testsupport::kCompany;
                                                       w.CodContrato = testsupport::kContract;
                                                       w.CodUsuario = 10001;
                                                   });
    }

    // The picker answers with profile (Cancel when empty).
    void pick(const QString& profile, std::function<void()> beforeOk = {})
    {
        harness.whenShown(QStringLiteral("frmPERFILES_SELECCION"), [this, profile, beforeOk] {
            auto* picker = qobject_cast<masterdata::frmPERFILES_SELECCION*>(
                platform::findForm(QStringLiteral("frmPERFILES_SELECCION")));
            ASSERT_NE(picker, nullptr);
            if (profile.isEmpty()) {
                picker->cmdCancel_Click();
                return;
            }
            picker->CmbF_PERFIL()->setValue(Variant(profile));
            if (beforeOk)
                beforeOk();
            picker->cmdOK_Click();
        });
    }

    // company/contract/user rows as "concept units start own-price-flag".
    QStringList rows()
    {
        QStringList out;
        auto rs = harness.db().connection().Execute(QStringLiteral(
            "SELECT COD_CONCEPTO, NUNID_CONCEPTOUSU, FECHAINI_CONCEPTOUSU, ESPREUSU_CONCEPTOUSU FROM "
            "USUARIOS_CONCEPTOS WHERE COD_USU=10001 ORDER BY COD_CONCEPTO, FECHAINI_CONCEPTOUSU"));
        for (; !rs->isEOF(); rs->MoveNext()) {
            const Variant start = rs->value(2);
            out << platform::CStr(rs->value(0)) + QLatin1Char(' ') + platform::CStr(rs->value(1)) + QLatin1Char(' ')
                       + (start.isNull() ? QStringLiteral("-") : platform::Format(start, QStringLiteral("dd/mm/yyyy")))
                       + QLatin1Char(' ') + (platform::CBool(rs->value(3)) ? QStringLiteral("propio") : QStringLiteral("std"));
        }
        return out;
    }

    QString profileOfUser()
    {
        return platform::CStr(harness.db().scalar(QStringLiteral("SELECT PERFIL_USU FROM USUARIOS WHERE COD_USU=10001")));
    }

    WindowHarness harness;
};

const QStringList kBefore = {QStringLiteral("A 2 01/01/2012 propio"), QStringLiteral("B 1 01/01/2012 propio"),
                             QStringLiteral("B 1 01/06/2012 std")};
const QStringList kAfter = {QStringLiteral("A 2 01/01/2012 propio"), QStringLiteral("B 4 - std"),
                            QStringLiteral("C 5 - std")};

TEST_F(ConceptosDePerfilTest, ReplacesTheProfilesConceptsAndLeavesTheOthers)
{
    ASSERT_EQ(rows(), kBefore);
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    pick(QStringLiteral("BC"));
    harness.expect(question(3), mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(kAdded, mb::Information, kTitle, mb::OK);
    EXPECT_TRUE(w->ConceptosDePerfil());
    EXPECT_EQ(rows(), kAfter);
    EXPECT_EQ(profileOfUser(), "BC");
    EXPECT_TRUE(w->CodPerfil.isEmpty());
    // A: 9 × 2, B: 2 × 4, C: 3 × 5
    EXPECT_EQ(w->DatPrimaryRs().Recordset()->RecordCount(), 3);
    EXPECT_EQ(w->txtIMPTOT()->Text(), "41,00 €");

    // Twice gives the same rows.
    pick(QStringLiteral("BC"));
    harness.expect(question(3), mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(kAdded, mb::Information, kTitle, mb::OK);
    EXPECT_TRUE(w->ConceptosDePerfil());
    EXPECT_EQ(rows(), kAfter);
}

TEST_F(ConceptosDePerfilTest, AUserWithoutConceptsIsNotAsked)
{
    harness.db().execute(QStringLiteral("DELETE FROM USUARIOS_CONCEPTOS"));
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    pick(QStringLiteral("BC"));
    harness.expect(kAdded, mb::Information, kTitle, mb::OK);
    EXPECT_TRUE(w->ConceptosDePerfil());
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("B 4 - std"), QStringLiteral("C 5 - std")}));
    EXPECT_EQ(w->txtIMPTOT()->Text(), "23,00 €");
}

TEST_F(ConceptosDePerfilTest, CancelNoOrAnEmptyProfileChangeNothing)
{
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    pick(QString());
    EXPECT_FALSE(w->ConceptosDePerfil());

    pick(QStringLiteral("BC"));
    harness.expect(question(3), mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::No);
    harness.expect(QStringLiteral("Operación cancelada por el usuario."), mb::Exclamation, kTitle, mb::OK);
    EXPECT_FALSE(w->ConceptosDePerfil());
    EXPECT_TRUE(w->CodPerfil.isEmpty());

    // The profile's lines went after the picker listed it.
    pick(QStringLiteral("BC"), [this] { harness.db().execute(QStringLiteral("DELETE FROM PERFILES_CONCEPTOS")); });
    harness.expect(question(3), mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("El Perfil \"BC\" no tiene ningún Concepto asociado."), mb::Exclamation, kTitle,
                   mb::OK);
    EXPECT_FALSE(w->ConceptosDePerfil());
    EXPECT_EQ(rows(), kBefore);
    EXPECT_EQ(profileOfUser(), "OLD");
}

TEST_F(ConceptosDePerfilTest, AFailingInsertBringsTheDeletedRowsBack)
{
    harness.db().execute(QStringLiteral(
        "CREATE TRIGGER NO_C BEFORE INSERT ON USUARIOS_CONCEPTOS WHEN NEW.COD_CONCEPTO = 'C' "
        "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    pick(QStringLiteral("BC"));
    harness.expect(question(3), mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    // The connection's errors under the library's heading.
    harness.prompts().answer(mb::OK);
    EXPECT_FALSE(w->ConceptosDePerfil());
    EXPECT_TRUE(harness.prompts().messageBoxes().back().text.startsWith(
        QStringLiteral("Errores al acceder a la Base de Datos.")));
    EXPECT_EQ(rows(), kBefore);
    EXPECT_EQ(profileOfUser(), "OLD");
    EXPECT_TRUE(w->CodPerfil.isEmpty());
}

TEST_F(ConceptosDePerfilTest, AFailingProfileCodeKeepsTheCopy)
{
    harness.db().execute(QStringLiteral(
        "CREATE TRIGGER NO_PERFIL BEFORE UPDATE OF PERFIL_USU ON USUARIOS BEGIN SELECT RAISE(ABORT, 'no'); END"));
    auto& connection = harness.db().connection();
    harness.expect(QStringLiteral("Error al actualizar el Código del Perfil en la tabla \"USUARIOS\"."), mb::Critical,
                   kTitle, mb::OK);
    EXPECT_TRUE(users::copiaConceptosDePerfil(
        connection, {testsupport::kCompany, testsupport::kContract, 10001, QStringLiteral("BC")}));
    EXPECT_EQ(rows(), kAfter);
    EXPECT_EQ(profileOfUser(), "OLD");
}

} // namespace
