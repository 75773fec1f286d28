// A power cut at any moment of a remittance, with the database in either
// journal: every file operation of one remittance is logged (the engine's
// through its file layer, the bank file's by the remittance's own file) and
// replayed as a power cut may leave it after each one: what was synced
// only, or everything, for the database and for the bank file apart. At
// every cut the database opens sound, the marks stand all or none, a whole
// bank file under its final name has its marks, and marks on the disk have
// their record or their file (so the next opening settles them).

#include "tests/support/GeneraRemesaPrueba.h"

#include "tests/support/CarpetaDeRed.h"
#include "tests/support/CorteDeLuz.h"
#include "tests/support/DiarioDeDisco.h"

#include "app/DataEnv.h"

#include "platform/db/Connection.h"
#include "platform/db/SqliteDatabase.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

using namespace generaremesa;
using testsupport::OperacionDisco;

namespace {

// The remittance's bank file, each of its operations logged as it makes it.
class FicheroAnotado : public invoices::FicheroRemesa {
public:
    FicheroAnotado(const QString& ruta, testsupport::DiarioDeDisco& diario) : FicheroRemesa(ruta), diario_(diario) {}

protected:
    bool escribeBytes(const QByteArray& bytes) override
    {
        if (escritos_ == 0)
            diario_.anota({OperacionDisco::Tipo::Crea, rutaTemporal(), {}, 0, {}});
        if (!FicheroRemesa::escribeBytes(bytes))
            return false;
        diario_.anota({OperacionDisco::Tipo::Escribe, rutaTemporal(), {}, escritos_, bytes});
        escritos_ += bytes.size();
        return true;
    }
    bool cierra() override
    {
        if (!FicheroRemesa::cierra())
            return false;
        diario_.anota({OperacionDisco::Tipo::Sincroniza, rutaTemporal(), {}, 0, {}});
        return true;
    }
    bool renombra(const QString& desde, const QString& hasta) override
    {
        if (!FicheroRemesa::renombra(desde, hasta))
            return false;
        diario_.anota({OperacionDisco::Tipo::Renombra, desde, hasta, 0, {}});
        return true;
    }
    void sincronizaNombres() override
    {
        FicheroRemesa::sincronizaNombres();
        diario_.anota({OperacionDisco::Tipo::SincronizaCarpeta, QFileInfo(rutaFinal()).absolutePath(), {}, 0, {}});
    }

private:
    testsupport::DiarioDeDisco& diario_;
    qint64 escritos_ = 0;
};

// What a database left by a cut holds.
struct Base {
    QString integridad;
    QString recibos; // "PE/1 D2/1 D3/1"
    int registros = 0;
};

const QString kSinMarcar = QStringLiteral("PE/1 D2/1 D3/1");
const QString kMarcadas = QStringLiteral("EM/0 R2/0 R3/0");

class RemesaCorteDeLuz : public GeneraRemesaTest {
protected:
    void SetUp() override
    {
        GeneraRemesaTest::SetUp();
        threeReceipts();
    }

    QString carpetaBase() const { return QFileInfo(db.path()).absolutePath(); }

