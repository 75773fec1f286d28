#pragma once
// A remittance left half done (its record still open) over every invoice
// of the fixture, its file "C0001_REC20120405.PR1" not yet named.

#include "schema/RemesasEnCurso.h"
#include "tests/support/DatabaseFixture.h"

#include <QString>

namespace testsupport {

inline void anotaRemesaSinTerminar(DatabaseFixture& db)
{
    schema::useRemittanceRecords(db.connection().database());
    db.execute(QStringLiteral("INSERT INTO REMESAS_EN_CURSO (FICHERO_REMCUR, TEMPORAL_REMCUR, BYTES_REMCUR, "
                              "HUELLA_REMCUR, FACTURAS_REMCUR) SELECT '/recibos/C0001_REC20120405.PR1', "
                              "'/recibos/C0001_REC20120405.PR1.x.tmp', 0, '', json_group_array(json_array(COD_EMPRESA, "
                              "COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, "
                              "NUMFACTUSU_FACTPAG)) FROM FACTURAS_PAGADORES"));
}

} // namespace testsupport
