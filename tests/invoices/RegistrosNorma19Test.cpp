// The Norma 19 encoders and record layouts, without a database.

#include "invoices/FicheroRemesa.h"
#include "invoices/Recibos.h"
#include "invoices/RegistrosNorma19.h"

#include "platform/Clock.h"
#include "platform/StringFunctions.h"
#include "platform/VbError.h"

#include <QDate>
#include <gtest/gtest.h>

namespace I = invoices;
namespace R = invoices::Recibos;
using platform::Variant;

namespace {

// Characters `from` to `to` (1-based, inclusive) of a record.
QString at(const QString& record, int from, int to) { return record.mid(from - 1, to - from + 1); }
QString blanks(int n) { return QString(n, u' '); }

const I::EmpresaRemesa kEmpresa{QStringLiteral("20850103960300123456"), QStringLiteral("001"),
                                QStringLiteral("B50812346"), QStringLiteral("SERVICIOS DEL NORTE, S.L.")};

TEST(Norma19Encoders, AmountsDatesAndCounts)
{
    // Amounts are in euros and come out as ten digits of cents, zero-filled: 0.1 gives 10 and
    // 1234.50 gives 123450. A half cent rounds up even where the double sits just below it, so
    // 2.675 must give 268 and 7.125 gives 713.
    struct Case {
        double amount;
        const char* cents;
    } cases[] = {{0.1, "0000000010"},   {1234.50, "0000123450"},  {7.125, "0000000713"}, {2.675, "0000000268"},
                 {0, "0000000000"},     {99999999.99, "9999999999"}, {10, "0000001000"}};
    for (const Case& c : cases)
        EXPECT_EQ(I::Convierte_Importe(c.amount), QString::fromLatin1(c.cents)) << c.amount;

    // Beyond ten digits, or negative, is refused rather than written blank.
    for (const double amount : {100'000'000.00, 21'474'836.48 * 10, -0.01}) {
        // 100,000,000.00 needs eleven digits of cents and so does 214,748,364.8, while -0.01 has a
        // sign the field cannot hold; each must throw VbError number 6.
        try {
            I::Convierte_Importe(amount);
            ADD_FAILURE() << amount << " was encoded";
        } catch (const platform::VbError& error) {
            EXPECT_EQ(error.number(), 6);
        }
    }
    // A 32-bit cents value is no limit any more.
    EXPECT_EQ(I::Convierte_Importe(21'474'836.48), QStringLiteral("2147483648"));

    // The right-aligned form fills 40 characters with a comma and two decimals: 1234567.891
    // becomes "1234567,89", ten characters after 30 blanks, and a minus sign takes a place of its
    // own.
    EXPECT_EQ(I::Alinea_Importe_Dcha(12.5), blanks(35) + QStringLiteral("12,50"));
    EXPECT_EQ(I::Alinea_Importe_Dcha(-25), blanks(34) + QStringLiteral("-25,00"));
    EXPECT_EQ(I::Alinea_Importe_Dcha(1234567.891), blanks(30) + QStringLiteral("1234567,89"));

    // DDMMYY form: 5 April 2012 is "050412".
    EXPECT_EQ(I::FechaDDMMAA(platform::DateValue(QDate(2012, 4, 5))), QStringLiteral("050412"));
    EXPECT_EQ(I::FechaDDMMAA(platform::DateValue(QDate(2009, 12, 31))), QStringLiteral("311209"));
    EXPECT_EQ(I::cuentaDiezDigitos(33004), QStringLiteral("0000033004"));
}

TEST(Norma19Encoders, CompanyBlockSuffixAndTexts)
{
    // A null suffix falls back to "001"; a text or a number is zero-filled on the left to three
    // digits, so "7" and 7 both give "007".
    struct Case {
        Variant suffix;
        const char* expected;
    } cases[] = {{Variant::null(), "001"}, {Variant(QStringLiteral("7")), "007"}, {Variant(QStringLiteral("012")), "012"},
                 {Variant(7), "007"}};
    for (const Case& c : cases) {
        const I::EmpresaRemesa block = R::bloqueEmpresa(Variant(QStringLiteral("20850103960300123456")), c.suffix,
                                                        Variant(QStringLiteral("B50812346")), Variant(QStringLiteral("X")));
        EXPECT_EQ(block.Sufijo, QString::fromLatin1(c.expected));
    }
    // All-null inputs yield empty account, tax id and name, not the word "null" or any default.
    const I::EmpresaRemesa empty = R::bloqueEmpresa(Variant::null(), Variant::null(), Variant::null(), Variant::null());
    EXPECT_TRUE(empty.CCC.isEmpty() && empty.NIF.isEmpty() && empty.Nombre.isEmpty());
}

TEST(Norma19Records, HeadersFieldByField)
{
    // Every record is 162 characters, so a size check comes first and the slices below cannot run
    // short.
    const platform::DateValue today(QDate(2012, 4, 5));
    const QString presenter = I::registroPresentador(kEmpresa, today);
    ASSERT_EQ(presenter.size(), 162);
    // Characters 1 to 4 hold the record kind, then the tax id and suffix follow. Characters 89 to
    // 96 take only the first eight digits of the company account.
    EXPECT_EQ(at(presenter, 1, 16), QStringLiteral("5180B50812346001"));
    EXPECT_EQ(at(presenter, 17, 22), QStringLiteral("050412"));
    EXPECT_EQ(at(presenter, 23, 28), blanks(6));
    EXPECT_EQ(at(presenter, 29, 68), platform::padRight(kEmpresa.Nombre, 40));
    EXPECT_EQ(at(presenter, 69, 88), blanks(20));
    EXPECT_EQ(at(presenter, 89, 96), QStringLiteral("20850103"));
    EXPECT_EQ(at(presenter, 97, 162), blanks(66));

    // The third argument is the charge date, written at 23 to 28 right after the creation date;
    // this header carries the whole 20-digit account at 69 to 88 instead.
    const QString ordering = I::registroOrdenante(kEmpresa, today, QStringLiteral("100412"));
    ASSERT_EQ(ordering.size(), 162);
    EXPECT_EQ(at(ordering, 1, 28), QStringLiteral("5380B50812346001050412100412"));
    EXPECT_EQ(at(ordering, 69, 88), QStringLiteral("20850103960300123456"));
    EXPECT_EQ(at(ordering, 89, 96), blanks(8));
    EXPECT_EQ(at(ordering, 97, 98), QStringLiteral("01"));
    EXPECT_EQ(at(ordering, 99, 162), blanks(64));

    // Names are cut to 40 or filled to 40; an empty account gives blanks.
    struct Case {
        // A 45-character name keeps its first 40; a 10-character name is padded with 30 blanks.
        // The account is cleared in both cases to show that an empty account leaves 69 to 88
        // blank.
        QString name;
        QString field;
    } names[] = {{QStringLiteral("ABCDEFGHIJ").repeated(4) + QStringLiteral("KLMNO"), QStringLiteral("ABCDEFGHIJ").repeated(4)},
                 {QStringLiteral("ABCDEFGHIJ"), QStringLiteral("ABCDEFGHIJ") + blanks(30)}};
    for (const Case& c : names) {
        I::EmpresaRemesa company = kEmpresa;
        company.Nombre = c.name;
        company.CCC.clear();
        const QString header = I::registroOrdenante(company, today, QStringLiteral("100412"));
        ASSERT_EQ(header.size(), 162);
        EXPECT_EQ(at(header, 29, 68), c.field);
        EXPECT_EQ(at(header, 69, 88), blanks(20));
    }
}

TEST(Norma19Records, DebitAndConceptRecordsFieldByField)
{
    // Amounts reach the debit record already in cents: 7000 is written as "0000007000" right after
    // the debtor's account, and the reference is padded to twelve.
    I::DatosIndividual debit;
    debit.referencia = QStringLiteral("12345678Z");
    debit.titular = QStringLiteral("PÉREZ GIL, ANA");
    debit.ccc = QStringLiteral("21000418450200051332");
    debit.centimos = 7000;
    debit.primerConcepto = QStringLiteral("C0001 - COMEDOR ESCOLAR");
    const QString individual = I::registroIndividual(kEmpresa, debit);
    ASSERT_EQ(individual.size(), 162);
    EXPECT_EQ(at(individual, 1, 16), QStringLiteral("5680B50812346001"));
    EXPECT_EQ(at(individual, 17, 28), QStringLiteral("12345678Z   "));
    EXPECT_EQ(at(individual, 69, 98), QStringLiteral("21000418450200051332") + QStringLiteral("0000007000"));
    EXPECT_EQ(at(individual, 99, 114), blanks(16)); // return code and no accounting code
    EXPECT_EQ(at(individual, 115, 154), platform::padRight(debit.primerConcepto, 40));
    EXPECT_EQ(at(individual, 155, 162), blanks(8));

    // The optional record's kind "82" goes in characters 3 and 4; its texts fill 40-character
    // fields from 29 and 69, and the amount text arrives already aligned.
    const QString conceptRecord = I::registroOpcional(kEmpresa, QStringLiteral("82"), debit.referencia, QStringLiteral("A"),
                                                 I::Alinea_Importe_Dcha(-30), QString());
    ASSERT_EQ(conceptRecord.size(), 162);
    EXPECT_EQ(at(conceptRecord, 1, 4), QStringLiteral("5682"));
    EXPECT_EQ(at(conceptRecord, 29, 68), QStringLiteral("A") + blanks(39));
    EXPECT_EQ(at(conceptRecord, 69, 108), blanks(34) + QStringLiteral("-30,00"));
    EXPECT_EQ(at(conceptRecord, 109, 162), blanks(54));

    // An empty postcode is written as "00000", not blanks; the town field is 35 wide.
    const QString address = I::registroDomicilio(kEmpresa, {debit.referencia, debit.titular, QStringLiteral("CALLE MAYOR, 1"),
                                                            QStringLiteral("MADRID"), QString()});
    ASSERT_EQ(address.size(), 162);
    EXPECT_EQ(at(address, 1, 4), QStringLiteral("5686"));
    EXPECT_EQ(at(address, 69, 108), platform::padRight(QStringLiteral("CALLE MAYOR, 1"), 40));
    EXPECT_EQ(at(address, 109, 143), platform::padRight(QStringLiteral("MADRID"), 35));
    EXPECT_EQ(at(address, 144, 148), QStringLiteral("00000"));

    // Characters 41 to 80 of a 90-character description; the rest is dropped.
    const QString description = QString(40, u'A') + QString(40, u'B') + QString(10, u'C');
    // The second argument is the 1-based start of a 40-character slice; a description too short to
    // reach it gives 40 blanks.
    EXPECT_EQ(I::campoConcepto(description, 1), QString(40, u'A'));
    EXPECT_EQ(I::campoConcepto(description, 41), QString(40, u'B'));
    EXPECT_EQ(I::campoConcepto(QStringLiteral("CORTA"), 41), blanks(40));
}

TEST(Norma19Records, ControlCharactersInTheDataAreWrittenAsBlanks)
{
    // Texts as a paste or an import may have left them in the tables.
    const QString bad = QStringLiteral("A\nB\r\nC\tD") + QChar(0) + QStringLiteral("E") + QChar(0x7F) + QChar(0x85);
    // Each control character becomes exactly one blank, so "\r\n" turns into two blanks and NUL,
    // DEL and 0x85 into one each.
    const QString clean = QStringLiteral("A B  C D E  ");
    I::EmpresaRemesa empresa{kEmpresa.CCC, QStringLiteral("0\n1"), QStringLiteral("B5081\r346"), bad};
    const platform::DateValue today(QDate(2012, 4, 5));
    const I::DatosIndividual debit{bad, bad, QStringLiteral("21000418450200051332"), 7000, bad, bad};
    const I::DatosDomicilio address{bad, bad, bad, bad, QStringLiteral("28\n01")};

    struct Case {
        const char* record;
        QString text;
        int from; // where `clean` starts, or 0
    } cases[] = {
        {"51-80", I::registroPresentador(empresa, today), 29},
        {"53-80", I::registroOrdenante(empresa, today, QStringLiteral("100412")), 29},
        {"56-80", I::registroIndividual(empresa, debit), 29},
        {"56-81", I::registroOpcional(empresa, QStringLiteral("81"), bad, bad, bad, bad), 69},
        {"56-86", I::registroDomicilio(empresa, address), 109},
        {"58-80", I::registroTotalOrdenante(empresa, 7000, 1, 4), 0},
        {"59-80", I::registroTotalGeneral(empresa, 7000, 1, 4), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ASSERT_EQ(c.text.size(), 162);
        // The carriage return inside the tax id and the newline inside the suffix land as blanks
        // in 5 to 16 of every record kind, totals included.
        EXPECT_EQ(at(c.text, 5, 16), QStringLiteral("B5081 3460 1"));
        if (c.from > 0) {
            EXPECT_EQ(at(c.text, c.from, c.from + clean.size() - 1), clean);
        }
        // The encoded line is 164 bytes: the 162 characters plus CR LF. The only newline allowed
        // is the terminator, so a stray one could not split a record.
        const QByteArray bytes = I::FicheroRemesa::codifica(c.text);
        ASSERT_EQ(bytes.size(), 164);
        for (int i = 0; i < 162; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << i;
        }
        EXPECT_EQ(bytes.right(2), QByteArray("\r\n"));
        EXPECT_EQ(bytes.count('\n'), 1);
    }
    // Control characters in the postcode are blanked too, not zero-filled like an empty one.
    EXPECT_EQ(at(I::registroDomicilio(empresa, address), 144, 148), QStringLiteral("28 01"));
}

TEST(Norma19Records, TotalsCountTheRecords)
{
    // The total record writes the sum, then ten digits of receipts and ten of records, at 89 to
    // 124, with six blanks after the sum. The general total writes the count given plus two, so 2
    // becomes 4 and 9 becomes 11.
    struct Case {
        std::int64_t sum;
        std::int32_t receipts, records;
        const char* total58;   // positions 89-124
        const char* general59; // positions 89-124
    } cases[] = {
        // No receipt: both headers only.
        {0, 0, 2, "0000000000      00000000000000000002", "0000000000      00000000000000000004"},
        // Three receipts, one with a down payment: 7 records of 56.
        {3575, 3, 9, "0000003575      00000000030000000009", "0000003575      00000000030000000011"},
        // More records than a 16-bit counter holds.
        {1100000000, 11000, 33002, "1100000000      00000110000000033002", "1100000000      00000110000000033004"},
    };
    for (const Case& c : cases) {
        const QString total = I::registroTotalOrdenante(kEmpresa, c.sum, c.receipts, c.records);
        const QString general = I::registroTotalGeneral(kEmpresa, c.sum, c.receipts, c.records);
        ASSERT_EQ(total.size(), 162);
        ASSERT_EQ(general.size(), 162);
        EXPECT_EQ(at(total, 1, 88), QStringLiteral("5880B50812346001") + blanks(72));
        EXPECT_EQ(at(total, 89, 124), QString::fromLatin1(c.total58));
        // Only the general total carries "0001" at 69 to 72.
        EXPECT_EQ(at(general, 1, 88), QStringLiteral("5980B50812346001") + blanks(52) + QStringLiteral("0001") + blanks(16));
        EXPECT_EQ(at(general, 89, 124), QString::fromLatin1(c.general59));
        EXPECT_EQ(at(total, 125, 162), blanks(38));
        EXPECT_EQ(at(general, 125, 162), blanks(38));
    }
}

TEST(Norma19Records, RunningSumRefusesWhatTheFieldCannotHold)
{
    R::ContadoresRemesa counters;
    // The running sum is kept in cents. Adding 1000 to 9,999,999,000 would reach 10,000,000,000,
    // one cent past the ten-digit field, so it throws and leaves the sum unchanged.
    R::sumaRecibo(counters, 9'999'999'000);
    EXPECT_EQ(counters.sumaCentimos, 9'999'999'000);
    EXPECT_THROW(R::sumaRecibo(counters, 1000), R::ImporteNoAdmitido); // the sum would pass 99,999,999.99
    EXPECT_EQ(counters.sumaCentimos, 9'999'999'000);
    R::ContadoresRemesa fresh;
    // A single receipt too large for the field is refused before it is added, so a fresh counter
    // stays at zero.
    EXPECT_THROW(R::sumaRecibo(fresh, 10'000'000'000), R::ImporteNoAdmitido);
    EXPECT_EQ(fresh.sumaCentimos, 0);
}

TEST(Norma19Records, ClosingSummaryText)
{
    // The summary takes the receipt count and the sum in cents: 3575 shows as "35,75", and larger
    // sums group thousands with dots, so 123456789 reads "1.234.567,89".
    EXPECT_EQ(R::textoResumenRemesa(3, 3575),
              QStringLiteral("¡Fichero-remesa de recibos finalizado!\r\n\r\n     Nº de Domiciliaciones:    3\r\n\r\n"
                             "     Importe Total .......:    35,75 Euros"));
    EXPECT_TRUE(R::textoResumenRemesa(11000, 123456789).endsWith(QStringLiteral("1.234.567,89 Euros")));
}

} // namespace
