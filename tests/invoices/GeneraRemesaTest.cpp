// The remittance of one billing run from the action to the receipt states:
// the file, its packing, the questions and the update of exactly the
// invoices written.

#include "tests/support/GeneraRemesaPrueba.h"
#include "tests/support/MoneyModel.h"

#include "billing/DatosIlegibles.h"
#include "invoices/FechaCargo.h"
#include "invoices/GeneraRecibos.h"
#include "invoices/NombreFicheroRemesa.h"

#include "tarvolib/frmDialogo.h"
#include "tarvolib/frmFECHA1.h"

#include "platform/DateFunctions.h"
#include "platform/controls/DatePicker.h"
#include "tests/support/ModalScript.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include "platform/ZipArchive.h"

using namespace generaremesa;

namespace {

// Every test below uses GeneraRemesaTest's members: prompts, db, receipts, defaults, summaries,
// makeFile, numbers and the helpers that build invoices and expected texts.
class RemesaDeUnaFacturacion : public GeneraRemesaTest {};

TEST_F(RemesaDeUnaFacturacion, TheActionWritesTheGoldenFileAndMovesTheReceiptsOn)
{
    // In these tests, a written file together with updated marks returns 2 from the remittance
    // call, a written file left unmarked returns 1, and a refusal or cancellation returns 0.
    threeReceipts();
    // The boxes are queued in the order the action must show them, each with its flags, title and
    // the answer it gets. Here the run answers Yes to the information box, No to the name
    // question, Yes and OK to the update, then OK to both results.
    prompts->expect(informationQuestion(folder()), mb::YesNo + mb::Information, kTitle, mb::Yes);
    prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    prompts->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    prompts->expect(createdBox(finalPath()), mb::Information, kTitle, mb::OK);
    prompts->expect(updatedBox(3), mb::Information, kTitle, mb::OK);

    EXPECT_TRUE(invoices::GeneraRecibos(run(), services()));

    ASSERT_EQ(defaults.size(), 1u);
    // defaults collects each charge date offered. One entry means the date prompt opened once and
    // its first date was taken with no early or weekend question.
    EXPECT_EQ(defaults[0], day(10, 4, 2012)); // today + 5, a Tuesday: no question
    // One summary: three receipts and 4075 cents, that is 40,75 €.
    EXPECT_EQ(summaries, (std::vector<std::pair<std::int32_t, std::int64_t>>{{3, 4075}}));
    const QByteArray bytes = bytesOf(finalPath());
    // Ten records of 164 bytes make the file for the three receipts.
    ASSERT_EQ(bytes.size(), 10 * 164);
    EXPECT_EQ(bytes.mid(164 + 22, 6), QByteArray("100412")); // the charge date in the ordering party's header
    expectGolden(bytes, QStringLiteral("remesa_00123_marzo2012.PR1"));
    EXPECT_EQ(QDir(receipts.path()).entryList(QDir::Files), QStringList{kFileName}); // no temporary file left
    // Each entry is an invoice's receipt state and its remittance mark. After the update, all
    // three have moved to new states and have the mark cleared to 0.
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0"}));
    // Once the file is made, RutaFicheroRemesa holds its final path.
    EXPECT_EQ(invoices::Recibos::RutaFicheroRemesa(), finalPath());
}

TEST_F(RemesaDeUnaFacturacion, TheProgramsOwnDatePromptAndClosingSummary)
{
    threeReceipts();
    struct Seen {
        QString caption, message, opened, summaryTitle, summary, summaryFont;
        bool summaryFixedPitch = false;
    } seen;
    whenShown<tarvolib::frmFECHA1>([&](tarvolib::frmFECHA1& window) {
        seen.caption = window.windowTitle();
        seen.message = window.lbl_mensaje()->text();
        seen.opened = window.DTP_FECHA()->Text();
        // The summary handler is registered from inside the date window's handler, so it only
        // waits once the date has been taken.
        whenShown<tarvolib::frmDialogo>([&](tarvolib::frmDialogo& summary) {
            seen.summaryTitle = summary.Titulo;
            seen.summary = summary.Mensaje;
            seen.summaryFont = summary.TxtMensaje()->font().family();
            seen.summaryFixedPitch = summary.TxtMensaje()->font().fixedPitch();
            // The summary comes once the file has its name, before the success box.
            EXPECT_EQ(prompts->messageBoxes().size(), 2u);
            summary.OKButton()->click();
        });
        window.cmdOK()->click();
    });
    prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(createdBox(finalPath()), mb::Information, kTitle, mb::OK);

    EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(false, run()), 1);

    EXPECT_EQ(seen.caption, QStringLiteral("Fecha Cargo Recibos"));
    EXPECT_EQ(seen.message, QStringLiteral("Escriba la \"Fecha de Cargo\" de los recibos..."));
    // The window opens on today + 5, the same date as the offered default in the first test.
    EXPECT_EQ(seen.opened, QStringLiteral("10/04/2012"));
    EXPECT_EQ(seen.summaryTitle, QStringLiteral("Proceso finalizado"));
    EXPECT_EQ(seen.summary, invoices::Recibos::textoResumenRemesa(3, 4075));
    EXPECT_EQ(seen.summaryFont, QStringLiteral("Courier")) << "the summary's columns line up";
    EXPECT_TRUE(seen.summaryFixedPitch);
    EXPECT_EQ(bytesOf(finalPath()).mid(164 + 22, 6), QByteArray("100412"));
}

