/*
 * Checks how procedure error reports are worded and shown. procedureClosing builds the trailing "
 * en procedimiento …" phrase, and errorReportText joins an error number, a description and that
 * phrase. guarded runs a body, turns any exception into one message box and returns either the
 * result the body had set or whether it completed. ScriptedPrompts either expects an exact box or
 * just queues a reply, and it records every box so each case can count them. Real SQLite files in
 * temporary folders provoke locked, read-only, full-disk and closed-folder failures, which must
 * appear as plain warnings instead of the numbered report. The last test checks that a database
 * failure ends its whole enclosing action, but not an action waiting outside a nested event loop.
 */
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/db/SqliteDatabase.h"
#include "tests/platform/db/SqliteTestSupport.h"
#include "tests/support/CarpetaCerrada.h"
#include "tests/support/ScriptedPrompts.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace platform;

// The article chooses the word: Article::Del writes "del" and Article::De writes "de", whatever
// the owner kind.
TEST(ErrorReport, ClosingTextVariants)
{
    struct Case {
        QString procedure;
        OwnerKind kind;
        QString owner;
        Article article;
        // Empty takes the owner kind's default ending: a period for modules, class modules and
        // forms, but none for a user control (RegistaReg1); true or false forces the period on or
        // off.
        std::optional<bool> finalPoint;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"Conv_Double", OwnerKind::ClassModule, "clsCSQL", Article::Del, {},
         ") en procedimiento Conv_Double del Módulo de clase clsCSQL."},
        {"redondeoa2", OwnerKind::Module, "FGen", Article::Del, {}, ") en procedimiento redondeoa2 del Módulo FGen."},
        {"Form_Load", OwnerKind::Form, "frmBarraProgreso", Article::Del, {},
         ") en procedimiento Form_Load del Formulario frmBarraProgreso."},
        {"MensajeErroresADO", OwnerKind::ClassModule, "clsMensajes", Article::De, {},
         ") en procedimiento MensajeErroresADO de Módulo de clase clsMensajes."},
        {"CargaPosicionesIniciales", OwnerKind::Module, "FForm", Article::De, false,
         ") en procedimiento CargaPosicionesIniciales de Módulo FForm"},
        {"Form_Unload", OwnerKind::Form, "frmUsuariosApli", Article::De, false,
         ") en procedimiento Form_Unload de Formulario frmUsuariosApli"},
        {"ValoresPorDefecto", OwnerKind::Form, "frmUsuariosApli", Article::Del, false,
         ") en procedimiento ValoresPorDefecto del Formulario frmUsuariosApli"},
        {"CmdGrabar_Click", OwnerKind::UserControl, "RegistaReg1", Article::Del, {},
         ") en procedimiento CmdGrabar_Click del Control de usuario RegistaReg1"},
        {"CmdGrabar_Click", OwnerKind::UserControl, "RegistaReg2", Article::Del, true,
         ") en procedimiento CmdGrabar_Click del Control de usuario RegistaReg2."},
    };
    for (const Case& c : cases) {
        // The expected text labels any failing case in the output.
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(procedureClosing(c.procedure, c.kind, c.owner, c.article, c.finalPoint), c.expected);
    }
}

// The number is followed by a bare carriage return, then a space and the description in
// parentheses, then the closing. For example, 13 and "No coinciden los tipos" give "Error 13\r (No
// coinciden los tipos) en …"; procedureClosing's defaults here give "del" and a final period.
TEST(ErrorReport, FullTextHasTheCarriageReturnBeforeTheDescription)
{
    EXPECT_EQ(errorReportText(13, QStringLiteral("No coinciden los tipos"),
                              procedureClosing(QStringLiteral("Conv_Double"), OwnerKind::ClassModule,
                                               QStringLiteral("clsCSQL"))),
              QStringLiteral("Error 13\r (No coinciden los tipos) en procedimiento Conv_Double del Módulo de clase clsCSQL."));
    // vberr::ProviderUnspecified prints as the negative number shown, and with Article::De and no
    // final point the text stops at the form name.
    EXPECT_EQ(errorReportText(vberr::ProviderUnspecified, QStringLiteral("Error no especificado"),
                              procedureClosing(QStringLiteral("cmdEliminar_Click"), OwnerKind::Form,
                                               QStringLiteral("frmUsuariosApliLista"), Article::De, false)),
              QStringLiteral("Error -2147467259\r (Error no especificado) en procedimiento cmdEliminar_Click de "
                             "Formulario frmUsuariosApliLista"));
}

