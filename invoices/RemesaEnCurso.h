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
// The record keeps, per receipt, what its marks wrote (RECIBOS_EN_CURSO):
// the settling judges each receipt on its own (DecisionRemesa.h). The file
// is completed only while every receipt it charges is still marked by it
// and owes what its line charges; otherwise no bank is to take it, the
// receipts still marked by it go back to their state before the marks and
// the others stay as they stand.

#include "invoices/Recibos.h"

#include <QHash>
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
    // What the file charges each of them (in their order), and whether it
    // charges the payers' accounts (grouped) or the service users'.
    std::vector<ClaveFactura> claves;
    std::vector<CobroFactura> cobros;
    bool agrupada = false;
};

// The record of `fichero`, complete under its temporary names, read back
// from the disk, and of the invoices its marks change with what it charges
// each one (`grabados`). Errors reading it throw.
RegistroRemesa RegistroDe(const FicheroRemesa& fichero, const RecibosGrabados& grabados, bool agrupada);

// Writes the record on TARVO, inside the marks' transaction, with a row
// for each receipt (its state before the marks, read after them, and what
// the file charges it); the rows of other records naming those receipts
// become that later remittance's. Its id.
std::int64_t AnotaRemesa(platform::db::Connection& tarvo, const RegistroRemesa& registro);

// What became of the record `registro` (id) of `anotado` as its
// remittance is about to give its files their names: still its own, and
// then claimed for that (ReclamaRemesa.h) in the same transaction, or
// settled meanwhile by another desk (one of an earlier build, or one that
// took this program for gone): its files then given their names, or its
// marks taken back. Desconocido when the database could not be read.
// Or its file set aside by it (its receipts had changed since its marks:
// those still marked by it given back, the others left as they stand).
enum class EstadoRegistro { Propio, CompletadoPorOtro, DeshechoPorOtro, ApartadoPorOtro, Desconocido };
EstadoRegistro CompruebaRegistro(std::int64_t registro, const RegistroRemesa& anotado);

// Clears the record once the files have their final names, leaving in the
// same transaction a Terminada notice (AvisosRemesa.h) until the
// remittance's last box is shown: the notice's id; 0 when the record was
// gone (another desk settled it meanwhile); -1 when that failed (the next
// opening then finds the files in place and says so).
std::int64_t DaPorTerminadaRemesa(std::int64_t registro);

// Removes the Terminada notice `aviso` once the remittance's last box was
// shown; a failure is left unsaid (the next start tells it again).
void DaPorAvisadaRemesa(std::int64_t aviso);

// A remittance whose record `anotado` another desk settled while it named
// its files, sending its receipts back (a Liquidada notice): what stands
// of its files under their final names is set aside (as settling sets a
// file aside; its archive removed) and the notice removed; the box that
// says so. Nothing when there is no such notice. When setting aside
// fails, the box says so and the notice stays for the next start.
std::optional<QString> ApartaSiLiquidada(const RegistroRemesa& anotado);

// What DeshazRemesa gives when none of its receipts could be given back:
// every one had changed since the marks (freed, deleted, or marked by
// another remittance); the record is cleared.
inline constexpr std::int32_t kRecibosCambiados = -2;

// Takes back the marks of a remittance whose file could not take its name
// and clears its record, in one transaction: those of its receipts still
// marked by it; the receipts given back, -1 when that failed and nothing
// changed, or kRecibosCambiados.
std::int32_t DeshazRemesa(std::int64_t registro, const QString& facturas);

// The invoices (their keys as ClaveDeFactura gives them) whose receipts a
// remittance left half done has marked, with its file's name; read on
// TARVO, nothing after an error. With `conMarcadas`, also those whose
// receipts still stand as its marks left them (they go back to pending
// when it is settled without its file), with what its file charges each
// in cents, and whether its record says those amounts (one of an earlier
// build does not: all 0).
struct RemesaSinTerminar {
    QString fichero;
    QSet<QString> facturas;
    QHash<QString, std::int64_t> marcadas;
    bool conImportes = true;
};
std::vector<RemesaSinTerminar> RemesasSinTerminar(bool conMarcadas = false);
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
// by then is said to be so. A claim held longer than it can be live
// (ReclamaRemesa.h) is named in the way-out question instead, and that
// computer told by a notice when Sí sends the receipts back; this
// computer's notices (AvisosRemesa.h) are told and acted on, one box
// each, after the records. A file not completed while whole, its receipts
// or what they owe changed, is kept for the office under a name no bank
// upload takes ("<final name>.NO_ENVIAR"), its records no longer Norma 19
// ones (each follows a "NO ENVIAR|"), its archive removed; its box says
// how many receipts (and how much) went back to pending and how many stay
// as they stand, and why. False, after its box, when the database failed
// (the record stays for the next opening); true otherwise, also when
// nothing was to be done.
bool TerminaRemesasEnCurso();

} // namespace invoices::Recibos