TEST_F(RemesaDeUnaFacturacion, WithPackingTheArchiveHoldsTheFileAndBothAppearOnlyOnceTheReceiptsAreMarked)
{
    threeReceipts();
    // With COMPRIMIR_REMESA set, a written file also gets a .zip archive of the same name.
    app::Globales::COMPRIMIR_REMESA = true;
    const QString archive = finalPath() + QStringLiteral(".zip");
    const QString made = rows({QStringLiteral("Ceados con éxito los ficheros: "), QString(), QStringLiteral("     ") + finalPath(),
                               QStringLiteral("     ") + archive});

    // The receipts cannot be marked (the database became read-only after
    // the remittance began): neither the file nor its archive is made.
    makeFile = [this](const QString& path) {
        // makeFile replaces how the remittance creates its file. This one makes the database
        // read-only as the file is made, so the writing can succeed while setting the marks fails.
        readOnlyDatabase();
        return std::make_unique<invoices::FicheroRemesa>(path);
    };
    prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    prompts->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    prompts->expect(kReadOnlyUpdate, mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
    // The update failure ends the run with a box saying no file was made. The folder check then
    // shows that neither the file, its archive nor any temporary is left.
    prompts->expect(noFileBox(kUpdateFailed, true), mb::Critical, kTitle, mb::OK);
    EXPECT_EQ(remit(), 0);
    EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
    // No summary is recorded when nothing is kept.
    EXPECT_TRUE(summaries.empty());
    EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1"}));

    // Marked: both, the archive holding the file under its own name.
    makeFile = nullptr;
    readOnlyDatabase(false);
    prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    prompts->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    prompts->expect(made, mb::Information, kTitle, mb::OK);
    prompts->expect(updatedBox(3), mb::Information, kTitle, mb::OK);
    EXPECT_EQ(remit(), 2);
    const QByteArray bytes = bytesOf(finalPath());
    ASSERT_EQ(bytes.size(), 10 * 164);
    // The archive's only entry is the file under its own name, with the same bytes. Both final
    // names exist only after the marks were set.
    EXPECT_EQ(platform::zipEntryNames(archive), QStringList{kFileName});
    EXPECT_EQ(platform::readZipEntry(archive, kFileName), bytes);
    EXPECT_EQ(folderFiles(), (QStringList{kFileName, kFileName + QStringLiteral(".zip")}));
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0"}));
}

TEST_F(RemesaDeUnaFacturacion, NoToTheInformationQuestionCancelsWithoutAFile)
{
    threeReceipts();
    // Answering No to the information question cancels before the date prompt, so defaults stays
    // empty.
    prompts->answer(mb::No);
    prompts->expect(QStringLiteral("Operación cancelada por el usuario."), mb::Exclamation, kTitle, mb::OK);

    EXPECT_FALSE(invoices::GeneraRecibos(run(), services()));
    EXPECT_TRUE(QDir(receipts.path()).isEmpty());
    EXPECT_TRUE(defaults.empty());
}

TEST_F(RemesaDeUnaFacturacion, RefusalsBeforeTheFileLeaveNoFile)
{
    // Nothing qualifies: only invoices not yet issued are flagged.
    addInvoice({.number = QStringLiteral("00001"), .state = QStringLiteral("PE")});
    addInvoice({.number = QStringLiteral("00002"), .state = QStringLiteral("PE")});
    addInvoice({.number = QStringLiteral("00003"), .state = QStringLiteral("PE")});
    prompts->expect(QStringLiteral("La operación no se puede realizar: No existe ninguna factura que cumpla los requisitos "
                                   "para incluirse en el fichero de remesa de recibos."),
                    mb::Critical, kTitle, mb::OK);
    EXPECT_EQ(remit(), 0);

    // One qualifies; the three flagged ones still "PE" are warned about.
    addInvoice({.number = QStringLiteral("00004")});
    prompts->expect(rows({QStringLiteral("¡Atención!"), QString(),
                          QStringLiteral("Existen 3 Facturas de usuario marcadas para incluir en la remesa cuyo estado es "
                                         "\"Pendiente\"."),
                          QStringLiteral("¡Si continua con el proceso estas facturas NO SERÁN INCLUIDAS EN LA REMESA!"),
                          QString(), QStringLiteral("¿Desea continuar?")}),
                    mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
    prompts->expect(QStringLiteral("Operación cancelada por el usuario"), mb::Critical, kTitle, mb::OK);
    EXPECT_EQ(remit(), 0);

    EXPECT_TRUE(QDir(receipts.path()).isEmpty());
    EXPECT_TRUE(defaults.empty());
}

TEST_F(RemesaDeUnaFacturacion, StoredTextInANumberFieldRefusesTheRunNamingTheInvoiceAndTheField)
{
    threeReceipts();
    // A second run, 0002, with its own invoice 00009 shows that the check covers only the run
    // being remitted.
    db.addRun({.contract = kCto, .number = QStringLiteral("0002"), .month = 4});
    db.addInvoice({.contract = kCto, .number = QStringLiteral("00009"), .run = QStringLiteral("0002"),
                   .payer = QStringLiteral("11111111H"), .user = 10001});
    db.addInvoiceLine({.contract = kCto, .number = QStringLiteral("00009"), .unitPrice = 4, .units = 1});
    struct Case {
        const char* what;
        QString breakIt;
        QString mendIt;
        QString message;
    } cases[] = {
        {"a line's price", QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 'diez' WHERE "
                                          "NUMFACT_FACTPAG = '00002'"),
         QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 25.5 WHERE NUMFACT_FACTPAG = "
                        "'00002'"),
         QStringLiteral("La operación no se puede realizar: la factura Nº 00002 (Nº usuario 0000, usuario 10002) tiene "
                        "en el campo \"Precio unidad\" (PRECUNID_FACTPAGDET) de su línea 1 un valor que no es un "
                        "número: \"diez\".\r\rCorrija ese dato y repita la operación. No se ha generado ningún fichero "
                        "de remesa.")},
        {"an invoice's VAT rate", QStringLiteral("UPDATE FACTURAS_PAGADORES SET TIPOIVA_FACTPAG = '7 %' WHERE "
                                                 "NUMFACT_FACTPAG = '00003'"),
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET TIPOIVA_FACTPAG = 7 WHERE NUMFACT_FACTPAG = '00003'"),
         QStringLiteral("La operación no se puede realizar: la factura Nº 00003 (Nº usuario 0000, usuario 10003) tiene "
                        "en el campo \"Tipo IVA\" (TIPOIVA_FACTPAG) un valor que no es un número: \"7 %\".\r\rCorrija "
                        "ese dato y repita la operación. No se ha generado ningún fichero de remesa.")},
    };
    // Each case stores text in a numeric column of one of run 0001's invoices. It expects a
    // refusal naming the invoice, the user, the field, its column and the stored text, with no
    // file and no mark changed. Then it restores the column.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.execute(c.breakIt);
        prompts->expect(c.message, mb::Critical, kTitle, mb::OK);
        EXPECT_EQ(remit(), 0);
        EXPECT_TRUE(QDir(receipts.path()).isEmpty());
        EXPECT_TRUE(defaults.empty());
        EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1"}));
        // The other run is no concern; the grouped remittance over every run is.
        EXPECT_FALSE(billing::DatosIlegibles::primero(kCompany, kCto, QStringLiteral("12"), QStringLiteral("0002")));
        EXPECT_TRUE(billing::DatosIlegibles::primero(kCompany, kCto, QString(), QString()));
        db.execute(c.mendIt);
    }
    // A text in another run's line leaves this run as it was.
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET NUNID_FACTPAGDET = 'uno' WHERE "
                              "NUMFACT_FACTPAG = '00009'"));
    EXPECT_FALSE(billing::DatosIlegibles::primero(kCompany, kCto, QStringLiteral("12"), QStringLiteral("0001")));
    const auto otra = billing::DatosIlegibles::primero(kCompany, kCto, QStringLiteral("12"), QStringLiteral("0002"));
    ASSERT_TRUE(otra);
    EXPECT_EQ(otra->numero, QStringLiteral("00009"));
    EXPECT_EQ(otra->campo, QStringLiteral("NUNID_FACTPAGDET"));
}