TEST(ErrorReport, GuardedReturnsWhatTheResultHeldAndShowsACriticalBox)
{
    ScriptedPrompts prompts;
    const QString closing = procedureClosing(QStringLiteral("Suma"), OwnerKind::Module, QStringLiteral("FGen"));
    // The box must carry exactly this text, the critical icon with OK only, and this title; mb::OK
    // is the scripted reply.
    prompts->expect(errorReportText(6, QStringLiteral("Desbordamiento"), closing), mb::Critical + mb::OKOnly,
                    QStringLiteral("tarvolib"), mb::OK);

    // The body writes 41 before throwing, and guarded returns 41 rather than the initial 0, so the
    // report does not reset the result.
    const int result = guarded(0, closing, QStringLiteral("tarvolib"), [](int& r) {
        r = 41;
        // VbError(vberr::Overflow) is reported as number 6 with the description "Desbordamiento",
        // as the expected text shows.
        throw VbError(vberr::Overflow);
    });

    EXPECT_EQ(result, 41);
}

TEST(ErrorReport, GuardedWithoutErrorShowsNothing)
{
    ScriptedPrompts prompts;
    const QString text = guarded(QString(), QStringLiteral(")"), QStringLiteral("T"),
                                 [](QString& r) { r = QStringLiteral("listo"); });
    EXPECT_EQ(text, QStringLiteral("listo"));
    // With no exception, no box appears and the string overload returns what the body wrote.
    EXPECT_TRUE(prompts->shown().empty());
}

// Standard exceptions map to run-time numbers. out_of_range becomes 9 with vbErrorDescription(9),
// and overflow_error becomes 6 with "Desbordamiento" in place of its own what() text. A plain
// runtime_error becomes 5 and keeps its what() text as the description.
TEST(ErrorReport, OtherStandardExceptionsAreReportedWithRunTimeNumbers)
{
    struct Case {
        std::function<void()> raise;
        std::int32_t number;
        QString description;
    };
    const std::vector<Case> cases = {
        {[] { throw std::out_of_range("vector::at"); }, 9, vbErrorDescription(9)},
        {[] { throw std::overflow_error("too big"); }, 6, QStringLiteral("Desbordamiento")},
        {[] { throw std::runtime_error("falló la lectura"); }, 5, QStringLiteral("falló la lectura")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // A fresh ScriptedPrompts for each case, so each expectation is met only by that case's
        // box.
        ScriptedPrompts prompts;
        prompts->expect(errorReportText(c.number, c.description, QStringLiteral(") en X.")), mb::Critical,
                        QStringLiteral("Gestión de Facturación"), mb::OK);
        // The overload without a result value returns false when the body threw.
        const bool completed = guarded(QStringLiteral(") en X."), QStringLiteral("Gestión de Facturación"), c.raise);
        EXPECT_FALSE(completed);
    }
}

TEST(ErrorReport, ContextReportsUnderItsOwnerAndReturnsTheResult)
{
    // ErrorContext keeps the owner kind and name, so each call names only the procedure.
    const ErrorContext context{OwnerKind::Form, QStringLiteral("frmUsuariosApli")};
    EXPECT_EQ(context.closing("Form_Unload", Article::De, false),
              QStringLiteral(") en procedimiento Form_Unload de Formulario frmUsuariosApli"));

    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("Error 91\r (Variable de objeto o bloque With no establecido) en procedimiento "
                                   "Graba del Formulario frmUsuariosApli."),
                    mb::Critical + mb::OKOnly, QStringLiteral("T"), mb::OK);
    // Without article or final-point arguments, the context reports with "del" and a period, as
    // the expected text shows.
    const int result = context.guarded(0, "Graba", QStringLiteral("T"), [](int& r) {
        r = 3;
        throw VbError(vberr::ObjectVariableNotSet);
    });
    EXPECT_EQ(result, 3);
    // An empty body completes, so the boolean overload returns true; no further box is scripted
    // for it.
    EXPECT_TRUE(context.guarded(QStringLiteral("Lee"), QStringLiteral("T"), [] {}));
}

