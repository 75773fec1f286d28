// Remittances on a database whose disk is full: one plain box says so and
// what to do, no box after it gives a reason that is not true, no file is
// left and no receipt changes.

#include "tests/support/DiscoLleno.h"
#include "tests/support/GeneraRemesaPrueba.h"

#include "invoices/GeneraRecibos.h"

#include "app/DataEnv.h"

#include <utility>

using namespace generaremesa;

namespace {

const QString kDiscoLleno = QStringLiteral(
    "No queda espacio libre en el disco donde está la base de datos, y sin él no se puede trabajar con ella.\r\r"
    "Libere espacio en esa unidad (borre o lleve a otra unidad lo que no necesite) y repita la operación.\r\r"
    "No se ha cambiado nada.");

// The boxes of the remittance; `alAvisar` runs once, as the notice before
// the update comes up.
class PreguntasRemesa : public platform::ScriptedPromptService {
public:
    std::function<void()> alAvisar;

    int messageBox(const platform::MessageBoxRequest& request) override
    {
        if (request.text == kUpdateNotice && alAvisar)
            std::exchange(alAvisar, nullptr)();
        return ScriptedPromptService::messageBox(request);
    }
};

class RemesaDiscoLleno : public GeneraRemesaTest {
protected:
    void TearDown() override
    {
        disco.vacia();
        GeneraRemesaTest::TearDown();
    }

    testsupport::DiscoLleno disco;
};

// The program opens the database while its disk is full: nothing can be
// read. Before, the remittance of a run showed the engine's number and
// text, and the grouped one the count's and then «No existe ninguna
// factura que cumpla los requisitos…», false.
TEST_F(RemesaDiscoLleno, OnAFullDiskEitherRemittanceSaysSoOnceAndNothingElse)
{
    threeReceipts();
    for (const bool agrupada : {false, true}) {
        SCOPED_TRACE(agrupada ? "grouped" : "per run");
        // Opened on the full disk by the remittance itself.
        if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
            app::DataEnv::TARVO().Close();
        disco.llena();
        prompts->expect(kDiscoLleno, mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
        if (agrupada)
            EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(true, run(), services()), 0);
        else
            EXPECT_FALSE(invoices::GeneraRecibos(run(), services()));
        EXPECT_GT(disco.escriturasRechazadas(), 0);
        disco.vacia();
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(prompts->messageBoxes().size(), 1u);
        prompts->clear();
        EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
        EXPECT_TRUE(defaults.empty()) << "no charge date was asked";
        EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1"}));
    }
}

// The disk fills while the remittance waits at its notice: the receipts
// cannot be marked. One plain box, then the remittance's own word that no
// file was kept, and the receipts stand as they were.
TEST_F(RemesaDiscoLleno, ADiskThatFillsBeforeTheMarksIsSaidPlainlyAndNoFileIsKept)
{
    threeReceipts();
    const auto preguntas = std::make_shared<PreguntasRemesa>();
    preguntas->setUnexpectedHandler(
        [](const QString& description) { ADD_FAILURE() << "Unexpected prompt: " << description.toStdString(); });
    preguntas->alAvisar = [&] { disco.llena(); };
    preguntas->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    preguntas->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    preguntas->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    preguntas->expect(kDiscoLleno, mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
    preguntas->expect(noFileBox(kUpdateFailed), mb::Critical, kTitle, mb::OK);
    const std::shared_ptr<platform::PromptService> anterior = platform::setPrompts(preguntas);
    const std::uint8_t resultado = remit();
    platform::setPrompts(anterior);
    disco.vacia();

    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(preguntas->pendingAnswers(), 0u) << preguntas->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
    EXPECT_TRUE(summaries.empty());
    EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1"}));
}

} // namespace