TEST_F(RemesaDeUnaFacturacion, AStoredContractCodeThatCannotNameAFileIsRefusedByName)
{
    // Each code holds one of the sequences the message forbids: "..", a backslash, or a colon.
    // Each is refused before any file exists.
    for (const char* code : {"../x", "a\\b", "c:d"}) {
        SCOPED_TRACE(code);
        invoices::Recibos::ClaveFacturacion clave = run();
        clave.COD_CTO = QString::fromLatin1(code);
        prompts->expect(QStringLiteral("La operación no se puede realizar: el código del contrato \"") +
                            QString::fromLatin1(code) +
                            QStringLiteral("\" no puede formar parte del nombre del fichero de remesa (no puede "
                                           "contener los caracteres  /  \\  :  ni  ..  ni caracteres de control).\r\r"
                                           "Corrija el código del contrato. No se ha generado ningún fichero de remesa."),
                        mb::Critical, kTitle, mb::OK);
        EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(false, clave, services()), 0);
    }
    EXPECT_TRUE(QDir(receipts.path()).isEmpty());
}

TEST_F(RemesaDeUnaFacturacion, AnEarlyOrWeekendChargeDateIsAskedAbout)
{
    threeReceipts();
    const QString title = QStringLiteral("Error en la \"Fecha de Cargo\"");
    const QString early = rows({QStringLiteral("\"Fecha de Cargo\" incorrecta."), QString(),
                                QStringLiteral("Entre la \"Fecha de Presentación\" del fichero y la \"Fecha de Cargo\" deben "
                                               "mediar 5 días como mínimo."),
                                QString(), QStringLiteral("¿Desea continuar con esta fecha?")});
    const QString weekend = rows({QStringLiteral("\"Fecha de Cargo\" incorrecta."), QString(),
                                  QStringLiteral("La \"Fecha de Cargo\" no debe ser \"Sábado\" ni \"Domingo\"."), QString(),
                                  QStringLiteral("¿Desea continuar con esta fecha?")});
    // The early box is Critical and the weekend box a Question. Both default to their second
    // button and share the title above.
    const int earlyFlags = mb::YesNo + mb::Critical + mb::DefaultButton2;
    const int weekendFlags = mb::YesNo + mb::Question + mb::DefaultButton2;

    struct Case {
        const char* what;
        DateValue date;
        std::vector<std::pair<QString, int>> boxes; // text, answer
        bool accepted;
    } cases[] = {
        {"today + 5 on a weekday", day(10, 4, 2012), {}, true},
        {"today + 4, No", day(9, 4, 2012), {{early, mb::No}}, false},
        {"today + 4, Yes", day(9, 4, 2012), {{early, mb::Yes}}, true},
        {"a Saturday, Yes", day(14, 4, 2012), {{weekend, mb::Yes}}, true},
        {"a Sunday, No", day(15, 4, 2012), {{weekend, mb::No}}, false},
        {"early and a Sunday", day(8, 4, 2012), {{early, mb::Yes}, {weekend, mb::Yes}}, true},
    };
    for (const Case& c : cases) {
        for (const auto& [text, answer] : c.boxes)
            prompts->expect(text, text == early ? earlyFlags : weekendFlags, title, answer);
        EXPECT_EQ(invoices::Recibos::Ok_FechaCargo(c.date, 5), c.accepted) << c.what;
        EXPECT_EQ(prompts->pendingAnswers(), 0u) << c.what;
    }

    // In the remittance: No brings the prompt back with today + 5; a
    // Saturday answered Yes is the charge date.
    dates = {day(9, 4, 2012), day(14, 4, 2012)};
    prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(early, earlyFlags, title, mb::No);
    prompts->expect(weekend, weekendFlags, title, mb::Yes);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(createdBox(finalPath()), mb::Information, kTitle, mb::OK);
    EXPECT_EQ(remit(), 1);
    EXPECT_EQ(defaults, (std::vector<DateValue>{day(10, 4, 2012), day(10, 4, 2012)}));
    EXPECT_EQ(bytesOf(finalPath()).mid(164 + 22, 6), QByteArray("140412"));
}

TEST_F(RemesaDeUnaFacturacion, TheChargeDateOfferedIsTheFirstWeekdayOnOrAfterTodayPlusTheNotice)
{
    struct Case {
        const char* what;
        DateValue today;
        std::int16_t notice;
        DateValue offered;
    } cases[] = {
        {"a Tuesday", day(5, 4, 2012), 5, day(10, 4, 2012)},
        {"a Friday", day(5, 4, 2012), 8, day(13, 4, 2012)},
        {"a Saturday", day(5, 4, 2012), 9, day(16, 4, 2012)},
        {"a Sunday", day(15, 12, 2026), 5, day(21, 12, 2026)},
        {"a Sunday at the year's end", day(27, 12, 2027), 5, day(3, 1, 2028)},
        {"no notice, on a Saturday", day(19, 12, 2026), 0, day(21, 12, 2026)},
    };
    // The date offered is today plus the notice, moved forward to the next weekday. For example,
    // 5/4/2012 with notice 9 gives 14/4, a Saturday, so Monday 16/4 is offered. 27/12/2027 with
    // notice 5 gives 1/1/2028, which moves on to 3/1/2028 across the year.
    for (const Case& c : cases) {
        clock.set(c.today);
        EXPECT_EQ(invoices::Recibos::FechaCargoPropuesta(c.notice), c.offered) << c.what;
    }

    // On 15/12/2026 the program's own prompt opens on Monday 21/12/2026 and
    // OK takes it with no question about the weekend.
    clock.set(day(15, 12, 2026));
    threeReceipts();
    QString opened;
    whenShown<tarvolib::frmFECHA1>([&](tarvolib::frmFECHA1& window) {
        opened = window.DTP_FECHA()->Text();
        whenShown<tarvolib::frmDialogo>([](tarvolib::frmDialogo& summary) { summary.OKButton()->click(); });
        window.cmdOK()->click();
    });
    // The name carries today's date, 20261215, not the charge date 21/12/2026, which goes into the
    // header as 211226.
    const QString file = folder() + QStringLiteral("00123_REC20261215_MAR2012.PR1");
    prompts->expect(nameQuestion(file), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(createdBox(file), mb::Information, kTitle, mb::OK);
    EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(false, run()), 1);
    EXPECT_EQ(opened, QStringLiteral("21/12/2026"));
    EXPECT_EQ(bytesOf(file).mid(164 + 22, 6), QByteArray("211226"));
}

TEST_F(RemesaDeUnaFacturacion, OnlyTheInvoicesWrittenAreUpdated)
{
    threeReceipts();
    // Flagged, but never in the file: an unknown invoice state, an unknown
    // receipt code, a payment that is not by direct debit.
    addInvoice({.number = QStringLiteral("00004"), .state = QStringLiteral("RE")});
    addInvoice({.number = QStringLiteral("00005"), .receipt = QStringLiteral("XX")});
    addInvoice({.number = QStringLiteral("00006"), .paymentForm = QStringLiteral("TR")});
    numbers << QStringLiteral("00004") << QStringLiteral("00005") << QStringLiteral("00006");
    prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    prompts->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    prompts->expect(createdBox(finalPath()), mb::Information, kTitle, mb::OK);
    prompts->expect(updatedBox(3), mb::Information, kTitle, mb::OK);

    EXPECT_EQ(remit(), 2);
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0", "PE/1", "XX/1", "PE/1"}));
}