// Another connection holding the write lock beyond the wait, or a database
// that cannot be written: the procedure's report is one plain box saying
// what happened and what to do, not the engine's number and text. Any
// other engine failure keeps the standard report.
TEST(ErrorReport, ALockedOrReadOnlyDatabaseIsReportedInPlainWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("datos.db"));
    // The single row with key 1 is what the duplicate-key case collides with.
    sqlitetest::makeDatabase(path, QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY);"
                                                  "INSERT INTO T VALUES (1);"));
    db::SqliteDatabase other;
    other.open(path);
    // BEGIN IMMEDIATE makes other take the write lock and hold it until the ROLLBACK after the
    // cases, so writes from mine meet a busy database.
    other.execute(QStringLiteral("BEGIN IMMEDIATE"));
    db::SqliteDatabase mine;
    mine.open(path);
    // A short busy timeout makes the locked insert give up soon instead of waiting long.
    mine.setBusyTimeout(10);
    db::SqliteDatabase reading;
    // Opened read-only, so its DELETE fails for lack of write access rather than for the lock.
    reading.open(path, db::OpenMode::ReadOnly);
    const QString closing = procedureClosing(QStringLiteral("Graba"), OwnerKind::Module, QStringLiteral("Datos"));
    const QString title = QStringLiteral("Gestión de Facturación");

    struct Case {
        const char* what;
        db::SqliteDatabase* database;
        QString sql;
        QString text;
        int flags;
    } cases[] = {
        {"locked", &mine, QStringLiteral("INSERT INTO T VALUES (2)"),
         QStringLiteral("Otro puesto está guardando cambios en la base de datos en este momento y no se ha podido "
                        "escribir en ella.\r\rEspere un momento y repita la operación.\r\rNo se ha cambiado nada."),
         mb::OKOnly + mb::Exclamation},
        {"read-only", &reading, QStringLiteral("DELETE FROM T"),
         QStringLiteral("La base de datos es de sólo lectura: no se puede guardar ningún cambio.\r\rCompruebe que el "
                        "archivo de la base de datos y su carpeta admiten cambios (permisos, unidad protegida contra "
                        "escritura) y repita la operación.\r\rNo se ha cambiado nada."),
         mb::OKOnly + mb::Exclamation},
        {"a duplicate key", &other, QStringLiteral("INSERT INTO T VALUES (1)"), QString(), mb::Critical + mb::OKOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        // answer queues a reply without fixing the text, so text and flags are checked afterwards
        // through messageBoxes().
        prompts->answer(mb::OK);
        EXPECT_FALSE(guarded(closing, title, [&] { c.database->execute(c.sql); }));
        ASSERT_EQ(prompts->messageBoxes().size(), 1u);
        const auto box = prompts->messageBoxes()[0];
        if (c.text.isEmpty())
            EXPECT_TRUE(box.text.startsWith(QStringLiteral("Error -2147467259\r (Los cambios solicitados")))
                << box.text.toStdString();
        else
            EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.flags, c.flags);
        EXPECT_EQ(box.title, title);
    }
    // Ends other's transaction, releasing the write lock taken before the cases.
    other.execute(QStringLiteral("ROLLBACK"));
}

