// The application-user logic without windows: statements, the protected
// user, the delete question, the list's position caption and the password
// hashes.

#include "appusers/UsuariosApli.h"

#include "platform/Conversions.h"
#include "platform/Variant.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace U = app::UsuariosApli;
using platform::Variant;

namespace {

// Tests the window-free helpers of app::UsuariosApli. They cover the SQL text the record and list
// windows open, the find criterion, the letter-case-blind check for the protected administrator,
// the texts of its message boxes, and the "position/count" caption computed over a fixture
// recordset. They also cover the libsodium password hashes: how they are made, recognised,
// verified and written into the current row. Tests that need the database build their own
// DatabaseFixture and seed it with addApplicationUser.
TEST(UsuariosApli, RecordSourceByOpening)
{
    struct Case {
        const char* name;
        bool verTodos;
        QString usuario;
        QString orden;
        QString expected;
    };
    // With verTodos true the user name is ignored. An empty order falls back to "Usuario ASC", and
    // a single quote in a name is doubled. The spacing before WHERE and ORDER is matched as the
    // builder writes it.
    const std::vector<Case> cases = {
        {"every user, default order", true, "ANA", "", "SELECT * FROM USUS_APLI  ORDER BY Usuario ASC"},
        {"every user, list order", true, "ANA", "Grupo DESC", "SELECT * FROM USUS_APLI  ORDER BY Grupo DESC"},
        {"no user named", false, "", "", "SELECT * FROM USUS_APLI  ORDER BY Usuario ASC"},
        {"one user", false, "ANA", "", "SELECT * FROM USUS_APLI  WHERE Usuario='ANA' ORDER BY Usuario ASC"},
        {"quote in the name", false, "O'Neil", "",
         "SELECT * FROM USUS_APLI  WHERE Usuario='O''Neil' ORDER BY Usuario ASC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(U::recordSource(c.verTodos, c.usuario, c.orden), c.expected);
    }
    // The list's statement is matched exactly, with its own letter case and final semicolon.
    EXPECT_EQ(U::listSource(), "Select * from USUS_APLI ORDER BY USUARIO;");
    EXPECT_EQ(U::findCriterion("O'Neil"), "Usuario='O''Neil'");
}

TEST(UsuariosApli, AdministratorInAnyLetterCaseOnly)
{
    // Only the word admin itself passes, in any mix of upper and lower case.
    for (const char* name : {"admin", "Admin", "ADMIN", "aDmIn"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(U::isAdministrator(name));
    }
    // Surrounding spaces, longer words, a trailing digit and the empty name are all rejected.
    for (const char* name : {"", "admin ", " admin", "administrador", "ADMIN2"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(U::isAdministrator(name));
    }
}

TEST(UsuariosApli, MessagesAsTheUserSeesThem)
{
    EXPECT_EQ(U::deleteQuestion("LUIS"),
              QStringLiteral("Se va a eliminar al usuario: \r\r     \"LUIS\"\r\r¿Desea continuar?"));
    // An empty name still appears between its quotes.
    EXPECT_EQ(U::deleteQuestion(""), QStringLiteral("Se va a eliminar al usuario: \r\r     \"\"\r\r¿Desea continuar?"));
    EXPECT_EQ(U::duplicateMessage("Usuario"), QStringLiteral("El Usuario ya existe en la base de datos."));
    EXPECT_EQ(U::groupsLoadFailure(), QStringLiteral("Error al cargar los \"Grupos\"."));
}

TEST(UsuariosApli, TheGroupListHoldsEveryGroup)
{
    testsupport::DatabaseFixture db;
    // The fixture's own group table is read through the statement the window uses. No user is
    // added here.
    auto rs = db.connection().Execute(U::groupsSource());
    QStringList groups;
    for (; !rs->isEOF(); rs->MoveNext())
        groups << platform::CStr(rs->value(0));
    // Sorted before comparing, so the statement's row order does not matter.
    groups.sort();
    EXPECT_EQ(groups, (QStringList{"ADMIN", "USUARIO"}));
}

TEST(UsuariosApli, PositionCaptionCases)
{
    testsupport::DatabaseFixture db;
    db.addApplicationUser("Admin", "a");
    db.addApplicationUser("ANA", "b", "USUARIO");
    db.addApplicationUser("LUIS", "c", "USUARIO");
    platform::db::Recordset rs;
    // Static and optimistic, so the recordset has absolute positions and a record count. By name
    // the rows are Admin, ANA, LUIS.
    rs.Open(U::listSource(), db.connection(), platform::db::adOpenStatic, platform::db::adLockOptimistic);

    // The caption is the 1-based position, a slash and the record count.
    EXPECT_EQ(U::positionCaption(rs), "1/3");
    rs.MoveLast();
    EXPECT_EQ(U::positionCaption(rs), "3/3");
    rs.MoveNext();
    // Past the last row there is no position, shown as "*".
    EXPECT_EQ(U::positionCaption(rs), "*/3"); // after the last row
    rs.AddNew();
    // While AddNew is pending the count includes the new row, 3 + 1 = 4.
    EXPECT_EQ(U::positionCaption(rs), "*/4"); // the row being added counts
    rs.CancelUpdate();
    rs.MoveFirst();
    rs.MoveNext();
    // Deleting the second row (ANA) leaves a current row that is gone: its position shows "?" and
    // the count drops to 2.
    rs.Delete();
    EXPECT_EQ(U::positionCaption(rs), "?/2");
    rs.Close();

    platform::db::Recordset empty;
    empty.Open(QStringLiteral("SELECT * FROM USUS_APLI WHERE Usuario='NADIE'"), db.connection());
    // With no rows the position is "*" and the count 0.
    EXPECT_EQ(U::positionCaption(empty), "*/0");
}

TEST(UsuariosApli, PasswordHashesVerifyAndNothingElseDoes)
{
    // libsodium must be initialised before crypto_pwhash_str_verify is called directly. It returns
    // 0, or 1 if already done, and a negative value on failure.
    ASSERT_GE(sodium_init(), 0);
    const QString hash = U::hashPassword(QStringLiteral("Señal-2024"));
    EXPECT_FALSE(hash.contains(QStringLiteral("Señal")));
    // The hash string is converted with Latin-1, while the password is checked as UTF-8 bytes, so
    // the ñ must reach the hash as UTF-8.
    const QByteArray bytes = hash.toLatin1();
    const QByteArray typed = QStringLiteral("Señal-2024").toUtf8();
    EXPECT_EQ(crypto_pwhash_str_verify(bytes.constData(), typed.constData(), typed.size()), 0);
    // Two hashes of the same password differ, because each one carries its own salt.
    EXPECT_NE(U::hashPassword(QStringLiteral("Señal-2024")), hash); // salted

    struct Case {
        const char* name;
        Variant clave;
        QString password;
        bool hash;
        bool verifies;
    };
    // Only the hash counts as a hash, and only its own password verifies it. Text kept in the
    // clear never verifies, even when it equals the password typed, and neither Null nor empty
    // does.
    const std::vector<Case> cases = {
        {"the hash and its password", Variant(hash), "Señal-2024", true, true},
        {"the hash and another password", Variant(hash), "señal-2024", true, false},
        {"the hash and nothing", Variant(hash), "", true, false},
        {"a password kept in the clear", Variant(QStringLiteral("Señal-2024")), "Señal-2024", false, false},
        {"Null", Variant::null(), "", false, false},
        {"empty", Variant(QString()), "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(U::isPasswordHash(c.clave), c.hash);
        EXPECT_EQ(U::verifyPassword(c.clave, c.password), c.verifies);
    }
}

TEST(UsuariosApli, HashWrittenIntoTheCurrentRowStartsItsEdit)
{
    testsupport::DatabaseFixture db;
    db.addApplicationUser("ANA", "vieja", "USUARIO");
    platform::db::Recordset rs;
    rs.Open(U::listSource(), db.connection(), platform::db::adOpenStatic, platform::db::adLockOptimistic);
    // The only row is ANA. Writing the hash starts an edit on it, and Update then stores it.
    U::writePasswordHash(rs, QStringLiteral("nueva"));
    EXPECT_EQ(rs.EditMode(), platform::db::adEditInProgress);
    rs.Update();
    const Variant stored = db.scalar(QStringLiteral("SELECT Clave FROM USUS_APLI WHERE Usuario='ANA'"));
    EXPECT_TRUE(U::verifyPassword(stored, QStringLiteral("nueva")));
    // The old password no longer verifies, so the hash replaced the row's previous value.
    EXPECT_FALSE(U::verifyPassword(stored, QStringLiteral("vieja")));
    rs.Close();
}

} // namespace
