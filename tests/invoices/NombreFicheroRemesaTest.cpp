// The remittance file's folder and name, settled with the user, and the
// counts of qualifying and held-back invoices.

#include "tests/support/GeneraRemesaPrueba.h"

#include "invoices/NombreFicheroRemesa.h"

#include "platform/VbError.h"

#include <QFileInfo>

using namespace generaremesa;
namespace R = invoices::Recibos;

namespace {

// Checks R::NombreFicheroRemesa, which joins the receipts folder from app::Globales::PATHRECIBOS,
// kStart, a generated middle, kEnd and an extension into a file path, then settles it through
// scripted prompts. A Yes to the name question leads to input boxes until a usable name is typed,
// an existing file is confirmed by two warnings, and a folder that cannot be made or a generated
// name that leaves the folder shows a critical box and returns an empty string. The last test
// checks R::NumFacturasReciboActivo and R::NumFacturasPendientes against counts computed alongside
// the fixture rows.
const QString kPrompt = QStringLiteral("Escriba un nombre correcto de fichero sin la extensión (ej.: \"nombre_fichero\")");
const QString kInputTitle = QStringLiteral("Nombre del Fichero");
const QString kStart = QStringLiteral("00123_REC");
const QString kEnd = QStringLiteral("_MAR2012");
const QString kGenerated = QStringLiteral("00123_REC20120405_MAR2012");

QString replaceByName(const QString& name)
{
    // The two carriage returns match the box's own line breaks; any difference fails the scripted
    // expect.
    return QStringLiteral("¡El fichero \"") + name + QStringLiteral("\" ya existe.") + u'\r' + u'\r' +
           QStringLiteral("¿Desea reemplazarlo?");
}

QString replaceWithSize(const QString& path)
{
    // The size and date are read from the file when the message is built, so this must be called
    // after write.
    const QFileInfo info(path);
    return rows({QStringLiteral("El fichero ya existe: "), QString(), QStringLiteral("   Nombre fichero: ") + path,
                 QStringLiteral("   Tamaño actual: ") + QString::number(info.size()) + QStringLiteral(" bytes."),
                 QStringLiteral("   Fecha: ") + platform::dateText(DateValue(info.lastModified())), QString(),
                 QStringLiteral("Si continua con el proceso el fichero será reemplazado."), QString(),
                 QStringLiteral("¿Desea continuar?")});
}

// The replace warnings are Yes/No boxes with No as the default button.
const int kWarning = mb::YesNo + mb::Exclamation + mb::DefaultButton2;

class NombreFicheroRemesaTest : public GeneraRemesaTest {
protected:
    // The extension is taken by value, so the out-value the function writes back is discarded
    // here.
    QString name(QString extension = QStringLiteral("PR1")) { return R::NombreFicheroRemesa(kStart, kEnd, extension); }
    void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Input boxes are kept in the order shown, so an index matches the answerInput call of the
    // same index.
    std::vector<platform::InputBoxRequest> inputs() const
    {
        std::vector<platform::InputBoxRequest> list;
        for (const platform::ShownPrompt& p : prompts->shown())
            if (p.kind == platform::ShownPrompt::Kind::InputBox)
                list.push_back(p.input);
        return list;
    }
};

TEST_F(NombreFicheroRemesaTest, EmptySettingsGiveTheReceiptsFolderBesideTheProgramAndPR1)
{
    // With no folder set, the function falls back to RECIBOS under home and writes that folder
    // back into the global.
    app::Globales::PATHRECIBOS.clear();
    const QString expectedFolder = home.path() + QStringLiteral("/RECIBOS/");
    // Answering No keeps the generated name, so no input box appears.
    prompts->expect(nameQuestion(expectedFolder + kGenerated + QStringLiteral(".PR1")), mb::YesNo + mb::Question, kTitle,
                    mb::No);
    QString extension;
    const QString path = R::NombreFicheroRemesa(kStart, kEnd, extension);

    EXPECT_EQ(path, expectedFolder + kGenerated + QStringLiteral(".PR1"));
    EXPECT_EQ(extension, QStringLiteral("PR1"));
    EXPECT_TRUE(QFileInfo(expectedFolder).isDir());
    EXPECT_EQ(app::Globales::PATHRECIBOS, expectedFolder);
    // Only the path is settled; nothing is written to the file yet.
    EXPECT_FALSE(QFileInfo::exists(path)); // the file object makes it
    EXPECT_EQ(R::RutaFicheroRemesa(), path);
}

TEST_F(NombreFicheroRemesaTest, ARenamedNameIsTrimmedAndOneLeavingTheFolderIsAskedAgain)
{
    // Answering Yes asks for a new name; each typed name before the last is refused and the box
    // shown again.
    prompts->expect(nameQuestion(folder() + kGenerated + QStringLiteral(".PR1")), mb::YesNo + mb::Question, kTitle, mb::Yes);
    const QStringList typed{QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("c:d"),
                            QStringLiteral("x\ty"), QStringLiteral(".."), QStringLiteral("   "), QString(),
                            QStringLiteral("  remesa marzo  ")};
    for (const QString& t : typed)
        prompts->answerInput(t);

    EXPECT_EQ(name(), folder() + QStringLiteral("remesa marzo.PR1"));
    const auto boxes = inputs();
    ASSERT_EQ(boxes.size(), static_cast<size_t>(typed.size()));
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].prompt, kPrompt);
        EXPECT_EQ(boxes[i].title, kInputTitle);
        // Only the first box offers the generated name; after a refused name the default is empty.
        EXPECT_EQ(boxes[i].defaultText, i == 0 ? kGenerated : QString()) << i;
    }
    // Refused names must leave no file or folder behind.
    EXPECT_TRUE(QDir(receipts.path()).isEmpty());
}