// A full disk under the database (the engine's own SQLITE_FULL, here from a
// page limit, and a new connection's shared index that cannot grow on a
// full disk) and a disk that fails to read or write: one plain box saying
// what happened and to free space on that drive, not the number and text.
TEST(ErrorReport, AFullOrFailingDiskUnderTheDatabaseIsReportedInPlainWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("datos.db"));
    sqlitetest::makeDatabase(path, QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT);"
                                                  "INSERT INTO T VALUES (1, 'x');"));
    db::SqliteDatabase full;
    full.open(path);
    // page_count is the file's current number of pages; capping max_page_count at it leaves no
    // room for another page.
    const int pages = full.query(QStringLiteral("PRAGMA page_count")).value(0, 0).longValue();
    full.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    const QString closing = procedureClosing(QStringLiteral("Graba"), OwnerKind::Module, QStringLiteral("Datos"));
    const QString title = QStringLiteral("Gestión de Facturación");
    const QString fullText = QStringLiteral(
        "No queda espacio libre en el disco donde está la base de datos, y sin él no se puede trabajar con ella.\r\r"
        "Libere espacio en esa unidad (borre o lleve a otra unidad lo que no necesite) y repita la operación.\r\r"
        "No se ha cambiado nada.");
    const QString failingText = QStringLiteral(
        "No se ha podido leer o escribir el archivo de la base de datos en su disco: puede que el disco esté lleno, o "
        "que haya fallado la unidad o la conexión de red con ella.\r\rCompruebe que la unidad de la base de datos está "
        "conectada y tiene espacio libre, y repita la operación.\r\rNo se ha cambiado nada.");

    struct Case {
        const char* what;
        std::function<void()> fail;
        QString text;
    } cases[] = {
        {"no page may be added",
         [&] { full.execute(QStringLiteral("INSERT INTO T SELECT A + 1, printf('%.9000c', 'x') FROM T")); }, fullText},
        {"a write the disk fails",
         [] { throw db::sqliteError(SQLITE_IOERR_WRITE, QStringLiteral("disk I/O error")); }, failingText},
        // A full disk met through the shared index is given SQLITE_FULL
        // (db::failureCode); the code itself is the disk's fault.
        {"the shared index the disk fails",
         [] { throw db::sqliteError(SQLITE_IOERR_SHMSIZE, QStringLiteral("disk I/O error")); }, failingText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        prompts->expect(c.text, mb::OKOnly + mb::Exclamation, title, mb::OK);
        EXPECT_FALSE(guarded(closing, title, c.fail));
        EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    }
    // Memory is not the disk: the standard report.
    ScriptedPrompts prompts;
    prompts->answer(mb::OK);
    // SQLITE_IOERR_NOMEM is also an extended I/O code, yet it gets the critical numbered report.
    // The plain texts follow the particular code, not the whole I/O family.
    EXPECT_FALSE(guarded(closing, title, [] { throw db::sqliteError(SQLITE_IOERR_NOMEM, QStringLiteral("out of memory")); }));
    ASSERT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_EQ(prompts->messageBoxes()[0].flags, mb::Critical + mb::OKOnly);
}

// A database whose folder takes no new file, so that no write can make its
// journal: one plain box saying so and what to ask for, not "file not
// found" for a file that is open.
TEST(ErrorReport, AFolderThatTakesNoNewFileIsReportedInPlainWords)
{
    testsupport::CarpetaCerrada carpeta;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("datos.db"));
    // journal_mode=DELETE makes each write create a separate journal file beside the database,
    // which is the file the folder must refuse.
    sqlitetest::makeDatabase(path, QStringLiteral("CREATE TABLE T (A INTEGER); PRAGMA journal_mode=DELETE;"));
    db::SqliteDatabase base;
    // The connection opens before cierra is called, so only the later write meets the refusal.
    base.open(path);
    carpeta.cierra(dir.path());
    const QString title = QStringLiteral("Gestión de Facturación");
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("La carpeta de la base de datos no deja crear en ella los archivos que el programa "
                                   "necesita junto a la base de datos: no se puede guardar ningún cambio.\r\rPida a "
                                   "quien administre esa carpeta (o el recurso compartido de la red donde está) que "
                                   "permita crear y borrar archivos en ella, o quite lo que ocupe el lugar de esos "
                                   "archivos, y repita la operación.\r\rNo se ha cambiado nada."),
                    mb::OKOnly + mb::Exclamation, title, mb::OK);
    EXPECT_FALSE(guarded(procedureClosing(QStringLiteral("Graba"), OwnerKind::Module, QStringLiteral("Datos")), title,
                         [&] { base.execute(QStringLiteral("INSERT INTO T VALUES (1)")); }));
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    // archivosRechazados must be positive, so at least one refused file was counted while the
    // insert ran.
    EXPECT_GT(carpeta.archivosRechazados(), 0);
}

