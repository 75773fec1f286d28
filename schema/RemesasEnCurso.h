#pragma once
// The program's own table REMESAS_EN_CURSO: one row per remittance whose
// receipts are marked sent while its bank file does not yet stand under its
// final name (invoices/RemesaEnCurso.h writes and reads it), and
// RECIBOS_EN_CURSO, what its marks wrote for each of its receipts. Files of earlier
// builds get it when a connection opens them writable.

namespace platform::db {
class SqliteDatabase;
}

namespace schema {

// Whether the file of db holds REMESAS_EN_CURSO.
bool hasRemittanceRecords(platform::db::SqliteDatabase& db);

// Whether its REMESAS_EN_CURSO says which desk made each record (the
// owner's columns, which files of earlier builds lack).
bool hasRemittanceOwners(platform::db::SqliteDatabase& db);

// Whether its REMESAS_EN_CURSO says when each record was made (a column
// the files of earlier builds lack, also some that have the owner's).
bool hasRemittanceDates(platform::db::SqliteDatabase& db);

// Whether its REMESAS_EN_CURSO keeps where the change log stood once each
// record's marks were written (CAMBIO_REMCUR, which files of earlier builds
// lack).
bool hasRemittanceChangePosition(platform::db::SqliteDatabase& db);

// Whether the file holds RECIBOS_EN_CURSO: per receipt, what a record's
// marks wrote (files of earlier builds lack it, and their records have no
// rows there).
bool hasRemittanceReceipts(platform::db::SqliteDatabase& db);

// Makes REMESAS_EN_CURSO and RECIBOS_EN_CURSO, or adds the owner's columns
// and CAMBIO_REMCUR to the table of an earlier build and makes
// RECIBOS_EN_CURSO beside it, when db can write and lacks them; nothing otherwise.
// Failures (another connection writing) are left unsaid: a remittance then
// fails to record its file and marks nothing.
void useRemittanceRecords(platform::db::SqliteDatabase& db);

} // namespace schema