TEST_F(NombreFicheroRemesaTest, AnExistingFileIsConfirmedTwiceAndKeptUntilTheCommit)
{
    const QString path = folder() + kGenerated + QStringLiteral(".PR1");
    write(path, QByteArray("remesa anterior"));
    const QString other = folder() + QStringLiteral("otra.PR1");
    write(other, QByteArray("otra"));

    prompts->expect(nameQuestion(path), mb::YesNo + mb::Question, kTitle, mb::No);
    // No at the first warning goes back to the rename box instead of overwriting.
    prompts->expect(replaceByName(kGenerated + QStringLiteral(".PR1")), kWarning, kTitle, mb::No); // back to the rename
    prompts->answerInput(QStringLiteral("otra"));
    prompts->expect(replaceByName(QStringLiteral("otra.PR1")), kWarning, kTitle, mb::Yes);
    // The second warning shows the file's size and date; No there also returns to the rename.
    prompts->expect(replaceWithSize(other), kWarning, kTitle, mb::No); // No at the second: the rename again
    prompts->answerInput(QStringLiteral("otra"));
    prompts->expect(replaceByName(QStringLiteral("otra.PR1")), kWarning, kTitle, mb::Yes);
    prompts->expect(replaceWithSize(other), kWarning, kTitle, mb::Yes);

    EXPECT_EQ(name(), other);
    const auto boxes = inputs();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].defaultText, kGenerated);
    EXPECT_EQ(boxes[1].defaultText, QStringLiteral("otra")); // the last name typed
    EXPECT_EQ(bytesOf(path), QByteArray("remesa anterior"));
    // Both files keep their old bytes, since the path is only chosen here.
    EXPECT_EQ(bytesOf(other), QByteArray("otra"));
}

TEST_F(NombreFicheroRemesaTest, AFolderThatCannotBeMadeCancels)
{
    struct Case {
        const char* what;
        QString folder;
        QString box;
    } cases[] = {
        {"a name no folder may have", receipts.path() + QStringLiteral("/RE*CIBOS/"),
         QStringLiteral("Proceso cancelado: Error al crear la carpeta. Comprueba el nombre de la carpeta en la seccion "
                        "\"Opciones\" del programa.")},
        {"a missing parent", receipts.path() + QStringLiteral("/NO/RECIBOS/"),
         QStringLiteral("Nº 76\r") + platform::VbError(platform::vberr::PathNotFound).description()},
    };
    for (const Case& c : cases) {
        // Each case points the folder setting at a path that cannot be created.
        app::Globales::PATHRECIBOS = c.folder;
        prompts->expect(c.box, mb::Critical, kTitle, mb::OK);
        // A failure shows one critical box and returns an empty path.
        EXPECT_EQ(name(), QString()) << c.what;
    }
    EXPECT_TRUE(QDir(receipts.path()).isEmpty());
}

