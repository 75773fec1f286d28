// The service users' query classes on a fixture database, without windows:
// the user-concept window's lookups and deletions and the payer check of the
// user window.

#include "users/ConceptosUsuario.h"
#include "users/DatosConceptosUsuario.h"
#include "users/FichaUsuario.h"

#include "platform/Conversions.h"
#include "platform/Format.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using platform::DateValue;
using platform::Variant;
using testsupport::kCompany;
using testsupport::kContract;
namespace C = users::conceptos;

const QString kOtherContract = QStringLiteral("C0002");

class ConsultasUsuariosTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::connectProgram(db); }
    void TearDown() override { testsupport::disconnectProgram(); }

    // The user-concept lines as "contract user concept start", by those.
    QStringList lines()
    {
        QStringList out;
        auto rs = db.connection().Execute(QStringLiteral(
            "SELECT COD_CTO, COD_USU, COD_CONCEPTO, FECHAINI_CONCEPTOUSU FROM USUARIOS_CONCEPTOS "
            "ORDER BY COD_CTO, COD_USU, COD_CONCEPTO, FECHAINI_CONCEPTOUSU"));
        for (; !rs->isEOF(); rs->MoveNext()) {
            const Variant start = rs->value(3);
            out << platform::CStr(rs->value(0)) + QLatin1Char(' ') + platform::CStr(rs->value(1)) + QLatin1Char(' ')
                       + platform::CStr(rs->value(2)) + QLatin1Char(' ')
                       + (start.isNull() ? QStringLiteral("-") : platform::Format(start, QStringLiteral("dd/mm/yyyy")));
        }
        return out;
    }

    testsupport::DatabaseFixture db;
};

TEST_F(ConsultasUsuariosTest, DeletingALineTakesOnlyThatKeyAndStart)
{
    // The concept line copied from a profile has no start; the same concept
    // has two dated lines; another user and another contract have the same.
    db.addContract({.code = kOtherContract});
    db.addUser({.code = 10001});
    db.addUser({.code = 10002});
    db.addUser({.contract = kOtherContract, .code = 10001});
    db.addUserConcept({.conceptCode = QStringLiteral("COM")});
    db.addUserConcept({.conceptCode = QStringLiteral("COM"), .start = QStringLiteral("2012-01-01")});
    db.addUserConcept({.conceptCode = QStringLiteral("COM"), .start = QStringLiteral("2012-06-01")});
    db.addUserConcept({.user = 10002, .conceptCode = QStringLiteral("COM")});
    db.addUserConcept({.contract = kOtherContract, .conceptCode = QStringLiteral("COM")});
    const QStringList all = lines();
    ASSERT_EQ(all.size(), 5);

    const struct {
        const char* name;
        C::LineaConceptoUsuario line;
        int deleted;
        QString gone; // the line that went, "" when none
    } cases[] = {
        {"undated line (Null start)", {kCompany, kContract, "10001", "COM", Variant::null()}, 1,
         "C0001 10001 COM -"},
        {"undated line (Empty start)", {kCompany, kContract, "10001", "COM", Variant()}, 1, "C0001 10001 COM -"},
        {"dated line",
         {kCompany, kContract, "10001", "COM", Variant(DateValue(QDate(2012, 6, 1)))},
         1,
         "C0001 10001 COM 01/06/2012"},
        {"a start no line has", {kCompany, kContract, "10001", "COM", Variant(DateValue(QDate(2012, 3, 1)))}, 0, ""},
        {"other user", {kCompany, kContract, "10002", "COM", Variant::null()}, 1, "C0001 10002 COM -"},
        {"other contract", {kCompany, kOtherContract, "10001", "COM", Variant::null()}, 1, "C0002 10001 COM -"},
        {"a quote in the concept", {kCompany, kContract, "10001", "CO'M", Variant::null()}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute(QStringLiteral("DELETE FROM USUARIOS_CONCEPTOS"));
        db.addUserConcept({.conceptCode = QStringLiteral("COM")});
        db.addUserConcept({.conceptCode = QStringLiteral("COM"), .start = QStringLiteral("2012-01-01")});
        db.addUserConcept({.conceptCode = QStringLiteral("COM"), .start = QStringLiteral("2012-06-01")});
        db.addUserConcept({.user = 10002, .conceptCode = QStringLiteral("COM")});
        db.addUserConcept({.contract = kOtherContract, .conceptCode = QStringLiteral("COM")});
        EXPECT_EQ(C::borraLineaConcepto(db.connection(), c.line), c.deleted);
        QStringList expected = all;
        expected.removeOne(c.gone);
        EXPECT_EQ(lines(), expected);
    }
}

TEST_F(ConsultasUsuariosTest, DeletingUnderTheFilterTakesEveryLineOfTheUserOnly)
{
    db.addContract({.code = kOtherContract});
    db.addUser({.code = 10001});
    db.addUser({.code = 10002});
    db.addUser({.contract = kOtherContract, .code = 10001});
    db.addUserConcept({.conceptCode = QStringLiteral("COM")});
    db.addUserConcept({.conceptCode = QStringLiteral("COM"), .start = QStringLiteral("2012-06-01")});
    db.addUserConcept({.user = 10002, .conceptCode = QStringLiteral("COM")});
    db.addUserConcept({.contract = kOtherContract, .conceptCode = QStringLiteral("COM")});

    C::borraConceptosDeFiltro(db.connection(), C::filtroConceptosUsuario(kCompany, kContract, 10001));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("C0001 10002 COM -"), QStringLiteral("C0002 10001 COM -")}));
}