// Another user clears the mark of a written invoice once the file is
// complete, before the update.
class FicheroConCambioAjeno : public invoices::FicheroRemesa {
public:
    // Keeps a reference to the test's database, which must outlive the file.
    FicheroConCambioAjeno(const QString& path, testsupport::DatabaseFixture& db) : FicheroRemesa(path), db_(db) {}

protected:
    // cierra runs after all records are written. Clearing 00002's mark here makes the database
    // differ from the file just before the check that comes ahead of the marks.
    bool cierra() override
    {
        db_.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUMFACT_FACTPAG = '00002'"));
        return FicheroRemesa::cierra();
    }

private:
    testsupport::DatabaseFixture& db_;
};

// A file that carries an invoice taken out of the remittance meanwhile is
// neither kept nor marked, whether the user asks for the marks or not.
TEST_F(RemesaDeUnaFacturacion, AWrittenInvoiceChangedMeanwhileRemovesTheFile)
{
    const QString box = changedBox(
        QStringLiteral("ha cambiado 1 de las 3 facturas que incluye:"),
        {QStringLiteral("1 se ha quitado de la remesa (se ha borrado su marca de \"Próx. Remesa\").")},
        removedFile(kFileName), true);
    threeReceipts();
    makeFile = [this](const QString& path) { return std::make_unique<FicheroConCambioAjeno>(path, db); };
    // Both answers to the update question lead to the same refusal. Every mark is set back to -1
    // first, so each pass starts with the three invoices flagged.
    for (const int answer : {mb::Yes, mb::No}) {
        SCOPED_TRACE(answer);
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = -1"));
        prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
        prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, answer);
        if (answer == mb::Yes)
            prompts->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
        prompts->expect(box, mb::Critical, kTitle, mb::OK);

        EXPECT_EQ(remit(), 0);
        // Only 00002 shows the change, its mark cleared by the other user. The other two keep
        // their states and marks.
        EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/0", "D3/1"}));
        EXPECT_TRUE(folderFiles().isEmpty());
        EXPECT_TRUE(summaries.empty());
    }
}

// The grouped receipt of a payer takes invoices whose NIFs differ only in
// case; checked against the file before the marks, they are the same.
TEST_F(RemesaDeUnaFacturacion, AGroupedPayersInvoicesUnderItsNifInOtherCaseAreMarked)
{
    // The two invoices' NIFs differ only in the case of the final letter, yet they form one
    // grouped receipt of 30,00 € (3000 cents). Both invoices are marked.
    addPayer(QStringLiteral("11111111H"), QStringLiteral("ALONSO"), 10001);
    addInvoice({.number = QStringLiteral("00001"), .amount = 10.00, .payer = QStringLiteral("11111111H")});
    addInvoice({.number = QStringLiteral("00002"), .amount = 20.00, .payer = QStringLiteral("11111111h")});
    db.execute(QStringLiteral("UPDATE PAGADORES SET CCC_PAG = '21000418450200051332'"));
    numbers = {QStringLiteral("00001"), QStringLiteral("00002")};
    expectNamedAndMarked(folder() + QStringLiteral("00123_REC20120405.PR1"), 2);

    EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(true, run(), services()), 2);
    EXPECT_EQ(summaries, (std::vector<std::pair<std::int32_t, std::int64_t>>{{1, 3000}}));
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "EM/0"}));
}

TEST_F(RemesaDeUnaFacturacion, DecliningOrCancellingTheUpdateChangesNothing)
{
    threeReceipts();
    struct Case {
        const char* what;
        std::vector<std::tuple<QString, int, int>> boxes; // text, flags, answer
    } cases[] = {
        {"No to the question", {{kUpdateQuestion, mb::YesNo + mb::Question, mb::No}}},
        {"Cancel at the notice",
         {{kUpdateQuestion, mb::YesNo + mb::Question, mb::Yes},
          {kUpdateNotice, mb::OKCancel + mb::Information, mb::Cancel},
          {QStringLiteral("Proceso de actualización cancelado por el usuario."), mb::Critical, mb::OK}}},
    };
    // The user keeps the receipts as they are: the file is his.
    for (const Case& c : cases) {
        // The previous case's file is removed, so each case writes anew. Both cases still return 1
        // and leave a full 10-record file with the receipts untouched.
        QFile::remove(finalPath());
        prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
        for (const auto& [text, flags, answer] : c.boxes)
            prompts->expect(text, flags, kTitle, answer);
        prompts->expect(createdBox(finalPath()), mb::Information, kTitle, mb::OK);
        EXPECT_EQ(remit(), 1) << c.what;
        EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1"})) << c.what;
        EXPECT_EQ(bytesOf(finalPath()).size(), 10 * 164) << c.what;
    }
}

TEST_F(RemesaDeUnaFacturacion, ASecondRemittanceOfOnlyZeroOrCreditInvoicesSaysSoAndWritesNothing)
{
    addInvoice({.number = QStringLiteral("00001"), .amount = 10});
    addInvoice({.number = QStringLiteral("00002"), .amount = 0});
    addInvoice({.number = QStringLiteral("00003"), .amount = -5});
    // In cents, 0,004 € is 0. So only 00001 has an amount to charge: one receipt is written and
    // updatedBox(1) reports one update.
    addInvoice({.number = QStringLiteral("00004"), .amount = 0.004}); // nothing once in cents
    numbers = {QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003"), QStringLiteral("00004")};
    prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    prompts->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    prompts->expect(createdBox(finalPath()), mb::Information, kTitle, mb::OK);
    prompts->expect(updatedBox(1), mb::Information, kTitle, mb::OK);
    EXPECT_EQ(remit(), 2);
    const QByteArray first = bytesOf(finalPath());
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "PE/1", "PE/1", "PE/1"}));

    // The second one, of this run or of every run of the contract, stops
    // before the name and the charge date.
    const QString noReceipts = rows(
        {QStringLiteral("No hay ningún recibo que enviar al banco."), QString(),
         QStringLiteral("Ninguna de las 3 facturas que cumplen los requisitos para incluirse en la remesa tiene importe a "
                        "cobrar: todas son de importe cero o negativo (abonos, o facturas pagadas a cuenta)."),
         QString(), QStringLiteral("No se ha generado ningún fichero de remesa.")});
    // Three invoices still qualify but none has an amount, so the plural message names the count.
    // The grouped call refuses with the same text.
    prompts->expect(noReceipts, mb::Exclamation, kTitle, mb::OK);
    EXPECT_EQ(remit(), 0);
    prompts->expect(noReceipts, mb::Exclamation, kTitle, mb::OK);
    EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(true, run(), services()), 0);

    // A single one is named as such.
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUMFACT_FACTPAG <> '00003'"));
    prompts->expect(rows({QStringLiteral("No hay ningún recibo que enviar al banco."), QString(),
                          QStringLiteral("La única factura que cumple los requisitos para incluirse en la remesa no tiene "
                                         "importe a cobrar: su importe es cero o negativo (un abono, o una factura pagada a "
                                         "cuenta)."),
                          QString(), QStringLiteral("No se ha generado ningún fichero de remesa.")}),
                    mb::Exclamation, kTitle, mb::OK);
    EXPECT_EQ(remit(), 0);

    // Only the first remittance offered a date and gave a summary. The folder, hidden files
    // included, holds just its file, with the same bytes.
    EXPECT_EQ(defaults.size(), 1u);
    EXPECT_EQ(summaries.size(), 1u);
    EXPECT_EQ(QDir(receipts.path()).entryList(QDir::Files | QDir::Hidden), QStringList{kFileName});
    EXPECT_EQ(bytesOf(finalPath()), first);
}

