/*
 * Runs the customer-master query on the payer list's WHERE text and applies the list's Filter. It
 * then copies fields 23 to 47 of each remaining record into a new spreadsheet made by modExport
 * and saves it under a name from CreaNombreFicheroGeneralExcel. Headers, rows, styling and saving
 * happen in that order inside one try, and every failure path clears the wait cursor before its
 * message box. After the try, the workbook, the application and the recordset are each released in
 * their own guarded step. The event-loop routine is a process-wide value that
 * setAtiendeEventosClientes swaps.
 */
#include "payers/ExportaClientesAlta.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "payers/ConsultaPagadores.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/Spreadsheet.h"
#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/modExport.h"


#include <optional>

namespace payers {

namespace {

namespace db = platform::db;
namespace mb = platform::mb;
namespace xl = platform::spreadsheet;
using platform::MsgBox;
using platform::Variant;

// The sheet's columns are the query's 24th to 48th.
constexpr int kPrimeraColumna = 23;
// Sheet column c reads field kPrimeraColumna + c - 1, so c = 1 gives index 23 and c = 25 gives
// index 47.
constexpr int kColumnas = 25;
constexpr std::int32_t kAzul = 0xFF0000;

const QString kErrorFichero = QStringLiteral("Error al generar el fichero de exportarcion a excel.");

const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmPAGADORES_LISTADO")};

// Holds the installed routine for the whole process. It is a function-local static, so it exists
// from its first use by any caller.
AtiendeEventosClientes& atiendeEventos()
{
    static AtiendeEventosClientes rutina;
    return rutina;
}

void atiende(int registro)
{
    if (atiendeEventos())
        atiendeEventos()(registro);
    else
        platform::processEvents();
}

} // namespace

AtiendeEventosClientes setAtiendeEventosClientes(AtiendeEventosClientes rutina)
{
    // The previous routine is moved out and returned, so a caller can put it back when it is done.
    AtiendeEventosClientes anterior = std::move(atiendeEventos());
    atiendeEventos() = std::move(rutina);
    return anterior;
}

QString ExportaPagadoresAExcelDeVorne(const QString& empresa, const QString& contrato, const QString& where,
                                      const QString& filtro)
{
    QString resultado;
    std::shared_ptr<db::Recordset> rs;
    std::shared_ptr<xl::Application> xlApp;
    std::shared_ptr<xl::Workbook> xlBook;
    std::shared_ptr<xl::Worksheet> xlSheet;
    std::optional<platform::WaitCursor> relojArena;
    const auto quitaReloj = [&relojArena] { relojArena.reset(); };
    const QString titulo = app::appTitle();

    try {
        rs = app::DataEnv::TARVO().Execute(consultaClientesAlta(where));
        // The Filter is applied before RecordCount is read, so a filter that matches nothing
        // leaves no file and no message.
        if (!filtro.isEmpty())
            rs->setFilter(Variant(filtro));
        if (rs->RecordCount() > 0) {
            // The wait cursor starts only once there are rows to write.
            relojArena.emplace();
            QString extension;
            if (!shell::modExport::CreaDocumentoExcel(xlApp, xlBook, xlSheet, extension)) {
                MsgBox(QStringLiteral("Ha habido un error al intentar crear el documento de \"Excel\"."),
                       mb::Exclamation + mb::OKOnly, titulo);
            } else {
                for (int c = 1; c <= kColumnas; ++c)
                    xlSheet->setValue(1, c, Variant(rs->fieldName(kPrimeraColumna + c - 1)));
                int fila = 2;
                rs->MoveFirst();
                while (!rs->isEOF()) {
                    for (int c = 1; c <= kColumnas; ++c) {
                        const Variant valor = rs->value(kPrimeraColumna + c - 1);
                        // Null and empty values leave the cell blank; every other value goes in as
                        // text through CStr.
                        if (!valor.isNull() && !valor.isEmpty())
                            xlSheet->setValue(fila, c, Variant(platform::CStr(valor)));
                    }
                    ++fila;
                    rs->MoveNext();
                    // This is the AbsolutePosition of the record just reached, or -1 at EOF, so
                    // reaching the end never triggers a call. With 45 records the routine runs on
                    // reaching 20 and 40.
                    const int posicion = rs->isEOF() ? -1 : rs->AbsolutePosition();
                    if (posicion > 0 && posicion % 20 == 0)
                        atiende(posicion);
                }
                xlSheet->setRowBold(1, true);
                xlSheet->setRowColor(1, kAzul);
                // A:Z spans the 25 written columns, A to Y.
                xlSheet->autoFitColumns(QStringLiteral("A:Z"));

                const QString nombre = shell::modExport::CreaNombreFicheroGeneralExcel(
                    empresa, contrato, kPrefijoClientesAlta, extension);
                if (!nombre.isEmpty()) {
                    // guardado is set only after close(true, nombre) returns, so quitting and
                    // returning the name happen only for a saved file.
                    bool guardado = false;
                    try {
                        xlBook->close(true, nombre);
                        guardado = true;
                    } catch (const std::exception& error) {
                        // The writer leaves no file behind.
                        quitaReloj();
                        if (!shell::modExport::MsjFicheroNoGuardado(nombre, error))
                            MsgBox(kErrorFichero, mb::Exclamation + mb::OKOnly, titulo);
                    }
                    if (guardado) {
                        xlApp->quit();
                        resultado = nombre;
                    }
                } else {
                    quitaReloj();
                    MsgBox(kErrorFichero, mb::Exclamation + mb::OKOnly, titulo);
                }
            }
        }
    } catch (const platform::VbError& error) {
        quitaReloj();
        // The writer's failure leaves no file: it is said as a failed file.
        if (error.number() == xl::kAppError)
            MsgBox(kErrorFichero, mb::Exclamation + mb::OKOnly, titulo);
        else
            platform::showErrorReport(error, kErrorContext.closing("ExportaPagadoresAExcelDeVorne"), titulo);
    } catch (const std::exception& error) {
        // Any other exception is turned into a VbError for the standard report.
        quitaReloj();
        platform::showErrorReport(platform::asVbError(error), kErrorContext.closing("ExportaPagadoresAExcelDeVorne"),
                                  titulo);
    }

    // Reached on every path; this also clears the cursor after a successful save.
    quitaReloj();
    // Each cleanup step has its own try, so a failing close still lets the application quit and
    // the recordset close.
    try {
        if (xlBook && xlBook->isOpen())
            xlBook->close(false);
    } catch (const std::exception&) {
        // Cleaning up; the outcome was reported above.
    }
    try {
        if (xlApp && xlApp->running())
            xlApp->quit();
    } catch (const std::exception&) {
        // Cleaning up; the outcome was reported above.
    }
    try {
        if (rs && rs->State() == db::adStateOpen)
            rs->Close();
    } catch (const std::exception&) {
        // Cleaning up; the outcome was reported above.
    }
    return resultado;
}

} // namespace payers