TEST_F(ConsultasUsuariosTest, TheUsersNameJoiningDateAndTheDefaultPriceOption)
{
    db.addUser({.code = 10001});
    db.addUser({.code = 10002, .surname1 = QStringLiteral("RUIZ"), .name = QStringLiteral("LUIS"),
                .joined = QStringLiteral("2012-03-15")});
    db.execute(QStringLiteral("UPDATE USUARIOS SET APELLIDO2_USU = '' WHERE COD_USU = 10002"));
    db.addOption({.code = QStringLiteral("PRECIO_POR_DEFECTO"), .value = QStringLiteral("Usuario")});

    const struct {
        int user;
        QString name;
        QString joined; // "" for Null
    } users[] = {
        {10001, QStringLiteral("PÉREZ GIL, LUCÍA"), QStringLiteral("01/01/2012")},
        {10002, QStringLiteral("RUIZ, LUIS"), QStringLiteral("15/03/2012")},
        {10003, QString(), QString()},
    };
    for (const auto& u : users) {
        SCOPED_TRACE(u.user);
        EXPECT_EQ(C::nombreUsuario(kCompany, kContract, u.user), u.name);
        const Variant joined = C::fechaAltaUsuario(kCompany, kContract, u.user);
        EXPECT_EQ(joined.isNull() ? QString() : platform::Format(joined, QStringLiteral("dd/mm/yyyy")), u.joined);
    }
    EXPECT_EQ(C::nombreUsuario(kCompany, kOtherContract, 10001), QString());

    EXPECT_EQ(platform::CStr(C::opcionPrecioPorDefecto(kCompany, kContract)), QStringLiteral("Usuario"));
    EXPECT_TRUE(C::opcionPrecioPorDefecto(kCompany, kOtherContract).isNull());
    EXPECT_TRUE(C::opcionPrecioPorDefecto(QStringLiteral("E'1"), kContract).isNull());
}

TEST_F(ConsultasUsuariosTest, APayerExistsOnlyInItsOwnContract)
{
    db.addContract({.code = kOtherContract});
    db.addPayer({});
    db.addPayer({.contract = kOtherContract, .nif = QStringLiteral("87654321X")});
    const struct {
        QString contract;
        QString nif;
        bool exists;
    } cases[] = {
        {kContract, testsupport::kPayer, true},
        {kContract, QStringLiteral("87654321X"), false},
        {kOtherContract, QStringLiteral("87654321X"), true},
        {kOtherContract, testsupport::kPayer, false},
        {kContract, QStringLiteral("1234'678Z"), false},
        {kContract, QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(users::existePagador(kCompany, c.contract, c.nif), c.exists) << c.contract.toStdString() << ' '
                                                                                 << c.nif.toStdString();
}

} // namespace