TEST_F(RemesaDeUnaFacturacion, ThePeriodPartOfTheName)
{
    struct Case {
        const char* what;
        QString number;
        int kind;
        Variant year;
        Variant month;
        QString expected;
    } cases[] = {
        {"monthly", QStringLiteral("0001"), 1, Variant(2012), Variant(3), QStringLiteral("_MAR2012")},
        {"December", QStringLiteral("0001"), 1, Variant(2011), Variant(12), QStringLiteral("_DIC2011")},
        {"a month without a name", QStringLiteral("0001"), 1, Variant(2012), Variant(13), QStringLiteral("_2012")},
        {"no month", QStringLiteral("0001"), 1, Variant(2012), Variant(), QStringLiteral("_2012")},
        {"no period year", QStringLiteral("0001"), 1, Variant(), Variant(3), QString()},
        {"yearly", QStringLiteral("0001"), 0, Variant(2012), Variant(0), QString()},
        {"run 0", QStringLiteral("0000"), 1, Variant(2012), Variant(3), QString()},
    };
    db.addRun({.contract = kCto, .number = QStringLiteral("0000"), .month = 3});
    // The UPDATE has no WHERE, so runs 0001 and 0000 both get each case's kind, year and month.
    // For example, kind 1, year 2012 and month 3 give "_MAR2012". Month 13 or no month leaves
    // "_2012". No year, kind 0 or run "0000" give nothing.
    for (const Case& c : cases) {
        db.execute(QStringLiteral("UPDATE FACTURACION SET TPERFACT_FACT = ?1, AÑOP_FACT = ?2, MES_FACT = ?3"),
                   {Variant(c.kind), c.year, c.month});
        invoices::Recibos::ClaveFacturacion key = run();
        key.NUM_FACT = c.number;
        EXPECT_EQ(invoices::Recibos::ParteDelPeriodo(key), c.expected) << c.what;
    }
}

// The run's remittance or the grouped one over every run of the contract.
struct Modo {
    const char* what;
    bool grouped;
};
// Index 0 is the run's remittance and 1 the grouped one. Code below picks by grouped ? 1 : 0.
const Modo kModos[] = {{"the run's remittance", false}, {"the grouped remittance", true}};