// A database failure met deep inside an action ends the whole action after
// its one box: no procedure around it goes on with the 0 or the empty
// answer of the one that failed (which would give a reason that is not
// true). Other errors end only their own procedure, as before. An action
// started from inside a modal loop (a window or box of another action)
// ends there, and the action waiting outside goes on.
TEST(ErrorReport, ADatabaseFailureEndsEveryProcedureOfItsActionAfterOneBox)
{
    const QString title = QStringLiteral("Gestión de Facturación");
    const auto closing = [](const char* procedure) {
        return procedureClosing(QString::fromLatin1(procedure), OwnerKind::Module, QStringLiteral("Datos"));
    };
    // SQLITE_FULL is one of the database failures that end the whole action, not just the
    // procedure that meets it.
    const auto failing = [] { throw db::sqliteError(SQLITE_FULL, QStringLiteral("database or disk is full")); };
    // A count that answers 0 after its error, and the action that reads it.
    const auto count = [&](const std::function<void()>& fault) {
        // n is written only after fault(), so any error leaves the count at its initial 0.
        return guarded(std::int32_t(0), closing("DCount"), title, [&](std::int32_t& n) {
            fault();
            n = 3;
        });
    };
    const auto action = [&](const std::function<void()>& fault, QStringList& said) {
        return guarded(closing("Accion"), title, [&] {
            // A 0 here would lead to the untrue "No existe ninguna factura", which the database
            // case must never reach.
            if (count(fault) == 0)
                said << QStringLiteral("No existe ninguna factura");
            said << QStringLiteral("después");
        });
    };

    {
        ScriptedPrompts prompts;
        prompts->answer(mb::OK);
        QStringList said;
        // The failure inside count unwinds past Accion too. action returns false, nothing was
        // said, and only one exclamation box appears, with no second report from Accion.
        EXPECT_FALSE(action(failing, said));
        EXPECT_TRUE(said.isEmpty()) << said.join(u',').toStdString();
        ASSERT_EQ(prompts->messageBoxes().size(), 1u);
        EXPECT_EQ(prompts->messageBoxes()[0].flags, mb::OKOnly + mb::Exclamation);
    }
    {
        // Any other error: its report, and the action goes on with the answer.
        ScriptedPrompts prompts;
        prompts->answer(mb::OK);
        QStringList said;
        // TypeMismatch is reported inside count, which then answers 0. Accion therefore goes on,
        // says both lines and returns true, with one box.
        EXPECT_TRUE(action([] { throw VbError(vberr::TypeMismatch); }, said));
        EXPECT_EQ(said, (QStringList{QStringLiteral("No existe ninguna factura"), QStringLiteral("después")}));
        EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    }
    {
        // Alone, the procedure that meets it answers as it always did.
        ScriptedPrompts prompts;
        prompts->answer(mb::OK);
        // With no enclosing action, the failure is reported and count returns its 0.
        EXPECT_EQ(count(failing), 0);
        EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    }
    {
        // Run from a destructor while another error unwinds: its box, and
        // nothing leaves it.
        struct Tidy {
            std::function<void()> up;
            // The destructor runs a guarded procedure during unwinding, and an exception escaping
            // a destructor there would call std::terminate.
            ~Tidy() { up(); }
        };
        ScriptedPrompts prompts;
        prompts->answer(mb::OK);
        // Two replies: one for Cierra's database box and one for Accion's type mismatch.
        prompts->answer(mb::OK);
        EXPECT_FALSE(guarded(closing("Accion"), title, [&] {
            const Tidy tidy{[&] { guarded(closing("Cierra"), title, failing); }};
            throw VbError(vberr::TypeMismatch);
        }));
        // Both boxes are shown, and Accion still returns false for its own error.
        EXPECT_EQ(prompts->messageBoxes().size(), 2u);
    }
    // An action run from a modal loop of another one, or from the events a
    // waiting procedure handles itself.
    const std::vector<std::pair<const char*, std::function<void(const std::function<void()>&)>>> waits = {
        {"modal loop",
         [](const std::function<void()>& act) {
             QEventLoop loop;
             // The action runs from a zero-delay timer inside a nested QEventLoop, the way a modal
             // window's events run.
             QTimer::singleShot(0, &loop, [&] {
                 act();
                 loop.quit();
             });
             loop.exec();
         }},
        {"events handled while waiting",
         [](const std::function<void()>& act) {
             bool done = false;
             // Here the timer fires from platform::processEvents calls in a busy wait, like a
             // procedure that handles events while it waits.
             QTimer::singleShot(0, [&] {
                 act();
                 done = true;
             });
             while (!done)
                 platform::processEvents();
         }},
    };
    for (const auto& [what, wait] : waits) {
        SCOPED_TRACE(what);
        ScriptedPrompts prompts;
        prompts->answer(mb::OK);
        QStringList inner;
        bool outerWentOn = false;
        // The failure ends the inner action at the loop boundary, so Abre goes on and returns true
        // after a single box.
        EXPECT_TRUE(guarded(closing("Abre"), title, [&] {
            wait([&] { action(failing, inner); });
            outerWentOn = true;
        }));
        EXPECT_TRUE(outerWentOn);
        EXPECT_TRUE(inner.isEmpty());
        EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    }
}
