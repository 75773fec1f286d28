// Candidate payers and users of a billing period.

#include "billing/PagadoresAFacturar.h"

#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Conversions.h"
#include "platform/DateFunctions.h"
#include "platform/Prompts.h"
#include "platform/db/Connection.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <functional>
#include <gtest/gtest.h>

namespace B = billing;
using platform::Variant;
using testsupport::DatabaseFixture;
using testsupport::kCompany;
using testsupport::kContract;

namespace {

// The period is January 2012 with both ends included, as the cases show: a user who left on
// 2012-01-01 counts, while one who left on 2011-12-31 does not, and a user registered on
// 2012-01-31 counts, while one registered on 2012-02-01 does not.
const platform::DateValue kStart = platform::DateSerial(2012, 1, 1);
const platform::DateValue kEnd = platform::DateSerial(2012, 1, 31);

// Each test gets a program connection to the fixture database plus one contract and two concepts:
// a default priced one and "FREE" with price 0, which the zero-price cases pick by its code.
class PagadoresAFacturarTest : public ::testing::Test {
public:
    void SetUp() override
    {
        testsupport::connectProgram(db);
        db.addContract({});
        db.addConcept({});
        db.addConcept({.code = "FREE", .name = "GRATUITO", .price = 0});
    }
    void TearDown() override
    {
        testsupport::disconnectProgram();
    }
    // Deletes in child-to-parent order (user concepts, users, payers), so each case starts with no
    // payers or users while the contract and concepts from SetUp remain.
    void clear()
    {
        db.execute("DELETE FROM USUARIOS_CONCEPTOS");
        db.execute("DELETE FROM USUARIOS");
        db.execute("DELETE FROM PAGADORES");
    }