class RemesaRechazada : public RemesaDeUnaFacturacion {
protected:
    // Stores a value the program's own checks would refuse, as a tool other
    // than the program may leave it.
    void storeUnchecked(const QString& sql, const std::vector<Variant>& params = {})
    {
        sqlite3* raw = db.connection().handle();
        ASSERT_EQ(sqlite3_exec(raw, "PRAGMA ignore_check_constraints = ON; PRAGMA foreign_keys = OFF", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        db.execute(sql, params);
        ASSERT_EQ(sqlite3_exec(raw, "PRAGMA ignore_check_constraints = OFF; PRAGMA foreign_keys = ON", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
    }
    // The grouped file's name has no period part, so it differs from finalPath.
    QString pathOf(bool grouped) const { return grouped ? folder() + QStringLiteral("00123_REC20120405.PR1") : finalPath(); }
    // Written with its receipts left as they were.
    void expectWritten(bool grouped)
    {
        prompts->expect(nameQuestion(pathOf(grouped)), mb::YesNo + mb::Question, kTitle, mb::No);
        prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::No);
        prompts->expect(createdBox(pathOf(grouped)), mb::Information, kTitle, mb::OK);
        // 1: the file is written and the update declined, so receipt states stay as they were.
        EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(grouped, run(), services()), 1);
    }
    // The payer's key changed from `from` to `to` in PAGADORES, in its user
    // and in its invoice.
    void setNif(const QString& from, const QString& to)
    {
        // NIF_PAG is the key in all three tables, so it is changed in each to keep the payer, its
        // user and its invoice linked.
        for (const char* table : {"PAGADORES", "USUARIOS", "FACTURAS_PAGADORES"})
            storeUnchecked(QStringLiteral("UPDATE %1 SET NIF_PAG = ?1 WHERE NIF_PAG = ?2").arg(QString::fromLatin1(table)),
                           {Variant(to), Variant(from)});
    }
    // Refused after the name and the charge date, with `boxes` in turn:
    // nothing written, no receipt changed.
    void expectRefused(bool grouped, const QStringList& boxes)
    {
        prompts->expect(nameQuestion(pathOf(grouped)), mb::YesNo + mb::Question, kTitle, mb::No);
        for (const QString& box : boxes)
            prompts->expect(box, mb::Critical, kTitle, mb::OK);
        // The name question comes before any refusal. Then each box must be met in order, and
        // afterwards no file, no mark change and no summary are allowed.
        EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(grouped, run(), services()), 0);
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
        EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1"}));
        EXPECT_TRUE(summaries.empty());
    }
};

TEST_F(RemesaRechazada, AnInvoiceWithoutItsPayersNifIsRefusedByNameInBothRemittances)
{
    threeReceipts();
    const QString missing =
        QStringLiteral("Revise la Factura Nº 00002 (Nº usuario 0000): falta el dato \"NIF del pagador\" (NIF_PAG).");
    for (const Modo& modo : kModos) {
        for (const char* nif : {"NULL", "''", "'   '"}) {
            SCOPED_TRACE(std::string(modo.what) + ", NIF " + nif);
            storeUnchecked(QStringLiteral("UPDATE FACTURAS_PAGADORES SET NIF_PAG = %1 WHERE NUMFACT_FACTPAG = '00002'")
                               .arg(QString::fromLatin1(nif)));
            // A NULL, empty or all-blank NIF on the invoice is named as missing, and kWriteFailed
            // follows.
            expectRefused(modo.grouped, {missing, kWriteFailed});
            db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET NIF_PAG = '22222222J' WHERE NUMFACT_FACTPAG = '00002'"));
        }
    }
}

// The payer's own key is blank: in PAGADORES, in its user and in its invoice.
TEST_F(RemesaRechazada, APayerWhoseOwnNifIsBlankIsRefusedByNameInBothRemittances)
{
    threeReceipts();
    const QString missing =
        QStringLiteral("Revise la Factura Nº 00002 (Nº usuario 0000): falta el dato \"NIF del pagador\" (NIF_PAG).");
    for (const Modo& modo : kModos) {
        for (const QString& nif : {QString(), QStringLiteral("   ")}) {
            SCOPED_TRACE(std::string(modo.what) + ", NIF \"" + nif.toStdString() + "\"");
            setNif(QStringLiteral("22222222J"), nif);
            expectRefused(modo.grouped, {missing, kWriteFailed});
            setNif(nif, QStringLiteral("22222222J"));
            for (const QString& written : folderFiles()) // so a failure here does not stop the next case
                QFile::remove(folder() + written);
        }
    }
}

// A NIF the payer window would refuse is refused by name in both
// remittances before anything is written; one in small letters is the same
// NIF and goes into the file in capitals.
TEST_F(RemesaRechazada, APayersNifTheWindowWouldRefuseIsRefusedByNameInBothRemittances)
{
    threeReceipts();
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        QString nif;
        QString motivo;
    } refused[] = {
        {"22222222A", "su letra de control no corresponde a su número (con ese número es la «J»)"},
        {"22222222\tJ", "lleva un carácter de control (un tabulador o un salto de línea) en la posición 9"},
        {"22222222" + emoji, "lleva «" + emoji + "» en la posición 9, donde solo puede ir una letra o un número"},
        {"2222222J", "tiene 8 caracteres y un NIF tiene 9"},
        {"I2222222J", "no es un NIF, NIE ni CIF válido"},
    };
    for (const Modo& modo : kModos) {
        for (const auto& v : refused) {
            SCOPED_TRACE(std::string(modo.what) + ", NIF \"" + v.nif.toStdString() + "\"");
            // Each NIF is refused with its own reason and no file, then set back to the valid one
            // before the next case.
            setNif(QStringLiteral("22222222J"), v.nif);
            expectRefused(modo.grouped,
                          {QStringLiteral("Revise la Factura Nº 00002 (Nº usuario 0000): el dato \"NIF del pagador\" "
                                          "(NIF_PAG) de su pagador MUÑOZ, ANA es \"") +
                               v.nif + QStringLiteral("\", que ningún banco admite: ") + v.motivo +
                               QStringLiteral(".\r\rCorrija el NIF en la ficha del pagador y genere la remesa de nuevo."),
                           kWriteFailed});
            setNif(v.nif, QStringLiteral("22222222J"));
        }
    }
    // The same NIF in small letters passes and goes into the file in capitals.
    setNif(QStringLiteral("22222222J"), QStringLiteral("22222222j"));
    for (const Modo& modo : kModos) {
        SCOPED_TRACE(modo.what);
        expectWritten(modo.grouped);
        QFile file(pathOf(modo.grouped));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The reference (positions 17-28) of every receipt's record.
        const QByteArray bytes = file.readAll();
        QStringList references;
        // The loop steps through whole 164-byte records and stops when a full record no longer
        // fits. A record whose type starts with "56" is a receipt.
        for (qsizetype at = 0; at + 164 <= bytes.size(); at += 164) {
            if (bytes.mid(at, 2) == "56")
                references << QString::fromLatin1(bytes.mid(at + 16, 12)).trimmed();
        }
        EXPECT_TRUE(references.contains(QStringLiteral("22222222J"))) << references.join(u' ').toStdString();
        EXPECT_FALSE(references.contains(QStringLiteral("22222222j")));
    }
}

