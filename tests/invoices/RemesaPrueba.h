#pragma once
// A remittance on a fixture database: company "E01" named with Ñ and
// accents, run 12/0001 of contract C0001 (March 2012, prices with VAT
// included, so an invoice's lines add up to its receipt), payers and
// invoices added one line each, and the whole file written as the driver
// writes it (headers, the writer, commit) with the clock at 5 April 2012.

#include "invoices/FicheroRemesa.h"
#include "invoices/GrabaRecibosAgrupados.h"
#include "invoices/GrabaRecibosFacturacion.h"
#include "invoices/Recibos.h"

#include "platform/Clock.h"
#include "platform/StringFunctions.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace remesaprueba {

using platform::Variant;
using testsupport::kCompany;
using testsupport::kContract;

inline const QString kTitle = QStringLiteral("Gestión de Facturación");
inline const QString kCompanyName = QStringLiteral("COCINAS PEÑA Y ÁLVAREZ, S.L.");

// Characters `from` to `to` (1-based, inclusive) of a record read back.
inline QString at(const QString& record, int from, int to) { return record.mid(from - 1, to - from + 1); }
inline QString blanks(int n) { return QString(n, u' '); }

struct Payer {
    QString nif;
    QString surname1;
    QString name;
    int user;
    QString account = QStringLiteral("21000418450200051332"); // of the user; Null when empty
    QString accountingCode{}; // CODCONT_PAG; Null when empty
};

struct Invoice {
    QString number;
    double amount;
    QString payer = testsupport::kPayer;
    int user = 10001;
    double downPayment = 0;
    QString downText{};
    QString run = QStringLiteral("0001");
};

class RemesaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::connectProgram(db);
        db.addCompany(kCompany, kCompanyName);
        db.addRun({.month = 3, .pricesIncludeVat = true});
        db.execute(QStringLiteral("UPDATE FACTURACION SET DESCRIPCION_FACT = 'COMEDOR ESCOLAR MARZO 2012'"));
    }
    void TearDown() override { testsupport::disconnectProgram(); }

    void addPayer(const Payer& p)
    {
        db.addPayer({.nif = p.nif, .surname1 = p.surname1, .surname2 = QString(), .name = p.name});
        if (!p.accountingCode.isEmpty())
            db.execute(QStringLiteral("UPDATE PAGADORES SET CODCONT_PAG = ?1 WHERE NIF_PAG = ?2"),
                       {Variant(p.accountingCode), Variant(p.nif)});
        db.addUser({.code = p.user, .payer = p.nif, .account = p.account});
    }

    void addInvoice(const Invoice& f)
    {
        db.addInvoice({.number = f.number, .run = f.run, .payer = f.payer, .user = f.user});
        db.addInvoiceLine({.number = f.number, .user = f.user, .unitPrice = f.amount, .units = 1});
        if (f.downPayment != 0)
            db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ACUENTAIMP_FACTPAG = ?1, ACUENTADESC_FACTPAG = ?2 "
                                      "WHERE NUMFACT_FACTPAG = ?3"),
                       {Variant(f.downPayment), Variant(f.downText), Variant(f.number)});
    }

    QString finalPath() const { return dir.filePath(QStringLiteral("C0001_REC20120405_MAR2012.PR1")); }

    // Writes the file as the driver does; the bytes under the final name
    // (empty when the writer gave 0 and the file was discarded).
    QByteArray write(bool grouped = false, bool withAddress = false)
    {
        invoices::FicheroRemesa file(finalPath());
        return write(file, grouped, withAddress);
    }
    QByteArray write(invoices::FicheroRemesa& file, bool grouped = false, bool withAddress = false)
    {
        file.abre();
        EXPECT_TRUE(invoices::Recibos::CargaDatosEmpresaRemesa(kCompany));
        EXPECT_TRUE(invoices::Recibos::CargaCabeceraPresentador());
        file.escribe(invoices::Recibos::RegistroPresentador());
        EXPECT_TRUE(invoices::Recibos::CargaCabeceraOrdenante(QStringLiteral("100412")));
        file.escribe(invoices::Recibos::RegistroOrdenante());
        result = grouped ? invoices::Recibos::GrabaRecibosAgrupados(kCompany, kContract, QStringLiteral("12"),
                                                                    QStringLiteral("0001"), file, withAddress)
                         : invoices::Recibos::GrabaRecibosFacturacion(kCompany, kContract, QStringLiteral("12"),
                                                                      QStringLiteral("0001"), file, withAddress);
        written = file.registrosEscritos();
        if (result.recibos == 0) {
            file.discard();
            return {};
        }
        EXPECT_TRUE(file.commit());
        QFile back(finalPath());
        EXPECT_TRUE(back.open(QIODevice::ReadOnly));
        return back.readAll();
    }

    // The records of a file, each checked to be 162 bytes and CR LF.
    static QStringList records(const QByteArray& bytes)
    {
        QStringList list;
        EXPECT_EQ(bytes.size() % 164, 0);
        for (qsizetype i = 0; i + 164 <= bytes.size(); i += 164) {
            EXPECT_EQ(bytes.mid(i + 162, 2), QByteArray("\r\n")) << "record " << i / 164;
            list << QString::fromLatin1(bytes.mid(i, 162));
        }
        return list;
    }
    static QStringList ofType(const QStringList& all, const QString& codes)
    {
        QStringList list;
        for (const QString& r : all)
            if (r.startsWith(codes))
                list << r;
        return list;
    }

    // Compares with tests/invoices/golden/<name>; TARVO_UPDATE_GOLDEN=1
    // rewrites the golden file instead.
    static void expectGolden(const QByteArray& bytes, const QString& name)
    {
        const QString path = QStringLiteral(TARVO_SOURCE_DIR "/tests/invoices/golden/") + name;
        QFile file(path);
        if (qEnvironmentVariableIntValue("TARVO_UPDATE_GOLDEN") == 1) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            return;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray golden = file.readAll();
        EXPECT_EQ(bytes.size(), golden.size()) << name.toStdString();
        if (bytes != golden) {
            const auto mismatch = std::mismatch(bytes.begin(), bytes.end(), golden.begin(), golden.end());
            ADD_FAILURE() << name.toStdString() << " differs at byte " << (mismatch.first - bytes.begin());
        }
    }

    testsupport::DatabaseFixture db;
    platform::ScopedClock clock{platform::DateValue(QDate(2012, 4, 5), QTime(9, 0))};
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    invoices::Recibos::RecibosGrabados result;
    std::int64_t written = 0;
};

} // namespace remesaprueba
