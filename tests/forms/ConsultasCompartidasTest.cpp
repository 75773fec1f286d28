// The queries of the shared person and lookup windows on a fixture
// database, without windows: the municipality list, a contract's lookup
// tables and the person pickers' rows.

#include "forms/ConsultaMunicipios.h"
#include "forms/ConsultaSeleccionPersonas.h"
#include "forms/RecordFields.h"
#include "forms/TablasDelContrato.h"

#include "platform/Conversions.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"

#include <gtest/gtest.h>

namespace {

using platform::Variant;
using testsupport::kCompany;
using testsupport::kContract;

// A second contract code, so each query can be checked to keep the other contract's rows out.
const QString kOtherContract = QStringLiteral("C0002");

class ConsultasCompartidasTest : public ::testing::Test {
protected:
    // Every test connects the program to the fixture database and disconnects afterwards. The
    // fixture member is built before SetUp runs, so connectProgram gets a live database.
    void SetUp() override { testsupport::connectProgram(db); }
    void TearDown() override { testsupport::disconnectProgram(); }

    testsupport::DatabaseFixture db;
};

TEST_F(ConsultasCompartidasTest, EveryMunicipalityByName)
{
    // Runs the returned SQL directly on the fixture connection and collects every name in the
    // order the rows come back.
    auto rs = db.connection().Execute(forms::campos::consultaTodosMunicipios());
    QStringList names;
    for (; !rs->isEOF(); rs->MoveNext())
        names << platform::CStr(rs->value(QStringLiteral("NOMBRE_MUNICIPIO")));
    // One row per municipality: the query neither drops nor repeats rows.
    EXPECT_EQ(names.size(), db.count(QStringLiteral("MUNICIPIOS")));
    // By name as the database compares text: an accented capital sorts with
    // its letter.
    const auto at = [&names](const char* name) { return names.indexOf(QString::fromUtf8(name)); };
    // This is checked first because indexOf reports a missing name as -1, which would let it pass
    // the comparisons below by seeming to sort first.
    ASSERT_GE(at("ALMERÍA"), 0);
    EXPECT_LT(at("ALMERÍA"), at("ÁVILA"));
    EXPECT_LT(at("ÁVILA"), at("BADAJOZ"));
    // "A CORUÑA" sorts before "ALBACETE" because the space after the A sorts before the letter L.
    EXPECT_LT(at("A CORUÑA"), at("ALBACETE"));
}

TEST_F(ConsultasCompartidasTest, ALookupTableHoldsTheContractsRowsAndAGroupInUseIsSeen)
{
    // Groups INF and ADU belong to the default contract and OTR to C0002. Only the first two may
    // come back, in code order from the appended ORDER BY.
    db.addContract({.code = kOtherContract});
    db.addGroup({.code = QStringLiteral("INF")});
    db.addGroup({.code = QStringLiteral("ADU"), .name = QStringLiteral("ADULTOS")});
    db.addGroup({.contract = kOtherContract, .code = QStringLiteral("OTR")});
    // The returned text is used as it stands with an ORDER BY appended, so it must end where such
    // a clause can follow.
    auto rs = db.connection().Execute(forms::consultaTablaDelContrato(QStringLiteral("USUARIOS_GRUPOS"), kCompany,
                                                                      kContract)
                                      + QStringLiteral(" ORDER BY COD_USUGRUPO"));
    QStringList codes;
    for (; !rs->isEOF(); rs->MoveNext())
        codes << platform::CStr(rs->value(QStringLiteral("COD_USUGRUPO")));
    EXPECT_EQ(codes, (QStringList{QStringLiteral("ADU"), QStringLiteral("INF")}));

    // Parameters ?1 to ?3 stand for the company, the contract and the other contract, so group
    // OTRO exists only in C0002.
    db.execute(QStringLiteral("INSERT INTO CONCEPTOS_GRUPOS (COD_EMPRESA, COD_CTO, COD_CONCEPTOGR, NOMBRE_CONCEPTOGR) "
                              "VALUES (?1, ?2, 'COMI', 'COMIDAS'), (?1, ?2, 'VAC', 'VACIO'), (?1, ?3, 'OTRO', 'OTRO')"),
               {kCompany, kContract, kOtherContract});
    // Concept COM of the default contract uses COMI; the one in C0002 uses OTRO.
    db.addConcept({.code = QStringLiteral("COM"), .group = QStringLiteral("COMI")});
    db.addConcept({.contract = kOtherContract, .code = QStringLiteral("COM"), .group = QStringLiteral("OTRO")});
    // COMI has a concept and VAC has none. OTRO asked in the default contract is false because its
    // only concept is C0002's, and it is true when asked in C0002. CO'I, which holds a quote,
    // matches nothing.
    const struct {
        QString contract;
        QString group;
        bool inUse;
    } cases[] = {
        {kContract, QStringLiteral("COMI"), true},  {kContract, QStringLiteral("VAC"), false},
        {kContract, QStringLiteral("OTRO"), false}, {kOtherContract, QStringLiteral("OTRO"), true},
        {kContract, QStringLiteral("CO'I"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forms::grupoConceptosEnUso(kCompany, c.contract, c.group), c.inUse) << c.group.toStdString();
}

TEST_F(ConsultasCompartidasTest, ThePickersOfferTheContractsPeopleBySurnamesAndName)
{
    db.addContract({.code = kOtherContract});
    // Both payers share the surname RUIZ, so only the second surname decides their order.
    db.addPayer({.nif = QStringLiteral("22222222J"), .surname1 = QStringLiteral("RUIZ"), .surname2 = QString()});
    db.addPayer({.nif = QStringLiteral("11111111H"), .surname1 = QStringLiteral("RUIZ"),
                 .surname2 = QStringLiteral("ABAD")});
    db.addPayer({.contract = kOtherContract, .nif = QStringLiteral("33333333P")});
    db.addUser({.code = 10001, .payer = QStringLiteral("22222222J"), .surname1 = QStringLiteral("MORA")});
    // User 10002 has state B and a leaving date; 10001 keeps the fixture's default state and no
    // leaving date.
    db.addUser({.code = 10002, .payer = QStringLiteral("22222222J"), .surname1 = QStringLiteral("CANO"),
                .surname2 = QString(), .state = QStringLiteral("B"), .left = QStringLiteral("2012-05-31")});
    db.addUser({.contract = kOtherContract, .code = 10003, .payer = QStringLiteral("33333333P")});

    // Joins the requested columns of each row with '|' and writes a null as empty, so a missing
    // value shows as nothing between the bars or at the end.
    const auto rows = [this](const QString& sql, const QStringList& columns) {
        QStringList out;
        auto rs = db.connection().Execute(sql);
        for (; !rs->isEOF(); rs->MoveNext()) {
            QStringList row;
            for (const QString& column : columns) {
                const Variant value = rs->value(column);
                row << (value.isNull() ? QString() : platform::CStr(value));
            }
            out << row.join(QLatin1Char('|'));
        }
        return out;
    };
    // Table, column suffix, key column and a flag; only the users' table has the flag set, and
    // only its query is read for ESTADO and FBAJA_USU.
    const forms::TablaPersonas pagadores{QStringLiteral("PAGADORES"), QStringLiteral("_PAG"),
                                         QStringLiteral("NIF_PAG"), false};
    const forms::TablaPersonas usuarios{QStringLiteral("USUARIOS"), QStringLiteral("_USU"),
                                        QStringLiteral("COD_USU"), true};
    // A missing second surname sorts first.
    EXPECT_EQ(rows(forms::consultaSeleccionPersonas(pagadores, kCompany, kContract), {"NIF_PAG", "APELLIDO2_PAG"}),
              (QStringList{"22222222J|", "11111111H|ABAD"}));
    // Users come back by surname, CANO before MORA. State B comes back as BAJA and 10001's as
    // ALTA, and the leaving date 2012-05-31 comes back as 31/05/2012.
    EXPECT_EQ(rows(forms::consultaSeleccionPersonas(usuarios, kCompany, kContract), {"COD_USU", "ESTADO", "FBAJA_USU"}),
              (QStringList{"10002|BAJA|31/05/2012", "10001|ALTA|"}));
    // Asking for C0002 gives only its own user, 10003.
    EXPECT_EQ(rows(forms::consultaSeleccionPersonas(usuarios, kCompany, kOtherContract), {"COD_USU"}),
              QStringList{"10003"});
}

} // namespace