// A Null account names the column the file reads: the service user's in
// the run's remittance, the payer's in the grouped one, each with where to
// correct it. Before, the grouped one gave the run time's error number.
TEST_F(RemesaRechazada, ANullAccountIsRefusedNamingTheColumnTheFileReads)
{
    threeReceipts();
    const QString receipt = QStringLiteral("Error al generar siguiente recibo: \rNIF: 22222222J - PAGADOR: MUÑOZ, ANA\r\r");
    struct Case {
        bool grouped;
        QString breakIt;
        QString mendIt;
        QString message;
    } cases[] = {
        {false, QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = NULL WHERE COD_USU = 10002"),
         QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '21000418450200051332'"),
         receipt + QStringLiteral("Revise la Factura Nº 00002 (Nº usuario 0000): falta el dato \"Código de la Cuenta "
                                  "Bancaria\" (CCCPAG_USU).")},
        {true, QStringLiteral("UPDATE PAGADORES SET CCC_PAG = NULL WHERE NIF_PAG = '22222222J'"),
         QStringLiteral("UPDATE PAGADORES SET CCC_PAG = '21000418450200051332'"),
         receipt + QStringLiteral("Falta el dato \"Cuenta de cargo\" (CCC_PAG) del pagador.\r\rCorrija ese dato en la "
                                  "ficha del pagador y genere la remesa de nuevo.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kModos[c.grouped ? 1 : 0].what);
        // The run's remittance reads the service user's account and the grouped one reads the
        // payer's, so each case nulls only the column its mode reads.
        storeUnchecked(c.breakIt);
        expectRefused(c.grouped, {c.message, kWriteFailed});
        db.execute(c.mendIt);
    }
}

TEST_F(RemesaRechazada, AnAccountTheWindowsWouldRefuseStopsBothRemittancesByName)
{
    threeReceipts();
    const auto refused = [](const QString& who, const QString& field, const QString& column, const QString& value) {
        return QStringLiteral("La operación no se puede realizar: la cuenta bancaria ") + who +
               QStringLiteral(" no es válida: \"") + field + QStringLiteral("\" (") + column + QStringLiteral(") = \"") +
               value +
               QStringLiteral("\".\r\rUna cuenta bancaria tiene 20 dígitos y sus dos dígitos de control correctos. "
                              "Corrija ese dato y repita la operación. No se ha generado ningún fichero de remesa.");
    };
    const QString good = QStringLiteral("21000418450200051332");
    const QString user = QStringLiteral("del usuario 10002 de la factura Nº 00002, pagador 22222222J (MUÑOZ, ANA)");
    const QString payer = QStringLiteral("del pagador 22222222J (MUÑOZ, ANA)");
    const QString company = QStringLiteral("de la empresa E01 (COCINAS PEÑA Y ÁLVAREZ, S.L.)");
    // The run's receipts charge the service user's account, the grouped
    // ones the payer's; the company's goes into both headers.
    struct Cuenta {
        const char* what;
        QString value;
    } values[] = {
        {"letters", QStringLiteral("ABCDEFGHIJKLMNOPQRST")},
        {"40 digits", good + good},
        {"a wrong check digit", QStringLiteral("21000418450200051333")},
        {"19 digits", good.left(19)},
        {"empty", QString()},
    };
    // Each bad value is tried in four places, each refused by one box naming the owner, the field,
    // its column and the value. mendIt puts the good account back in every row of that table.
    for (const Cuenta& v : values) {
        struct Case {
            const char* where;
            bool grouped;
            QString breakIt;
            QString mendIt;
            QString message;
        } cases[] = {
            {"the user's", false, QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = ?1 WHERE COD_USU = 10002"),
             QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = ?1"),
             refused(user, QStringLiteral("Código de la Cuenta Bancaria"), QStringLiteral("CCCPAG_USU"), v.value)},
            {"the payer's", true, QStringLiteral("UPDATE PAGADORES SET CCC_PAG = ?1 WHERE NIF_PAG = '22222222J'"),
             QStringLiteral("UPDATE PAGADORES SET CCC_PAG = ?1"),
             refused(payer, QStringLiteral("Cuenta bancaria del pagador"), QStringLiteral("CCC_PAG"), v.value)},
            {"the company's, run", false, QStringLiteral("UPDATE EMPRESAS SET CCC_EMPRESA = ?1"),
             QStringLiteral("UPDATE EMPRESAS SET CCC_EMPRESA = ?1"),
             refused(company, QStringLiteral("Cód. Cuenta Bancaria"), QStringLiteral("CCC_EMPRESA"), v.value)},
            {"the company's, grouped", true, QStringLiteral("UPDATE EMPRESAS SET CCC_EMPRESA = ?1"),
             QStringLiteral("UPDATE EMPRESAS SET CCC_EMPRESA = ?1"),
             refused(company, QStringLiteral("Cód. Cuenta Bancaria"), QStringLiteral("CCC_EMPRESA"), v.value)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(v.what) + ", " + c.where);
            storeUnchecked(c.breakIt, {Variant(v.value)});
            expectRefused(c.grouped, {c.message});
            db.execute(c.mendIt, {Variant(good)});
        }
    }
    // Mended, both go through.
    for (const Modo& modo : kModos) {
        SCOPED_TRACE(modo.what);
        expectWritten(modo.grouped);
    }
}

// An invoice whose amount to collect alone passes what a receipt's amount
// field holds (99.999.999,99 € less -0,015 on account: 100.000.000,01 €) is
// named and left out, keeping its mark; the other receipts go into the file
// and are marked. Once it is the only one marked, it is refused by name. The
// total's box is not shown for it (each of the others fits, and so does
// their sum). Before, the total's box blocked every receipt, and came back
// for that one receipt alone.
TEST_F(RemesaRechazada, AReceiptTooLargeForTheBankFileIsLeftOutByNameAndBlocksNoOther)
{
    threeReceipts();
    storeUnchecked(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 99999999.99 WHERE "
                                  "NUMFACT_FACTPAG = '00002'"));
    storeUnchecked(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = -0.015, ACUENTADESC_FACTPAG = "
                                  "'AJUSTE' WHERE NUMFACT_FACTPAG = '00002'"));
    // The model: the invoice's total less its amount on account at its cents.
    const std::int64_t owed = moneymodel::scaled(QStringLiteral("99999999,99"), 2) -
                              moneymodel::roundedDiv(moneymodel::scaled(QStringLiteral("-0,015"), 4), 100);
    ASSERT_EQ(moneymodel::euros(owed), QStringLiteral("100.000.000,01"));
    // The other two receipts come to 1000 + 525 = 1525 cents.
    const std::int64_t others = moneymodel::scaled(QStringLiteral("10,00"), 2) + moneymodel::scaled(QStringLiteral("5,25"), 2);
    const QString named = QStringLiteral("     Factura Nº 00002 (Nº usuario 0000), pagador 22222222J (MUÑOZ, ANA): ") +
                          moneymodel::euros(owed) + QStringLiteral(" €");
    const QString question =
        QStringLiteral("¡Atención!\r\rEl importe de este recibo supera el máximo que admite el fichero del banco para un "
                       "recibo, 99.999.999,99 €:\r\r") +
        named +
        QStringLiteral("\r\r¡Si continúa con el proceso este recibo NO SERÁ INCLUIDO EN LA REMESA! Su factura "
                       "conserva la marca de \"Próx. Remesa\": corrija su importe, o cóbrela de otro modo y quítele la "
                       "marca.\r\r¿Desea continuar?");
    constexpr int kQuestion = mb::YesNo + mb::Exclamation + mb::DefaultButton2;

    // In each mode: No cancels, Yes writes and marks the other two, and then the large invoice
    // alone is refused.
    for (const Modo& modo : kModos) {
        SCOPED_TRACE(modo.what);
        // No: nothing is written.
        prompts->expect(nameQuestion(pathOf(modo.grouped)), mb::YesNo + mb::Question, kTitle, mb::No);
        prompts->expect(question, kQuestion, kTitle, mb::No);
        prompts->expect(QStringLiteral("Operación cancelada por el usuario"), mb::Critical, kTitle, mb::OK);
        EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(modo.grouped, run(), services()), 0);
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
        EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1"}));

        // Yes: the other two receipts, marked; the large one keeps its mark.
        prompts->expect(nameQuestion(pathOf(modo.grouped)), mb::YesNo + mb::Question, kTitle, mb::No);
        prompts->expect(question, kQuestion, kTitle, mb::Yes);
        prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
        prompts->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
        prompts->expect(createdBox(pathOf(modo.grouped)), mb::Information, kTitle, mb::OK);
        prompts->expect(updatedBox(2), mb::Information, kTitle, mb::OK);
        EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(modo.grouped, run(), services()), 2);
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "D2/1", "R3/0"}));
        ASSERT_EQ(summaries.size(), 1u);
        EXPECT_EQ(summaries[0], std::make_pair(std::int32_t(2), others));
        // The file's receipts (56-80) and its total (58-80): their payers and
        // amounts, in cents.
        const QByteArray bytes = bytesOf(pathOf(modo.grouped));
        QStringList charged;
        QByteArray total;
        // Receipt records are type 5680 and the total record is 5880. The payer is read at offset
        // 16 (12 bytes) and the amount at offset 88 (10 digits). For example, 11111111H=0000001000
        // and a total of 0000001525.
        for (qsizetype at = 0; at + 164 <= bytes.size(); at += 164) {
            const QByteArray type = bytes.mid(at, 4);
            if (type == "5680")
                charged << QString::fromLatin1(bytes.mid(at + 16, 12)).trimmed() + u'=' +
                               QString::fromLatin1(bytes.mid(at + 88, 10));
            else if (type == "5880")
                total = bytes.mid(at + 88, 10);
        }
        EXPECT_EQ(charged, (QStringList{QStringLiteral("11111111H=%1").arg(1000, 10, 10, QLatin1Char('0')),
                                        QStringLiteral("33333333P=%1").arg(525, 10, 10, QLatin1Char('0'))}));
        EXPECT_EQ(total, QByteArray::number(qlonglong(others)).rightJustified(10, '0'));

        // Now the only one marked: refused by name, nothing written.
        QFile::remove(pathOf(modo.grouped));
        summaries.clear();
        prompts->expect(nameQuestion(pathOf(modo.grouped)), mb::YesNo + mb::Question, kTitle, mb::No);
        prompts->expect(QStringLiteral("La operación no se puede realizar: el importe del único recibo de la remesa "
                                       "supera el máximo que admite el fichero del banco para un recibo, 99.999.999,99 "
                                       "€:\r\r") +
                            named +
                            QStringLiteral("\r\rCorrija el importe de su factura, o cóbrela de otro modo y quítele la "
                                           "marca de \"Próx. Remesa\". No se ha generado ningún fichero de remesa."),
                        mb::Critical, kTitle, mb::OK);
        EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(modo.grouped, run(), services()), 0);
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
        EXPECT_TRUE(summaries.empty());
        EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "D2/1", "R3/0"}));

        // Puts the three states and marks back, so the next mode starts as this one did.
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = CASE NUMFACT_FACTPAG WHEN '00001' "
                                  "THEN 'PE' WHEN '00002' THEN 'D2' ELSE 'D3' END, PROXREM_FACTPAG = -1"));
    }
}

