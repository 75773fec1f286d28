#pragma once
// The shape of the two general lists (payers, service users): one block
// per company and contract, its heading kept together with the title, the
// client, the contract and a grey band of column captions; one row per
// record; a footer with the block's count and a page break after it; the
// page footer with the page number, the date and the time.

#include "platform/report/Layout.h"

#include <QString>

#include <vector>

namespace invoices {

struct ColumnaListado {
    const char* etiqueta;  // caption's control name
    const char* titulo;
    int left;              // caption
    int width;
    platform::report::Alignment alineacion;
    const char* campo;     // its detail field
    int leftCampo;
    int widthCampo;
    QString formato;       // empty: plain text
    bool negrita;
    platform::report::Alignment alineacionCampo;
};

struct ListadoGeneral {
    QString nombre;
    QString nivelBloque;   // data member of the blocks
    QString nivelFila;     // data member of the rows
    QString titulo;        // heading
    int leftTitulo = 0;
    int ancho = 0;         // lines and band
    int anchoCliente = 0;  // NOMBRE_CLIENTE
    int leftObra = 0;      // "Nº Obra:"
    int topObra = 0;       // its row
    int leftCodigo = 0;    // COD_CTO
    int leftObjeto = 0;    // OBJ_CTO
    std::vector<ColumnaListado> columnas;
    QString textoCuenta;   // "Nº de …:"
    int anchoTextoCuenta = 0;
    platform::report::Alignment alineacionTextoCuenta = platform::report::Alignment::Left;
    QString campoCuenta;
};

// Sections of a general list: page header (empty), block header, detail,
// block footer, page footer.
std::vector<platform::report::Section> seccionesListadoGeneral(const ListadoGeneral& listado);

} // namespace invoices
