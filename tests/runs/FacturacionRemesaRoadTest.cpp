// The remittance of a billing run driven through the run window as a user
// would: the action list's entry 14 and the do button, the questions, the
// program's own charge-date prompt and closing summary answered by script,
// then the file, the receipt states and the window's list.

#include "tests/support/GeneraRemesaPrueba.h"

#include "runs/frmFACTURACION.h"

#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "tarvolib/frmDialogo.h"
#include "tarvolib/frmFECHA1.h"
#include "platform/controls/DatePicker.h"
#include "tests/support/ModalScript.h"

#include <QPointer>
#include <QPushButton>

using namespace generaremesa;

namespace {

using runs::frmFACTURACION;

const QStringList kListedBefore{"PENDIENTE/1", "DEVUELTO 2ª/1", "DEVUELTO 3ª O MAS/1"};

class FacturacionRemesaRoadTest : public GeneraRemesaTest {
protected:
    void SetUp() override
    {
        GeneraRemesaTest::SetUp();
        if (HasFatalFailure())
            return;
        threeReceipts();
        platform::registerFormMaker<frmFACTURACION>();
        window = qobject_cast<frmFACTURACION*>(platform::formByName(QStringLiteral("frmFACTURACION")));
        ASSERT_NE(window, nullptr);
        window->setProperty("CodEmpresa", kCompany);
        window->setProperty("CodContrato", kCto);
        window->setProperty("AnyoFacturacion", QStringLiteral("12"));
        window->setProperty("NumFacturacion", QStringLiteral("0001"));
        ASSERT_TRUE(platform::loadForm(*window));
        platform::showModeless(*window);
    }
    void TearDown() override
    {
        if (window)
            platform::unloadForm(window);
        platform::unregisterFormMaker(QStringLiteral("frmFACTURACION"));
        GeneraRemesaTest::TearDown();
    }

    // The receipt state and mark of each row of the window's invoice list,
    // as it holds them: "PENDIENTE/1".
    QStringList listedReceipts()
    {
        QStringList list;
        const auto rs = window->datFacturasPagadorRS().Recordset();
        if (!rs || rs->RecordCount() == 0)
            return list;
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
            list << platform::CStr(rs->value(QStringLiteral("LIT_ESTADOREC"))) + u'/'
                    + (platform::CBool(rs->value(QStringLiteral("PROXREM_FACTPAG"))) ? u'1' : u'0');
        return list;
    }
    void remitThroughTheWindow()
    {
        window->CmAccion()->setListIndex(14);
        ASSERT_EQ(window->CmAccion()->Text(), QStringLiteral("Recibos: Generar Remesa"));
        window->CmdHacer()->click();
    }

    QPointer<frmFACTURACION> window;
};

TEST_F(FacturacionRemesaRoadTest, ActionFourteenWritesTheGoldenFileMovesTheReceiptsOnAndRequeriesTheList)
{
    ASSERT_EQ(listedReceipts(), kListedBefore);
    struct Seen {
        QString caption, opened, summaryTitle, summary;
    } seen;
    whenShown<tarvolib::frmFECHA1>([&](tarvolib::frmFECHA1& date) {
        seen.caption = date.windowTitle();
        seen.opened = date.DTP_FECHA()->Text();
        whenShown<tarvolib::frmDialogo>([&](tarvolib::frmDialogo& summary) {
            seen.summaryTitle = summary.Titulo;
            seen.summary = summary.Mensaje;
            summary.OKButton()->click();
        });
        date.cmdOK()->click();
    });
    prompts->expect(informationQuestion(folder()), mb::YesNo + mb::Information, kTitle, mb::Yes);
    prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    prompts->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    prompts->expect(createdBox(finalPath()), mb::Information, kTitle, mb::OK);
    prompts->expect(updatedBox(3), mb::Information, kTitle, mb::OK);

    remitThroughTheWindow();

    EXPECT_EQ(seen.caption, QStringLiteral("Fecha Cargo Recibos"));
    EXPECT_EQ(seen.opened, QStringLiteral("10/04/2012")); // today + 5, a Tuesday: no question
    EXPECT_EQ(seen.summaryTitle, QStringLiteral("Proceso finalizado"));
    EXPECT_EQ(seen.summary, invoices::Recibos::textoResumenRemesa(3, 4075));
    EXPECT_EQ(QDir(receipts.path()).entryList(QDir::Files), QStringList{kFileName});
    expectGolden(bytesOf(finalPath()), QStringLiteral("remesa_00123_marzo2012.PR1"));
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0"}));
    // The window's list shows the new states without being opened again.
    EXPECT_EQ(listedReceipts(),
              (QStringList{"EMITIDO/0", "REEMITIDO 2ª/0", "REEMITIDO 3ª O MAS/0"}));
}

TEST_F(FacturacionRemesaRoadTest, NoAtTheInformationQuestionCancelsAndWritesNothing)
{
    prompts->expect(informationQuestion(folder()), mb::YesNo + mb::Information, kTitle, mb::No);
    prompts->expect(QStringLiteral("Operación cancelada por el usuario."), mb::Exclamation, kTitle, mb::OK);

    remitThroughTheWindow();

    EXPECT_TRUE(QDir(receipts.path()).isEmpty());
    EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1"}));
    EXPECT_EQ(listedReceipts(), kListedBefore);
}

// A database that cannot be written is said before anything is asked.
TEST_F(FacturacionRemesaRoadTest, OnADatabaseThatCannotBeWrittenNothingIsAskedNoFileIsLeftAndTheListStaysAsItWas)
{
    readOnlyDatabase();
    prompts->expect(QStringLiteral("La base de datos es de sólo lectura: no se puede generar la remesa.\r\rCompruebe "
                                   "que el archivo de la base de datos y su carpeta admiten cambios (permisos, unidad "
                                   "protegida contra escritura) y repita la operación.\r\rNo se ha generado ningún "
                                   "fichero ni se ha cambiado ningún recibo."),
                    mb::OKOnly + mb::Exclamation, kTitle, mb::OK);

    remitThroughTheWindow();

    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    // Neither the bank file nor any temporary of it: nothing to send twice.
    EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
    EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1"}));
    EXPECT_EQ(listedReceipts(), kListedBefore);
    readOnlyDatabase(false); // the window closes as on any other day
}

// The receipts folder is gone and cannot be made again (its drive is not
// connected): the box names it and sends the user to the options before
// anything is asked.
TEST_F(FacturacionRemesaRoadTest, AReceiptsFolderThatCannotBeMadeIsNamedBeforeAnythingIsAsked)
{
    const QString gone = receipts.path() + QStringLiteral("/UNIDAD/RECIBOS");
    app::Globales::PATHRECIBOS = gone + u'/';
    prompts->expect(QStringLiteral("No se puede crear el fichero de remesa en la carpeta de recibos \"") + gone +
                        QStringLiteral("\": la carpeta no existe y no se puede crear (se ha borrado o movido la carpeta "
                                       "que la contiene, o su unidad no está conectada).\r\rElija otra carpeta de "
                                       "recibos en \"Configuración\" > \"Opciones...\" y genere la remesa de nuevo. No "
                                       "se ha generado ningún fichero ni se ha cambiado ningún recibo."),
                    mb::Critical, kTitle, mb::OK);

    remitThroughTheWindow();

    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
    EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1"}));
}

} // namespace