    DatabaseFixture db;
};

// Pairs the payer count with the user count so one EXPECT_EQ checks both; the defaulted ==
// compares member by member, and operator<< lets gtest print a failing pair as "(payers, users)".
struct Counted {
    int payers;
    int users;
    bool operator==(const Counted&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Counted& c)
{
    return os << "(" << c.payers << ", " << c.users << ")";
}

// Table-driven: every case rebuilds its data from empty, then counts with the method and
// zero-amount setting the case names, and compares against an expected {payers, users}.
TEST_F(PagadoresAFacturarTest, CandidatesOfThePeriod)
{
    using Arrange = std::function<void(DatabaseFixture&)>;
    struct Case {
        const char* name;
        Arrange arrange;
        std::int16_t method;
        bool zeroAmounts;
        Counted expected;
    };
    // Arranges shared by more than one case are named once here and reused in the table.
    const Arrange leftOnFirstDay = [](DatabaseFixture& d) {
        d.addUser({.state = "B", .left = "2012-01-01"});
        d.addUserConcept({});
    };
    // The concept ran through all of 2011, so it ends before the period; per the cases, method 1
    // still counts it, while methods 2 and 4 leave it out.
    const Arrange endedConcept = [](DatabaseFixture& d) {
        d.addUser({});
        d.addUserConcept({.start = "2011-01-01", .end = "2011-12-31"});
    };
    // A concept with 0 units counts only when zero amounts are allowed: {0, 0} without them, {1,
    // 1} with them.
    const Arrange zeroUnits = [](DatabaseFixture& d) {
        d.addUser({});
        d.addUserConcept({.units = 0});
    };
    const std::vector<Case> cases = {
        {"a user who left on the first day counts", leftOnFirstDay, 1, false, {1, 1}},
        {"a user who left the day before does not",
         [](DatabaseFixture& d) {
             d.addUser({.state = "B", .left = "2011-12-31"});
             d.addUserConcept({});
         },
         1, false, {0, 0}},
        {"registered after the last day, though active",
         [](DatabaseFixture& d) {
             d.addUser({.joined = "2012-02-01"});
             d.addUserConcept({});
         },
         1, false, {0, 0}},
        {"registered on the last day",
         [](DatabaseFixture& d) {
             d.addUser({.joined = "2012-01-31"});
             d.addUserConcept({});
         },
         1, false, {1, 1}},
        {"method 1 takes a concept ended before the period", endedConcept, 1, false, {1, 1}},
        {"method 2 leaves it out", endedConcept, 2, false, {0, 0}},
        {"method 4 leaves it out", endedConcept, 4, false, {0, 0}},
        {"method 2: no start and no end pass the window",
         [](DatabaseFixture& d) {
             d.addUser({});
             d.addUserConcept({});
         },
         2, false, {1, 1}},
        {"method 3: a concept starting after the period does not",
         [](DatabaseFixture& d) {
             d.addUser({});
             d.addUserConcept({.start = "2012-02-01"});
         },
         3, false, {0, 0}},
        {"0 units without zero amounts", zeroUnits, 1, false, {0, 0}},
        {"0 units with zero amounts", zeroUnits, 1, true, {1, 1}},
        {"a zero concept price",
         [](DatabaseFixture& d) {
             d.addUser({});
             d.addUserConcept({.conceptCode = "FREE"});
         },
         1, false, {0, 0}},
        {"an own price replaces a zero concept price",
         [](DatabaseFixture& d) {
             d.addUser({});
             d.addUserConcept({.conceptCode = "FREE", .ownPrice = 3.0});
         },
         1, false, {1, 1}},
        {"an own price of zero bills nothing",
         [](DatabaseFixture& d) {
             d.addUser({});
             d.addUserConcept({.ownPrice = 0.0});
         },
         1, false, {0, 0}},
        {"a user without concepts",
         [](DatabaseFixture& d) { d.addUser({}); }, 1, false, {0, 0}},
        {"two payers: one with two users, one whose users left",
         [](DatabaseFixture& d) {
             // Users 10001 and 10002 are added without a payer and end up under one counted payer.
             // User 10002 has two billable concepts yet is counted once, so users are counted, not
             // concepts. Payer ABAD's only user left on 2011-06-30, before the period, so ABAD is
             // not counted, giving {1, 2}.
             d.addUser({.code = 10001});
             d.addUser({.code = 10002, .name = "LUIS"});
             d.addUserConcept({.user = 10001});
             d.addUserConcept({.user = 10002});
             d.addUserConcept({.user = 10002, .conceptCode = "FREE", .ownPrice = 2.0});
             d.addPayer({.nif = "00000001R", .surname1 = "ABAD"});
             d.addUser({.code = 10003, .payer = "00000001R", .state = "B", .left = "2011-06-30"});
             d.addUserConcept({.user = 10003});
         },
         1, false, {1, 2}},
        {"a contract without payers", [](DatabaseFixture&) {}, 1, false, {0, 0}},
        {"a payer's NIF written in another case is that payer",
         [](DatabaseFixture& d) {
             // The user's NIF differs from the stored one only in letter case, yet both users fall
             // under ABAD: one payer, two users.
             d.addPayer({.nif = "00000001R", .surname1 = "ABAD"});
             d.addUser({.code = 10001, .payer = "00000001r"});
             d.addUser({.code = 10002, .payer = "00000001R", .name = "LUIS"});
             d.addUserConcept({.user = 10001});
             d.addUserConcept({.user = 10002});
         },
         1, false, {1, 2}},

    };
    // SCOPED_TRACE puts the case name on any failure; clear() removes the previous case's rows
    // before this case's arrange runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        c.arrange(db);
        ScriptedPrompts prompts;
        const B::PagadoresYUsuarios got =
            B::NumPagadoresYUsuariosAFacturar(kCompany, kContract, kStart, kEnd, c.zeroAmounts, c.method);
        // The extra parentheses keep the comma inside the braced Counted from splitting the
        // macro's arguments.
        EXPECT_EQ((Counted{got.pagadores, got.usuarios}), c.expected);
    }
}

// The counts stand for the per-payer selection: on a mixed contract, for
// every method and both zero-amount settings, they equal what that query
// gives payer by payer.
TEST_F(PagadoresAFacturarTest, CountsMatchThePerPayerSelection)
{
    // The mix covers a plain user, a user who left mid-period with a 2011 concept, zero units, a
    // FREE concept starting mid-period, a user registered after the period, own prices, and a user
    // of the default payer whose concept ends on the first day.
    db.addPayer({.nif = "00000001R", .surname1 = "ABAD"});
    db.addPayer({.nif = "00000002W", .surname1 = "BRAVO"});
    db.addPayer({.nif = "00000003A", .surname1 = "CANO"});
    db.addUser({.code = 1, .payer = "00000001R"});
    db.addUserConcept({.user = 1});
    db.addUser({.code = 2, .payer = "00000001R", .state = "B", .left = "2012-01-15"});
    db.addUserConcept({.user = 2, .start = "2011-01-01", .end = "2011-12-31"});
    db.addUser({.code = 3, .payer = "00000002W"});
    db.addUserConcept({.user = 3, .units = 0});
    db.addUserConcept({.user = 3, .conceptCode = "FREE", .start = "2012-01-10"});
    db.addUser({.code = 4, .payer = "00000002W", .joined = "2012-03-01"});
    db.addUserConcept({.user = 4});
    db.addUser({.code = 5, .payer = "00000003A"});
    db.addUserConcept({.user = 5, .start = "2012-01-20", .end = "2012-02-10", .ownPrice = 1.0});
    db.addUser({.code = 6, .payer = "00000003A"});
    db.addUserConcept({.user = 6, .conceptCode = "FREE", .ownPrice = 4.0});
    db.addUser({.code = 7});
    db.addUserConcept({.user = 7, .end = "2012-01-01"});

    platform::db::Connection& cn = db.connection();
    // Payers are read once, outside the loops, because no combination changes them.
    const auto payers = cn.query("SELECT NIF_PAG FROM PAGADORES");
    // Methods 0 to 4 inclusive, each with zero amounts off and on: ten combinations.
    for (std::int16_t method = 0; method <= 4; ++method) {
        for (bool zero : {false, true}) {
            SCOPED_TRACE(testing::Message() << "method " << method << (zero ? ", zero amounts" : ""));
            Counted expected{0, 0};
            // A payer is counted once if its query returns any row; users add up the row counts of
            // all payers.
            for (int p = 0; p < payers.rowCount(); ++p) {
                const auto users = cn.query(B::SQLUsuariosCandidatosPagador(
                    kCompany, kContract, kStart, kEnd, platform::CStr(payers.value(p, 0)), zero, method));
                if (users.rowCount() > 0)
                    ++expected.payers;
                expected.users += users.rowCount();
            }
            ScriptedPrompts prompts;
            const auto got = B::NumPagadoresYUsuariosAFacturar(kCompany, kContract, kStart, kEnd, zero, method);
            EXPECT_EQ((Counted{got.pagadores, got.usuarios}), expected);
            // Ensures the data yields candidates in every combination, so the equality above is
            // never a trivial 0 == 0.
            EXPECT_GT(expected.users, 0);
        }
    }
}

TEST_F(PagadoresAFacturarTest, UnknownMethodIsReportedOnceThereArePayers)
{
    // A candidate user is added so the count reaches the method check that reports 7.
    db.addUser({});
    db.addUserConcept({});
    ScriptedPrompts prompts;
    // Answers OK to the one message box the unknown method raises.
    prompts->answer(platform::mb::OK);
    const auto got = B::NumPagadoresYUsuariosAFacturar(kCompany, kContract, kStart, kEnd, false, 7);
    EXPECT_EQ((Counted{got.pagadores, got.usuarios}), (Counted{0, 0}));
    ASSERT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_TRUE(prompts->messageBoxes()[0].text.endsWith(
        ") en procedimiento NumPagadoresYUsuariosAFacturar del Módulo Facturacion."));
    EXPECT_TRUE(B::SQLUsuariosCandidatosPagador(kCompany, kContract, kStart, kEnd, "X", false, 7).isEmpty());
}

} // namespace
