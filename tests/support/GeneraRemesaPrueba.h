/*
 * Shared scaffolding for the remittance tests: a gtest fixture that prepares a temporary program
 * home and receipts folder, a fixture database with one company and one run, and helpers that add
 * payers, users and invoices, plus builders for the message texts the remittance process is
 * expected to show. A test fills the database with threeReceipts, aprilRun or addInvoice, scripts
 * the boxes through prompts (often with expectNamedAndMarked), then calls remit. remit drives
 * FicheroRecibosUsuarios with services whose date prompt and summary are answered and recorded
 * here. Afterwards receiptStates, folderFiles, bytesOf and expectGolden check what changed in the
 * database and on disk.
 */
#pragma once
// The whole remittance of the monthly run of March 2012 of contract 00123
// on a fixture database, with the clock at 5 April 2012 (a Thursday), the
// program folder and the receipts folder in temporary folders, and the date
// prompt and the closing summary answered by the test.

#include "invoices/FicheroRecibosUsuarios.h"
#include "invoices/FicheroRemesa.h"

#include "app/Globales.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <deque>
#include <vector>

namespace generaremesa {

namespace mb = platform::mb;
using platform::DateValue;
using platform::Variant;
using testsupport::kCompany;

// Caption of each box scripted by expectNamedAndMarked.
inline const QString kTitle = QStringLiteral("Gestión de Facturación");
inline const QString kCto = QStringLiteral("00123");
// Name of the remittance file; finalPath and noFileBox are built on it.
inline const QString kFileName = QStringLiteral("00123_REC20120405_MAR2012.PR1");

// Takes day, month, year in that order, the reverse of QDate's year-first constructor it forwards
// to.
inline DateValue day(int d, int m, int y) { return DateValue(QDate(y, m, d)); }

// Message boxes separate rows with a lone carriage return, so rows({"a", "", "b"}) gives "a\r\rb":
// an empty entry becomes a blank line.
inline QString rows(const QStringList& list) { return list.join(u'\r'); }

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares with tests/invoices/golden/<name>; TARVO_UPDATE_GOLDEN=1
// rewrites the golden file instead.
inline void expectGolden(const QByteArray& bytes, const QString& name)
{
    // TARVO_SOURCE_DIR is a string macro joined at compile time, so golden files are read from the
    // source tree, not from the build folder.
    const QString path = QStringLiteral(TARVO_SOURCE_DIR "/tests/invoices/golden/") + name;
    QFile file(path);
    // In update mode the bytes are written and the function returns without comparing, so such a
    // run passes this check whatever the bytes are.
    if (qEnvironmentVariableIntValue("TARVO_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return;
    }
    // An ASSERT in a void function returns early, so a missing golden file fails the test before
    // any comparison.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // The whole byte arrays are compared, so line endings and encoding count as well as the text.
    EXPECT_TRUE(bytes == file.readAll()) << name.toStdString() << " differs from its golden file";
}

// Texts of the road of one remittance.
inline QString informationQuestion(const QString& folder)
{
    // The folder goes inside the quotes exactly as passed; a trailing slash stays in the text.
    return rows({QStringLiteral("Este proceso genera el fichero de remesa de recibos en la carpeta \"") + folder +
                     QStringLiteral("\" para su posterior remisión al banco o importación a la aplicación \"Folleto19\" del SCH."),
                 QString(),
                 QStringLiteral("El fichero se generará a partir de las facturas de usuarios que cumplan los siguientes "
                                "requisitos: "),
                 QString(), QStringLiteral("    Estado Factura: \"Emitida\" o \"Presentada\" o \"Vencida\""),
                 QStringLiteral("    Forma Pago: \"ADEUDO EN CUENTA\""),
                 QStringLiteral("    Estado Recibo: \"PENDIENTE\" o \"DEVUELTO(nº vez)\""),
                 QStringLiteral("    Marca Próx. Remesa: ACTIVADA"), QString(),
                 QStringLiteral("Tras esta operación se actualizará la información de las facturas relativa a la emisión del "
                                "recibo."),
                 QString(), QStringLiteral("¿Desea continuar con el proceso?")});
}
inline QString nameQuestion(const QString& path)
{
    // The path stands on its own row, with a blank row before and after it.
    return rows({QStringLiteral("La remesa de recibos será grabada en el siguiente fichero: "), QString(), path, QString(),
                 QStringLiteral("¿Desea modificar el nombre del fichero?")});
}
inline QString createdBox(const QString& path) { return rows({QStringLiteral("Ceado con éxito el fichero: "), QString(), path}); }
// Asked before the invoices are updated; expectNamedAndMarked answers it Yes.
inline const QString kUpdateQuestion = QStringLiteral(
    "¿Desea actualizar el \"Estado del Recibo\" y borrar la marca de \"Próx. Remesa\" de las facturas incluidas en la remesa?");
// Shown with OK and Cancel once the update question has been accepted.
inline const QString kUpdateNotice = QStringLiteral(
    "A continuación se procederá a actualizar el \"Estado del Recibo\" y a borrar la marca de \"Prox. Remesa\" en todas las "
    "facturas incluidas en la remesa...");
// n is the number of updated invoices, written with QString::number, so 3 ends the last row with
// ": 3".
inline QString updatedBox(int n)
{
    return rows({QStringLiteral("Actualización \"Facturas de Pagadores\" realizada con éxito."), QString(),
                 QStringLiteral("Nº de registos actualizados: ") + QString::number(n)});
}
// Box for receipt records that could not be written.
inline const QString kWriteFailed = rows({QStringLiteral("Error al grabar los registros de los recibos."), QString(),
                                          QStringLiteral("No ha sido posible completar con éxito la operación."),
                                          QStringLiteral("Consulte al proveedor de la aplicación")});
// Box for a failed invoice update, saying nothing was changed in the database.
inline const QString kUpdateFailed = rows({QStringLiteral("Error al actualizar las \"Facturas de Pagadores\"."), QString(),
                                           QStringLiteral("No se ha efectuado ningún cambio en la Base de Datos.")});
// The last box of a remittance whose receipts could not be marked: why, and
// that no file (nor archive) was kept.
inline QString noFileBox(const QString& why, bool packed = false)
{
    // why heads the box, followed by a blank row; with packed true the file name is followed by
    // the phrase about its archive, otherwise the quote just closes.
    return rows({why, QString(),
                 QStringLiteral("No se ha generado el fichero de remesa \"") + kFileName +
                     (packed ? QStringLiteral("\" ni su fichero comprimido") : QStringLiteral("\"")) +
                     QStringLiteral(": sin marcar sus recibos como emitidos, la próxima remesa volvería a cobrarlos. "
                                    "Resuelva el problema y genere la remesa de nuevo.")});
}
// The box of a remittance whose invoices another desk changed meanwhile:
// its heading, one row per kind of change, what became of the file, and
// whether any invoice is left to remit.
inline QString changedBox(const QString& heading, const QStringList& changes, const QString& file, bool left)
{
    // The heading is appended right after the opening phrase on the first row, so it reads as the
    // end of that sentence.
    QStringList list{QStringLiteral("Mientras se preparaba esta remesa, en otro puesto ") + heading};
    // Each change becomes its own indented row starting with "    - ".
    for (const QString& change : changes)
        list << QStringLiteral("    - ") + change;
    // The fixed sentence about no receipt being marked follows file on the same row, so file
    // should be a full sentence such as removedFile or fileOfAnotherDesk returns.
    list << QString() << file + QStringLiteral(" No se ha marcado ningún recibo como emitido.") << QString()
         << (left ? QStringLiteral("Genere la remesa de nuevo: incluirá las facturas tal como están ahora.")
                  : QStringLiteral("No queda ninguna factura que cumpla los requisitos para incluirse en la remesa: no "
                                   "hace falta generarla de nuevo."));
    return rows(list);
}
inline QString removedFile(const QString& name, bool packed = false)
{
    // packed picks the plural wording that also names the archive.
    return packed ? QStringLiteral("Se han eliminado el fichero de remesa \"") + name +
                        QStringLiteral("\" y su fichero comprimido.")
                  : QStringLiteral("Se ha eliminado el fichero de remesa \"") + name + QStringLiteral("\".");
}
// What a desk says of the file of the same name that another desk made
// while it prepared its own.
inline QString fileOfAnotherDesk(const QString& name)
{
    // The name is quoted; the text says the other desk's file is kept and the one prepared at this
    // desk was discarded.
    return QStringLiteral("Otro puesto ha generado mientras tanto el fichero de remesa \"") + name +
           QStringLiteral("\", que se conserva en la carpeta de recibos para enviarlo al banco; el fichero preparado en "
                          "este puesto se ha descartado.");
}
// A change row whose count of three is fixed in the text, not computed.
inline const QString kThreeSent = QStringLiteral(
    "3 ya figuran como enviadas al banco (otra remesa ha enviado sus recibos, o se ha cambiado el estado de los "
    "recibos): este fichero las cobraría por segunda vez.");

// The box of the update on a database that cannot be written.
inline const QString kReadOnlyUpdate = QStringLiteral(
    "La base de datos es de sólo lectura: no se puede guardar ningún cambio.\r\rCompruebe que el archivo de la base "
    "de datos y su carpeta admiten cambios (permisos, unidad protegida contra escritura) y repita la operación.\r\rNo se "
    "ha cambiado nada.");

// Each test gets fresh temporary folders, a fresh fixture database and a fixed clock; the scripted
// dates, recorded defaults and summaries start empty.
class GeneraRemesaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test when either temporary folder could not be made.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(receipts.isValid());
        // Saved so TearDown can put back the program home the process had before.
        previousHome = qgetenv("TARVO_HOME");
        // Points the program at the empty temporary home for the length of the test.
        qputenv("TARVO_HOME", home.path().toUtf8());
        testsupport::connectProgram(db);
        // The defaults are loaded first and the receipts folder is assigned afterwards, so the
        // remittance writes into the temporary receipts folder.
        app::Globales::CargarValoresIniDefecto();
        app::Globales::PATHRECIBOS = folder();
        db.addCompany(kCompany, QStringLiteral("COCINAS PEÑA Y ÁLVAREZ, S.L."));
        db.addRun({.contract = kCto, .month = 3, .pricesIncludeVat = true});
        // No WHERE clause: every row of FACTURACION gets this description.
        db.execute(QStringLiteral("UPDATE FACTURACION SET DESCRIPCION_FACT = 'COMEDOR ESCOLAR MARZO 2012'"));
    }
    void TearDown() override
    {
        testsupport::disconnectProgram();
        qputenv("TARVO_HOME", previousHome);
    }

