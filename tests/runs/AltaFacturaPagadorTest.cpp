// The statement of an invoice added by hand and the renumbering question:
// texts only, no database.

#include "runs/AltaFacturaPagador.h"
#include "runs/RenumeraFacturas.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Builds a fully filled invoice that the tests below alter field by field; the payment description
// holds an apostrophe so the expected statement shows it doubled, as 'PAGO D''ABRIL'.
runs::FacturaNueva factura()
{
    runs::FacturaNueva f;
    f.empresa = QStringLiteral("E01");
    f.contrato = QStringLiteral("C0001");
    f.tipoDocumento = QStringLiteral("FAC");
    f.anyo = QStringLiteral("12");
    // The three parts appear in this order in the insert, right after the year:
    // '00040','U','0003'.
    f.numero = {QStringLiteral("00040"), QStringLiteral("U"), QStringLiteral("0003")};
    f.numFacturacion = QStringLiteral("0001");
    f.codUsuario = 10007;
    f.usuario.nif = QStringLiteral("12345678Z");
    f.usuario.formaPago = QStringLiteral("AC");
    f.usuario.aCuentaImporte = 12.5;
    f.usuario.aCuentaDescripcion = QStringLiteral("PAGO D'ABRIL");
    f.usuario.aCuentaFormaPago = QStringLiteral("EF");
    // The emission date is written as #03/05/2012#, month before day.
    f.fechaEmision = platform::DateValue(QDate(2012, 3, 5));
    f.tipoIva = 7;
    return f;
}

TEST(AltaFacturaPagador, TheInsertHasTheTwentyFiveValuesInTheTablesOrder)
{
    // With no accounting code the NIF fills two columns. Payment form 'AC' gives 'PE' and -1 in
    // the columns after the VAT rate, where 'EF' gives 'NR' and 0 in the next test. VAT is written
    // with two decimals and the on-account amount with four.
    EXPECT_EQ(runs::sqlAltaFactura(factura()),
              "INSERT INTO FACTURAS_PAGADORES VALUES ('E01','C0001','FAC','12','00040','U','0003','0001','12345678Z',"
              "'12345678Z','EM',#03/05/2012#,NULL,NULL,NULL,'AC',7.00,'PE',-1,0,NULL,10007,12.5000,'PAGO D''ABRIL','EF')");
}

TEST(AltaFacturaPagador, FixedWidthsAndTheAccountingCode)
{
    runs::FacturaNueva f = factura();
    // The year "2012" is cut to its first two characters, '20', and the run number "01" is padded
    // with spaces to '01  '.
    f.anyo = QStringLiteral("2012");
    f.numFacturacion = QStringLiteral("01");
    f.usuario.nif = QStringLiteral("X123");
    f.usuario.formaPago = QStringLiteral("EF");
    // The accounting code takes the second NIF column, while "X123" is padded to nine characters
    // as 'X123     '.
    f.usuario.codigoContable = QStringLiteral("430000001");
    const QString sql = runs::sqlAltaFactura(f);
    EXPECT_TRUE(sql.contains("'FAC','20','00040','U','0003','01  ','X123     ','430000001','EM'")) << sql.toStdString();
    EXPECT_TRUE(sql.contains(",'EF',7.00,'NR',0,0,NULL,")) << sql.toStdString();
    // anchoFijo keeps the first characters up to the width and pads with spaces; a null text gives
    // only spaces.
    EXPECT_EQ(runs::anchoFijo(QStringLiteral("ABC"), 1), "A");
    EXPECT_EQ(runs::anchoFijo(QString(), 2), "  ");
}

TEST(RenumeraFacturas, TheQuestionNamesTheFieldWithoutItsColonAndTheKind)
{
    // The label loses its trailing colon, the kind goes in parentheses, and the lines are
    // separated with \r.
    EXPECT_EQ(runs::preguntaRenumerar(QStringLiteral("Tipo Num. Facts. Pag.:"), QStringLiteral("POR FACTURACIÓN")),
              "Este proceso renumera las Facturas de Pagador teniendo en cuenta el método de numeración\rdel campo "
              "\"Tipo Num. Facts. Pag.\" (POR FACTURACIÓN) de la Facturación y el orden actual de la rejilla de "
              "datos.\rUna vez terminado el proceso los cambios no podrán deshacerse.\r\r¿Desea continuar?");
}

} // namespace
