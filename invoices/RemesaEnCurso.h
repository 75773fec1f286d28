#pragma once
// The record of a remittance whose receipts are marked sent while its bank
// file (and archive) still have their temporary names: written in the same
// transaction as the marks (REMESAS_EN_CURSO, schema/RemesasEnCurso.h) and
// cleared once the files stand under their final names. A record left
// behind (the program killed, a power cut) is settled the next time the
// program opens the database: complete files get their final names, else
// the marks are taken back; either way one box says so.
//
// The record says which computer (known by its machine id) and which
// program made it, and when. That computer settles it once that program is
// no longer running (it may still be giving the files their names).
// Another computer's box names it and asks, No by default, whether to
// settle it here: for when that computer is closed or gone for good (a
// database moved to a new computer); the files are in its folder, which
// may not be this one's. Records of earlier builds, which do not say, are
// another computer's, but where this desk finds their file in a folder of
// this computer, there settled once their files' locks are free.
//
// A record is completed or undone only while the receipts it names stand
// as its marks left them (the record keeps where the change log stood
// once they were written); one whose receipts changed since is retired,
// and its files set aside, as nothing it would do could be right.

#include "invoices/Recibos.h"

#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace invoices {
class FicheroRemesa;
}

namespace invoices::Recibos {

// One file as recorded: its names, and its size and SHA-256 (hex) when
// complete.
struct FicheroAnotado {
    QString final;
    QString temporal;
    std::int64_t bytes = 0;
    QString huella;
};

struct RegistroRemesa {
    FicheroAnotado fichero;
    std::optional<FicheroAnotado> archivo;
    QString facturas; // the marked invoices' keys (ClavesJson)
};

// The record of `fichero`, complete under its temporary names, read back
// from the disk, and of the invoices its marks change. Errors reading it
// throw.
RegistroRemesa RegistroDe(const FicheroRemesa& fichero, const std::vector<ClaveFactura>& facturas);

// Writes the record on TARVO, inside the marks' transaction; its id.
std::int64_t AnotaRemesa(platform::db::Connection& tarvo, const RegistroRemesa& registro);

// What became of the record `registro` (id) of `anotado` as its
// remittance is about to give its files their names: still its own, and
// then claimed for that (ReclamaRemesa.h) in the same transaction, or
// settled meanwhile by another desk (one of an earlier build, or one that
// took this program for gone): its files then given their names, or its
// marks taken back. Desconocido when the database could not be read.
// Or set aside by it: its receipts had changed since its marks (below).
enum class EstadoRegistro { Propio, CompletadoPorOtro, DeshechoPorOtro, ApartadoPorOtro, Desconocido };
EstadoRegistro CompruebaRegistro(std::int64_t registro, const RegistroRemesa& anotado);

// Clears the record once the files have their final names; false when that
// failed (the next opening then finds the files in place and says so).
bool DaPorTerminadaRemesa(std::int64_t registro);

// Whether the receipts that the record `registro` names still stand as its
// marks left them, read in the transaction open on `tarvo`: every invoice
// there, its receipt sent ("EM", "R1"-"R3") and unmarked, and none of them,
// nor any billing run of theirs as a whole, written since the marks (the
// change log after the number the record keeps). A receipt freed by hand,
// marked again, sent by a later remittance (whose marks look the same) or
// whose invoice was deleted or made again is Cambiados. SinComprobar where
// the log no longer reaches the marks (a record of an earlier build, a log
// trimmed past it, made again or not whole), which is to be taken as
// changed. Only ComoLosDejo lets a record be completed or its marks be
// taken back; errors reach the caller.
enum class RecibosDeRemesa { ComoLosDejo, Cambiados, SinComprobar };
RecibosDeRemesa RecibosComoLosDejoSuRemesa(platform::db::Connection& tarvo, std::int64_t registro);

// What DeshazRemesa gives when the receipts had changed since the marks:
// the record is cleared and no mark is taken back.
inline constexpr std::int32_t kRecibosCambiados = -2;

// Takes back the marks of a remittance whose file could not take its name
// and clears its record, in one transaction; the receipts given back, -1
// when that failed and nothing changed, or kRecibosCambiados.
std::int32_t DeshazRemesa(std::int64_t registro, const QString& facturas);

// The invoices (their keys as ClaveDeFactura gives them) whose receipts a
// remittance left half done has marked, with its file's name; read on
// TARVO, nothing after an error.
struct RemesaSinTerminar {
    QString fichero;
    QSet<QString> facturas;
};
std::vector<RemesaSinTerminar> RemesasSinTerminar();
QString ClaveDeFactura(const QString& empresa, const QString& contrato, const QString& tipo, const QString& anyo,
                       const QString& numero, const QString& letra, const QString& numeroUsuario);

// Whether some remittance, on this desk or another, has marked its
// receipts and is giving `rutaFinal` to its file.
bool HayRemesaEnCursoDe(const QString& rutaFinal);

// Settles every record left behind (see above) by this computer whose
// program is gone (for a record of an earlier build: whose files no
// remittance holds), and those of another computer the clerk agrees to;
// one box for each, and one for each record of another computer, left as
// it is unless settled so. A record whose folder this desk cannot reach, or
// cannot change where settling needs it, stays, and its box says what waits
// there and what to do; so does one on a database that cannot be written
// (unless its files already stand under their final names). Then removes
// this database's and this computer's leftovers in the receipts folder
// (EtiquetaTemporales.h). Another computer's record that its remittance
// has claimed to name its files is that remittance's to finish: said, and
// left, also when found claimed once the clerk said Sí; one found settled
// by then is said to be so. A record whose receipts do not stand as its
// marks left them (RecibosComoLosDejoSuRemesa) is neither completed nor
// undone: what stands of its files is set aside under a name no bank
// upload takes ("<final name>.NO_ENVIAR"), the record is cleared, and its
// box says so. False, after its box, when the database failed
// (the record stays for the next opening); true otherwise, also when
// nothing was to be done.
bool TerminaRemesasEnCurso();

} // namespace invoices::Recibos