    // The database's files of `estado` put in a folder of their own and
    // opened, as the next start after the cut opens them.
    Base abre(const std::map<QString, QByteArray>& estado)
    {
        QTemporaryDir copia;
        for (const auto& [ruta, bytes] : estado) {
            if (QFileInfo(ruta).absolutePath() != carpetaBase())
                continue;
            QFile f(copia.filePath(QFileInfo(ruta).fileName()));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        platform::db::SqliteDatabase base;
        base.open(copia.filePath(QFileInfo(db.path()).fileName()));
        Base leida;
        leida.integridad = platform::CStr(base.query(QStringLiteral("PRAGMA integrity_check")).value(0, 0));
        leida.recibos = platform::CStr(
            base.query(QStringLiteral("SELECT group_concat(E, ' ') FROM (SELECT ESTRECIBO_FACTPAG || '/' || "
                                      "(PROXREM_FACTPAG <> 0) AS E FROM FACTURAS_PAGADORES ORDER BY NUMFACT_FACTPAG)"))
                .value(0, 0));
        leida.registros =
            platform::CLng(base.query(QStringLiteral("SELECT COUNT(*) FROM REMESAS_EN_CURSO")).value(0, 0));
        base.close();
        return leida;
    }

    // One remittance, logged; then every cut replayed. `diario` set up
    // before the program's connection opens.
    void remesaCortadaEnCadaPaso(const QString& diarioEsperado)
    {
        testsupport::DiarioDeDisco diario;
        app::DataEnv::openTARVO();
        EXPECT_EQ(platform::CStr(app::DataEnv::TARVO().database().query(QStringLiteral("PRAGMA journal_mode")).value(0, 0)),
                  diarioEsperado);
        diario.vigila(carpetaBase());
        diario.vigila(receipts.path());
        makeFile = [&diario](const QString& ruta) { return std::make_unique<FicheroAnotado>(ruta, diario); };

        expectNamedAndMarked(finalPath(), 3);
        ASSERT_EQ(remit(), 2);
        const std::vector<OperacionDisco> operaciones = diario.operaciones();
        const QByteArray entero = bytesOf(finalPath());
        ASSERT_EQ(entero.size(), 10 * 164);
        EXPECT_EQ(receiptStates().join(u' '), kMarcadas);

        // The log holds the bank file's name given, after the marks' commit.
        const auto renombrado = std::find_if(operaciones.begin(), operaciones.end(), [](const OperacionDisco& op) {
            return op.tipo == OperacionDisco::Tipo::Renombra;
        });
        ASSERT_NE(renombrado, operaciones.end());

        testsupport::CorteDeLuz corte(diario.inicial());
        std::optional<Base> firme, completo;
        int cortesConMarcas = 0;
        for (std::size_t n = 0; n <= operaciones.size(); ++n) {
            if (n > 0)
                corte.aplica(operaciones[n - 1]);
            const QString paso = n == 0 ? QStringLiteral("antes de nada") : describe(operaciones[n - 1]);
            SCOPED_TRACE("cut after operation " + std::to_string(n) + ": " + paso.toStdString());
            // The database's files change only with its own operations.
            if (!firme || QFileInfo(operaciones[n - 1].ruta).absolutePath() == carpetaBase() ||
                operaciones[n - 1].ruta == carpetaBase()) {
                firme = abre(corte.firme());
                completo = abre(corte.completo());
            }
            const auto ficheroEntero = [&](const std::map<QString, QByteArray>& estado) {
                const auto f = estado.find(finalPath());
                return f != estado.end() && f->second == entero;
            };
            const bool enteroFirme = ficheroEntero(corte.firme());
            const bool enteroCompleto = ficheroEntero(corte.completo());
            for (const Base* base : {&*firme, &*completo}) {
                for (const bool fichero : {enteroFirme, enteroCompleto}) {
                    ASSERT_EQ(base->integridad, QStringLiteral("ok"));
                    ASSERT_TRUE(base->recibos == kSinMarcar || base->recibos == kMarcadas) << base->recibos.toStdString();
                    const bool marcadas = base->recibos == kMarcadas;
                    // Never a whole file under its name with its receipts pending.
                    ASSERT_TRUE(!fichero || marcadas) << "the bank file stands whole while the marks are rolled back";
                    // Marks with neither record nor file could never be settled.
                    ASSERT_TRUE(!marcadas || base->registros == 1 || fichero)
                        << "the marks stand with no record and no file";
                    ASSERT_TRUE(marcadas || base->registros == 0);
                }
            }
            cortesConMarcas += firme->recibos == kMarcadas ? 1 : 0;
        }
        // And the cuts did reach the marks on the disk.
        EXPECT_GT(cortesConMarcas, 0);
        makeFile = nullptr;
    }

    // The database keeps the rollback journal or WAL from here on.
    void diarioDeLaBase(const char* modo)
    {
        if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
            app::DataEnv::TARVO().Close();
        db.connection().Close();
        platform::db::SqliteDatabase base;
        base.open(db.path());
        base.executeScript(QStringLiteral("PRAGMA journal_mode=") + QString::fromLatin1(modo));
        base.close();
        db.connection().Open();
    }
};

// On a share the file keeps its rollback journal: the marks' commit is the
// journal's deletion, which must be on the disk before the file's name is.
TEST_F(RemesaCorteDeLuz, WithTheRollbackJournalTheFileNeverStandsWholeWhileItsMarksCanBeLost)
{
    const testsupport::CarpetaDeRed red;
    diarioDeLaBase("DELETE");
    remesaCortadaEnCadaPaso(QStringLiteral("delete"));
}

TEST_F(RemesaCorteDeLuz, WithWalTheFileNeverStandsWholeWhileItsMarksCanBeLost)
{
    diarioDeLaBase("WAL");
    remesaCortadaEnCadaPaso(QStringLiteral("wal"));
}

} // namespace