// Receipts too large for the bank file, and the others' total too large as
// well: leaving them out could give no file, so nothing is asked; one box
// names the total left and the receipts too large. Before, the question
// was asked and its "Sí" led to the total's box.
TEST_F(RemesaRechazada, ReceiptsTooLargeWhoseOthersStillPassTheFilesTotalAreRefusedWithoutAsking)
{
    threeReceipts();
    addPayer(QStringLiteral("44444444A"), QStringLiteral("GÓMEZ"), 10004);
    addInvoice({.number = QStringLiteral("00004"), .amount = 10.00, .payer = QStringLiteral("44444444A"), .user = 10004});
    numbers << QStringLiteral("00004");
    // 99.999.999,99 € less -0,015 on account: 100.000.000,01 €, past a
    // receipt's field.
    const auto tooLarge = [&](const QString& number) {
        storeUnchecked(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 99999999.99 WHERE "
                                      "NUMFACT_FACTPAG = ?1"),
                       {Variant(number)});
        storeUnchecked(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = -0.015, ACUENTADESC_FACTPAG = "
                                      "'AJUSTE' WHERE NUMFACT_FACTPAG = ?1"),
                       {Variant(number)});
    };
    const auto named = [](const QString& number, const QString& nif, const QString& holder) {
        return QStringLiteral("     Factura Nº ") + number + QStringLiteral(" (Nº usuario 0000), pagador ") + nif +
               QStringLiteral(" (") + holder + QStringLiteral("): 100.000.000,01 €");
    };
    const QString limit = QStringLiteral(" el máximo que admite el fichero del banco para un recibo, 99.999.999,99 €:\r\r");
    // First case: 00001 and 00003 at 60.000.000 € and 00004 at 10 € make 120.000.010,00 € over 3
    // receipts. Second case: 00003 and 00004 make 120.000.000,00 € over 2. Either total is too
    // large even without the large receipts, so nothing is asked.
    struct Case {
        const char* what;
        QStringList large;  // too large for a receipt
        QStringList others; // 60.000.000,00 € each
        QString box;
    } cases[] = {
        {"one receipt too large, two left", {"00002"}, {"00001", "00003"},
         QStringLiteral("La operación no se puede realizar: el importe total de la remesa, 120.000.010,00 € (3 recibos), "
                        "supera el máximo que admite el fichero del banco, 99.999.999,99 €, aun sin el recibo cuyo importe "
                        "supera") +
             limit + named(QStringLiteral("00002"), QStringLiteral("22222222J"), QStringLiteral("MUÑOZ, ANA")) +
             QStringLiteral("\r\rQuite la marca de \"Próx. Remesa\" de parte de las facturas y genere la remesa en "
                            "varias veces, y corrija el importe de la factura de ese recibo, o cóbrela de otro modo y "
                            "quítele la marca. No se ha generado ningún fichero de remesa.")},
        {"two receipts too large, two left", {"00001", "00002"}, {"00003", "00004"},
         QStringLiteral("La operación no se puede realizar: el importe total de la remesa, 120.000.000,00 € (2 recibos), "
                        "supera el máximo que admite el fichero del banco, 99.999.999,99 €, aun sin los 2 recibos cuyo "
                        "importe supera") +
             limit + named(QStringLiteral("00001"), QStringLiteral("11111111H"), QStringLiteral("ALONSO, ANA")) +
             u'\r' + named(QStringLiteral("00002"), QStringLiteral("22222222J"), QStringLiteral("MUÑOZ, ANA")) +
             QStringLiteral("\r\rQuite la marca de \"Próx. Remesa\" de parte de las facturas y genere la remesa en "
                            "varias veces, y corrija el importe de las facturas de esos recibos, o cóbrelas de otro modo "
                            "y quíteles la marca. No se ha generado ningún fichero de remesa.")},
    };
    for (const Case& c : cases) {
        for (const QString& number : c.large)
            tooLarge(number);
        for (const QString& number : c.others)
            db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 60000000 WHERE "
                                      "NUMFACT_FACTPAG = ?1"),
                       {Variant(number)});
        for (const Modo& modo : kModos) {
            SCOPED_TRACE(std::string(c.what) + ", " + modo.what);
            prompts->expect(nameQuestion(pathOf(modo.grouped)), mb::YesNo + mb::Question, kTitle, mb::No);
            prompts->expect(c.box, mb::Critical, kTitle, mb::OK);
            EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(modo.grouped, run(), services()), 0);
            EXPECT_EQ(prompts->pendingAnswers(), 0u);
            EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
            EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1", "PE/1"}));
            EXPECT_TRUE(summaries.empty());
        }
        // Back to the amounts of the invoices' lines as they were.
        storeUnchecked(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = 0, ACUENTADESC_FACTPAG = NULL"));
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 10"));
    }
}

TEST_F(RemesaRechazada, AFileWhoseTotalPassesWhatTheBankFileHoldsIsRefusedNamingTheTotal)
{
    threeReceipts();
    db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 60000000 WHERE "
                              "NUMFACT_FACTPAG IN ('00001', '00002')"));
    for (const Modo& modo : kModos) {
        SCOPED_TRACE(modo.what);
        // Each receipt fits; their sum, 60.000.000,00 + 60.000.000,00 + 5,25, does not.
        expectRefused(modo.grouped,
                      {QStringLiteral("La operación no se puede realizar: el importe total de la remesa, 120.000.005,25 € "
                                      "(3 recibos), supera el máximo que admite el fichero del banco, 99.999.999,99 €.\r\r"
                                      "Quite la marca de \"Próx. Remesa\" de parte de las facturas y genere la remesa en "
                                      "varias veces. No se ha generado ningún fichero de remesa.")});
    }
}

} // namespace
