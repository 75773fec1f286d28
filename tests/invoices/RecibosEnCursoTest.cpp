// What the marks of a remittance note on a waiting record of an earlier
// build (which keeps no rows of its receipts, only their keys), and how
// that record's receipts are then read.

#include "invoices/RecibosEnCurso.h"

#include "schema/RemesasEnCurso.h"
#include "tests/support/DatabaseFixture.h"

#include "platform/Conversions.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

using namespace invoices::Recibos;
using platform::Variant;
using Estado = ReciboEnCurso::Estado;

namespace {

class RecibosEnCursoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* n : {"00001", "00002", "00003"})
            db.addInvoice({.number = QString::fromLatin1(n), .receiptState = QStringLiteral("EM"),
                           .nextRemittance = false});
        schema::useRemittanceRecords(db.connection().database());
    }

    // A record as an earlier build writes it, of the three invoices: no
    // rows, its file's digest `huella`, its id `id` (a new one when 0).
    std::int64_t registroAntiguo(const QString& huella, std::int64_t id = 0)
    {
        db.execute(QStringLiteral("INSERT INTO REMESAS_EN_CURSO (ID_REMCUR, FICHERO_REMCUR, TEMPORAL_REMCUR, "
                                  "BYTES_REMCUR, HUELLA_REMCUR, FACTURAS_REMCUR) SELECT ?1, '/r/a.PR1', '/r/a.tmp', 0, "
                                  "?2, ?3"),
                   {id ? Variant(static_cast<double>(id)) : Variant::null(), Variant(huella), Variant(kFacturas)});
        return static_cast<std::int64_t>(platform::CDbl(db.scalar(QStringLiteral("SELECT max(ID_REMCUR) FROM "
                                                                                  "REMESAS_EN_CURSO"))));
    }

    // The clerk frees the receipt of `numero` and a remittance of this
    // build marks it again: its record and rows; its id.
    std::int64_t remesaNueva(const QString& numero)
    {
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', PROXREM_FACTPAG = 0 WHERE "
                                  "NUMFACT_FACTPAG = ?1"),
                   {Variant(numero)});
        db.execute(QStringLiteral("INSERT INTO REMESAS_EN_CURSO (FICHERO_REMCUR, TEMPORAL_REMCUR, BYTES_REMCUR, "
                                  "HUELLA_REMCUR, FACTURAS_REMCUR) VALUES ('/r/b.PR1', '/r/b.tmp', 0, 'b', '[]')"));
        const auto id = static_cast<std::int64_t>(db.connection().database().lastInsertRowId());
        const ClaveFactura clave{QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("FACT"),
                                 QStringLiteral("12"), numero, QStringLiteral("U"), QStringLiteral("0000")};
        AnotaRecibos(db.connection(), id, {clave}, {CobroFactura{1000, QStringLiteral("11111111H"), QString()}}, false);
        return id;
    }

    std::vector<Estado> estados(std::int64_t id)
    {
        std::vector<Estado> e;
        for (const ReciboEnCurso& r : LeeRecibosEnCurso(db.connection(), id, kFacturas).recibos)
            e.push_back(r.estado);
        return e;
    }

    int notas() { return db.count(QStringLiteral("RECIBOS_EN_CURSO"), QStringLiteral("ANTES_RECCUR = ''")); }

    const QString kFacturas = QStringLiteral(
        "[[\"E01\",\"C0001\",\"FACT\",\"12\",\"00001\",\"U\",\"0000\"],[\"E01\",\"C0001\",\"FACT\",\"12\",\"00002\","
        "\"U\",\"0000\"],[\"E01\",\"C0001\",\"FACT\",\"12\",\"00003\",\"U\",\"0000\"]]");
    testsupport::DatabaseFixture db;
};

// A receipt of a waiting record of an earlier build, freed and marked
// again by a remittance of this build, is that remittance's from then on,
// also once it completed (its record and rows cleared); a record an
// earlier build clears and writes again under the same number is not
// taken for the first, and a record of this build given that number reads
// only its own rows.
TEST_F(RecibosEnCursoTest, AReceiptOfAnEarlierBuildsRecordMarkedAgainIsTheLaterRemittances)
{
    const std::int64_t antiguo = registroAntiguo(QStringLiteral("huella-a"));
    EXPECT_EQ(estados(antiguo), (std::vector<Estado>{Estado::Marcado, Estado::Marcado, Estado::Marcado}));

    const std::int64_t nueva = remesaNueva(QStringLiteral("00002"));
    EXPECT_EQ(notas(), 1);
    // Marked again by a third remittance: still one note.
    db.execute(QStringLiteral("DELETE FROM RECIBOS_EN_CURSO WHERE ID_REMCUR = ?1"), {Variant(static_cast<double>(nueva))});
    db.execute(QStringLiteral("DELETE FROM REMESAS_EN_CURSO WHERE ID_REMCUR = ?1"), {Variant(static_cast<double>(nueva))});
    remesaNueva(QStringLiteral("00002"));
    EXPECT_EQ(notas(), 1);
    const std::vector<Estado> conNota{Estado::Marcado, Estado::DeOtraRemesa, Estado::Marcado};
    EXPECT_EQ(estados(antiguo), conNota);
    db.execute(QStringLiteral("DELETE FROM RECIBOS_EN_CURSO WHERE ANTES_RECCUR <> ''"));
    db.execute(QStringLiteral("DELETE FROM REMESAS_EN_CURSO WHERE ID_REMCUR <> ?1"), {Variant(static_cast<double>(antiguo))});
    EXPECT_EQ(estados(antiguo), conNota) << "the later remittance completed";

    // An earlier build completes it (the record alone cleared) and writes
    // another of the same number over the same invoices.
    db.execute(QStringLiteral("DELETE FROM REMESAS_EN_CURSO"));
    EXPECT_EQ(registroAntiguo(QStringLiteral("huella-c"), antiguo), antiguo);
    EXPECT_EQ(estados(antiguo), (std::vector<Estado>{Estado::Marcado, Estado::Marcado, Estado::Marcado}));

    // A record of this build given the number of a record whose note
    // outlived it.
    db.execute(QStringLiteral("DELETE FROM REMESAS_EN_CURSO"));
    EXPECT_EQ(remesaNueva(QStringLiteral("00003")), antiguo);
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(LeeRecibosEnCurso(db.connection(), antiguo, QStringLiteral("[]")).recibos.size(), 1u);
}

// The common case: no record of an earlier build waits, and the marks
// write no note, whatever else waits.
TEST_F(RecibosEnCursoTest, WithNoRecordOfAnEarlierBuildWaitingTheMarksWriteNoNote)
{
    remesaNueva(QStringLiteral("00001"));
    remesaNueva(QStringLiteral("00002"));
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(db.count(QStringLiteral("RECIBOS_EN_CURSO")), 2);
}

} // namespace