    // The trailing slash lets finalPath and other callers append a file name directly.
    QString folder() const { return receipts.path() + u'/'; }
    // Everything in the receipts folder, hidden files included.
    QStringList folderFiles() const
    {
        // Sorted by name, so the list compares in a stable order.
        return QDir(receipts.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // The program's connection refuses every write from here on (until
    // readOnlyDatabase(false)), as a database opened read-only does.
    void readOnlyDatabase(bool readOnly = true)
    {
        if (app::DataEnv::TARVO().State() == platform::db::adStateClosed)
            app::DataEnv::openTARVO();
        ASSERT_EQ(sqlite3_exec(app::DataEnv::TARVO().handle(), readOnly ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    QString finalPath() const { return folder() + kFileName; }

    // Receipts "PE", "D2", "D3" of three payers.
    void threeReceipts()
    {
        // Each payer gets its own user code, which the matching invoice below charges.
        addPayer(QStringLiteral("11111111H"), QStringLiteral("ALONSO"), 10001);
        addPayer(QStringLiteral("22222222J"), QStringLiteral("MUÑOZ"), 10002);
        addPayer(QStringLiteral("33333333P"), QStringLiteral("SÁNCHEZ"), 10003);
        // Only the amount, receipt, payer and user differ from the Invoice defaults; the three
        // amounts add up to 40,75.
        addInvoice({.number = QStringLiteral("00001"), .amount = 10.00, .payer = QStringLiteral("11111111H"), .user = 10001});
        addInvoice({.number = QStringLiteral("00002"), .amount = 25.50, .receipt = QStringLiteral("D2"),
                    .payer = QStringLiteral("22222222J"), .user = 10002});
        addInvoice({.number = QStringLiteral("00003"), .amount = 5.25, .receipt = QStringLiteral("D3"),
                    .payer = QStringLiteral("33333333P"), .user = 10003});
        // Replaces numbers, so receiptStates reports these three in this order.
        numbers = {QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003")};
    }
    // April's run of two invoices of 7,00, still to be remitted: only the
    // remittance of all the contract's runs takes it.
    void aprilRun()
    {
        db.addRun({.contract = kCto, .number = QStringLiteral("0002"), .month = 4, .pricesIncludeVat = true});
        // Invoices 00004 and 00005 reuse the payers and users of 00001 and 00002, so they rely on
        // threeReceipts having created them.
        for (const auto& [number, payer, user] : {std::tuple{"00004", "11111111H", 10001}, {"00005", "22222222J", 10002}}) {
            db.addInvoice({.contract = kCto, .number = QString::fromLatin1(number), .run = QStringLiteral("0002"),
                           .payer = QString::fromLatin1(payer), .user = user});
            // One unit at 7 per invoice, so each one totals 7 and the pair 14.
            db.addInvoiceLine({.contract = kCto, .number = QString::fromLatin1(number), .unitPrice = 7, .units = 1});
        }
        // Again unfiltered, so this also replaces the description SetUp gave the March run.
        db.execute(QStringLiteral("UPDATE FACTURACION SET DESCRIPCION_FACT = 'COMEDOR ESCOLAR'"));
        // Appends rather than replaces, so receiptStates then covers all five invoices.
        numbers << QStringLiteral("00004") << QStringLiteral("00005");
    }
    // A payer with one service user, and an invoice of the run charging it.
    void addPayer(const QString& nif, const QString& surname, int user)
    {
        // Every payer gets an empty second surname and the name ANA.
        db.addPayer({.contract = kCto, .nif = nif, .surname1 = surname, .surname2 = QString(), .name = QStringLiteral("ANA")});
        db.addUser({.contract = kCto, .code = user, .payer = nif});
    }
    // The defaults describe one marked invoice with a pending receipt; a test sets only the fields
    // that differ.
    struct Invoice {
        QString number;
        double amount = 10;
        QString state = QStringLiteral("EM");
        QString receipt = QStringLiteral("PE");
        bool mark = true;
        QString payer = testsupport::kPayer;
        int user = 10001;
        QString paymentForm = QStringLiteral("AC");
    };
    void addInvoice(const Invoice& f)
    {
        db.addInvoice({.contract = kCto, .number = f.number, .payer = f.payer, .user = f.user, .state = f.state,
                       .paymentForm = f.paymentForm, .receiptState = f.receipt, .nextRemittance = f.mark});
        // The amount enters the invoice as one unit at that unit price.
        db.addInvoiceLine({.contract = kCto, .number = f.number, .unitPrice = f.amount, .units = 1});
    }
    // Receipt state and mark of an invoice: "PE/1".
    QString receiptOf(const QString& number)
    {
        // The comparison yields 1 or 0, so a marked receipt in state PE reads "PE/1" and a D2
        // receipt with its mark cleared reads "D2/0".
        return platform::CStr(db.scalar(QStringLiteral("SELECT ESTRECIBO_FACTPAG || '/' || (PROXREM_FACTPAG <> 0) "
                                                       "FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = ?1"),
                                        {Variant(number)}));
    }
    // Follows the order of numbers.
    QStringList receiptStates()
    {
        QStringList list;
        for (const QString& n : numbers)
            list << receiptOf(n);
        return list;
    }

    invoices::Recibos::ClaveFacturacion run() const
    {
        // Key of the run SetUp creates, with company and contract taken from the constants.
        return {kCompany, kCto, QStringLiteral("12"), QStringLiteral("0001")};
    }

    // The date prompt answers with `dates` in turn (today + 5 once they run
    // out) and records the defaults it was opened with.
    invoices::Recibos::ServiciosRemesa services()
    {
        invoices::Recibos::ServiciosRemesa s;
        // On every call it checks the message and caption, records the default it was opened with,
        // then returns the next scripted date or that default.
        s.pideFecha = [this](const QString& message, const QString& caption, DateValue& preset) {
            EXPECT_EQ(message, QStringLiteral("Escriba la \"Fecha de Cargo\" de los recibos..."));
            EXPECT_EQ(caption, QStringLiteral("Fecha Cargo Recibos"));
            defaults.push_back(preset);
            if (dates.empty())
                return preset;
            const DateValue next = dates.front();
            dates.pop_front();
            return next;
        };
        // Each summary is recorded as an invoice count and an amount in cents.
        s.muestraResumen = [this](std::int32_t n, std::int64_t cents) { summaries.push_back({n, cents}); };
        // Left unset, the file maker stays as ServiciosRemesa has it; a test sets makeFile to
        // supply its own FicheroRemesa.
        if (makeFile)
            s.creaFichero = makeFile;
        return s;
    }
    // Passes false as the first argument, with the key from run() and the services from
    // services(); the returned byte is the process's result.
    std::uint8_t remit() { return invoices::Recibos::FicheroRecibosUsuarios(false, run(), services()); }
    // The boxes of a remittance whose proposed name is kept and whose
    // receipts are marked: `updated` invoices.
    void expectNamedAndMarked(const QString& path, int updated)
    {
        // The scripted boxes must come in this order: keep the proposed name (No), accept the
        // update (Yes), confirm the notice, then the created and updated boxes.
        prompts->expect(nameQuestion(path), mb::YesNo + mb::Question, kTitle, mb::No);
        prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
        prompts->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
        prompts->expect(createdBox(path), mb::Information, kTitle, mb::OK);
        prompts->expect(updatedBox(updated), mb::Information, kTitle, mb::OK);
    }

    QTemporaryDir home;
    QTemporaryDir receipts;
    QByteArray previousHome;
    testsupport::DatabaseFixture db;
    // Holds the program clock at a fixed moment for the whole test.
    platform::ScopedClock clock{DateValue(QDate(2012, 4, 5), QTime(9, 0))};
    // Used through -> to script each expected box with its answer.
    ScriptedPrompts prompts;
    // The date prompt takes these from the front.
    std::deque<DateValue> dates;
    // One entry each time the date prompt opens.
    std::vector<DateValue> defaults;
    std::vector<std::pair<std::int32_t, std::int64_t>> summaries;
    // Empty unless a test sets it before calling remit.
    std::function<std::unique_ptr<invoices::FicheroRemesa>(const QString&)> makeFile;
    // Invoice numbers read by receiptStates, in order.
    QStringList numbers;
};

} // namespace generaremesa