TEST_F(NombreFicheroRemesaTest, AGeneratedNameThatLeavesTheFolderIsRefused)
{
    // The contract code and the name settings become the name.
    struct Case {
        const char* what;
        QString start;
        QString end;
        QString extension;
    } cases[] = {
        {"contract ../..", QStringLiteral("../.._REC"), kEnd, QStringLiteral("PR1")},
        {"contract with a back-slash", QStringLiteral("..\\X_REC"), kEnd, QStringLiteral("PR1")},
        {"prefix with a folder", QStringLiteral("00123_/tmp/REC"), kEnd, QStringLiteral("PR1")},
        {"suffix with a line break", kStart, QStringLiteral("_MAR\n2012"), QStringLiteral("PR1")},
        {"extension with a colon", kStart, kEnd, QStringLiteral("P:R1")},
    };
    // Every case fails with the same box, built from error 52's description.
    const QString box = QStringLiteral("Nº 52\r") + platform::VbError(platform::vberr::BadFileNameOrNumber).description();
    for (Case& c : cases) {
        prompts->expect(box, mb::Critical, kTitle, mb::OK);
        EXPECT_EQ(R::NombreFicheroRemesa(c.start, c.end, c.extension), QString()) << c.what;
    }
    EXPECT_TRUE(QDir(receipts.path()).isEmpty());
}

TEST_F(NombreFicheroRemesaTest, CountsOverEveryStateCombination)
{
    db.addRun({.contract = kCto, .number = QStringLiteral("0002"), .month = 4});
    db.addRun({.contract = testsupport::kContract, .month = 3});
    const QStringList states{"PE", "EM", "PR", "CO", "VE"};
    const QStringList receiptsStates{"NR", "PE", "EM", "PR", "CO", "D1", "R1", "D2", "R2", "D3", "R3", "AN"};
    const QStringList forms{"AC", "TR"};
    struct Key {
        QString contract;
        QString run;
    } const keys[] = {{kCto, QStringLiteral("0001")}, {kCto, QStringLiteral("0002")}, {testsupport::kContract, QStringLiteral("0001")}};
    std::map<QString, int> active, pending; // by contract + run
    int n = 0;
    for (const Key& k : keys)
        for (const QString& state : states)
            for (const QString& receipt : receiptsStates)
                for (const QString& form : forms)
                    for (const bool mark : {false, true}) {
                        // Each combination of run, state, receipt state, payment form and mark
                        // gets one invoice with a running five-digit number.
                        db.addInvoice({.contract = k.contract, .number = QStringLiteral("%1").arg(++n, 5, 10, QLatin1Char('0')),
                                       .run = k.run, .state = state, .paymentForm = form, .receiptState = receipt,
                                       .nextRemittance = mark});
                        // Flagged needs form AC, the mark and one of 4 receipt states: 4 of the 48
                        // receipt-form-mark combinations per state.
                        const bool flagged = form == "AC" && mark && QStringList{"PE", "D1", "D2", "D3"}.contains(receipt);
                        // Active counts states EM, PR and VE: 3 × 4 = 12 per run; pending counts
                        // state PE only, 4 per run.
                        active[k.contract + k.run] += flagged && QStringList{"EM", "PR", "VE"}.contains(state);
                        pending[k.contract + k.run] += flagged && state == "PE";
                    }
    ASSERT_EQ(active[kCto + "0001"], 12);
    ASSERT_EQ(pending[kCto + "0001"], 4);
    for (const Key& k : keys) {
        const R::ClaveFacturacion run{kCompany, k.contract, QStringLiteral("12"), k.run};
        EXPECT_EQ(R::NumFacturasReciboActivo(false, run), active[k.contract + k.run]) << k.contract.toStdString() << k.run.toStdString();
        EXPECT_EQ(R::NumFacturasPendientes(false, run), pending[k.contract + k.run]);
    }
    // All runs: the year and the run play no part.
    const R::ClaveFacturacion all{kCompany, kCto, QStringLiteral("99"), QStringLiteral("9999")};
    // Across both runs of kCto: 2 × 12 = 24 active and 2 × 4 = 8 pending; the other contract's
    // invoices are excluded.
    EXPECT_EQ(R::NumFacturasReciboActivo(true, all), 24);
    EXPECT_EQ(R::NumFacturasPendientes(true, all), 8);
    // A quote in the key is a value, not SQL.
    const R::ClaveFacturacion quoted{kCompany, QStringLiteral("0' OR '1'='1"), QStringLiteral("12"), QStringLiteral("0001")};
    // The quoted contract code matches no invoice, so the count is 0 rather than every row.
    EXPECT_EQ(R::NumFacturasReciboActivo(true, quoted), 0);
}

} // namespace
