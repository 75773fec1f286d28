#pragma once
// The settings the options window edits, as one value: read from the working
// state, checked and converted from what the window's controls hold, and
// copied back into the working state in one step, so that a refused save
// leaves the working state exactly as it was.

#include "platform/Variant.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace shell::opciones {

// Every working-state setting the window edits.
struct Opciones {
    QString EMPRESA;
    QString CLIENTE;
    QString CONTRATO;
    QString PATHEXPORT;
    bool MAY_NOM = false;
    bool MAY_APE = false;
    bool MAY_DOM = false;
    std::uint8_t PROVINCIA = 0;
    QString MUNICIPIO;
    QString PAGADORESFORMDEFECTO;
    QString USUARIOSFORMDEFECTO;
    QString USUARIOSFILTROESTADO;
    QString PATHRECIBOS;
    bool COMPRIMIR_REMESA = false;
    QString ARCHIVO_PREFIJO;
    QString ARCHIVO_SUFIJO;
    QString ARCHIVO_EXTENSION;
    std::int16_t PLAZO_FECHA_CARGO = 0;
    bool COMPROBAR_VERSION = false;
    QString PATHBACKUP;
    bool CSAUTOMATICA = false;
    std::int16_t CSMOMENTO = 0;
    std::int16_t CSNUMMAX = 0;

    bool operator==(const Opciones&) const = default;
};

// The values the working state holds now.
Opciones opcionesActuales();
// Copies every value into the working state (nothing else is touched).
void aplicaOpciones(const Opciones& opciones);

// --- Option groups: the setting's text and the option that stands for it ----
// Index of the option that is on: 0 "Listado", 1 "Edición".
int indiceFormularioPagadores(const QString& valor);
int indiceFormularioUsuarios(const QString& valor);
// 0 "Alta", 1 "Baja", 2 "Todos".
int indiceFiltroEstado(const QString& valor);
// 0 at start, 1 at exit, -1 neither.
int indiceMomentoCopia(std::int16_t valor);
// The setting for the option that is on; `actual` when none is.
QString formularioPagadores(int indice, const QString& actual);
QString formularioUsuarios(int indice, const QString& actual);
QString filtroEstado(int indice, const QString& actual);
std::int16_t momentoCopia(int indice);

// The charge-date delay typed in its combo: the leading number rounded to a
// whole number, 0 for an empty text.
std::int16_t plazoDeTexto(const QString& texto);
// The backup count typed in its combo; nullopt when the text is not a number.
std::optional<std::int16_t> numeroMaximoDeTexto(const QString& texto);

// What the window's controls hold when the user saves.
struct EntradaOpciones {
    // Working-context combos: the text shown and the cell read of the chosen
    // row (Null when the text chose none).
    QString empresaTexto;
    platform::Variant empresaCodigo = platform::Variant::null();
    QString clienteTexto;
    platform::Variant clienteNif = platform::Variant::null();
    QString contratoTexto;
    platform::Variant contratoCodigo = platform::Variant::null();
    // Whether the company list holds any row: with none there is nothing to
    // choose until a company is made.
    bool hayEmpresas = true;
    // Whether the client and contract lists hold any row: a company with no
    // client, or a client with no contract, is saved with that part empty.
    bool hayClientes = true;
    bool hayContratos = true;
    // The province data combo: its text, and its bound code ("" when the text
    // names no province).
    QString provinciaTexto;
    QString provinciaCodigo;
    QString municipioCodigo;

    QString pathExport;
    QString pathRecibos;
    QString pathBackup;
    bool mayNom = false;
    bool mayApe = false;
    bool mayDom = false;
    int pagadoresForm = -1;
    int usuariosForm = -1;
    int usuariosEstado = -1;
    bool comprimirRemesa = false;
    QString prefijo;
    QString sufijo;
    QString extension;
    QString plazoFechaCargo;
    bool comprobarVersion = false;
    bool csAutomatica = false;
    int csMomento = -1;
    QString numMaxCS;
};

// The control a refusal sends the user back to.
enum class CampoOpciones { Ninguno, Empresa, Cliente, Contrato, Provincia, Export, Recibos, Prefijo, Sufijo, Extension, NumMaxCS };

struct ResultadoOpciones {
    CampoOpciones rechazo = CampoOpciones::Ninguno;
    // The values to copy; set exactly when nothing was refused.
    std::optional<Opciones> opciones;
};

// Decides on a folder typed by the user, asking and telling what it needs
// to; false refuses the save.
using CompruebaCarpeta = std::function<bool(const QString& carpeta)>;

// The first of company, client, contract and province that still asks for
// a choice, as compruebaOpciones() checks them (Ninguno when none does).
CampoOpciones eleccionPendiente(const EntradaOpciones& entrada);

// Checks, in order: company, client, contract and province (an empty text,
// or one that chose no row: "Seleccione una Empresa Actual...", "… un
// Cliente …", "… un Contrato …", "… una Provincia …", system-modal
// warnings titled with the application title; an empty client or contract
// passes, left empty, while its list holds no row); the export folder, then the
// receipts folder, each when not empty (compruebaCarpeta); the prefix,
// suffix and extension of the remittance file, none of which may hold "/" or
// "\" (the file stays in the receipts folder); the backup count
// (a number, else "Escriba el dato "Nº máximo de Copias en carpeta"
// correctamente."). Then converts every value. `actuales` fills the option
// groups that have no option on. A value that does not convert raises
// VbError to the caller; nothing is ever written here.
ResultadoOpciones compruebaOpciones(const EntradaOpciones& entrada, const Opciones& actuales,
                                    const CompruebaCarpeta& compruebaCarpeta);

} // namespace shell::opciones
