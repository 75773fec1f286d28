#pragma once
// General helpers: Null handling, rounding, Spanish tax identifiers and bank
// accounts, amounts in words. Creatable any number of times.
//
// Each instance owns a clsMensajes (the public, replaceable Mensajes
// property), made with it and given its (still empty) AppOrigen; writing
// AppOrigen also writes it into Mensajes.
//
// Interface order:
//   Mensajes (get, set), AppOrigen (get, let), BarraProgresoInicia,
//   BarraProgresoFinaliza, BarraProgresoActualiza, BarraProgreso, Nz,
//   CBolNum, Espera, redondeoa2, redondeoa4, ValidateComboALista,
//   ValidateDataComboALista, Requerido, LongitudExacta, FechaCorrecta,
//   FechaMayorQue, FechaMayorIgualQue, FechaMenorQue, FechaMenorIgualQue,
//   ProvinciaDeCP, Solo_Numero, Solo_Fecha, Convierte_May, Verifica_NIF,
//   LetraNIF, Verifica_CC, DC, Banco_CC, Sucursal_CC, DC_CC, Cuenta_CC,
//   cargaComboMSFormsDeRecordset, CargaComboDeRecordset,
//   QuitaCaracteresyEspacios, LanzaVerificadorNIFyCCC, ConvNumeroALetra,
//   ConvEurosALetra, DescripNIFCIF.
//
// Members catch their own errors: a critical box titled "tarvolib" with the
// member's closing text, after which the member returns what its result
// held.
//
// The field validators take the input control itself and return true when
// the check FAILS, after their message (through Mensajes, titled AppOrigen)
// and after moving the focus to the control; false when the value passes or
// the check does not apply. What they read of a control: Value() (a masked
// box's characters without literals, a date picker's date or Empty), and
// for the date checks the text a masked box shows ("25/12/2012",
// "__/__/____" when empty); Tag() names the field in the messages.

#include "tarvolib/clsMensajes.h"

#include "platform/Variant.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QListWidget;

namespace platform::controls {
class InputControl;
class FormsComboBox;
class PictureBox;
} // namespace platform::controls

namespace platform::db {
class Recordset;
} // namespace platform::db

namespace tarvolib {

class frmBarraProgreso;

class clsFGen {
public:
    clsFGen();
    ~clsFGen();
    clsFGen(const clsFGen&) = delete;
    clsFGen& operator=(const clsFGen&) = delete;

    // The message object this instance shows its standard boxes through. A
    // caller may replace it; a later AppOrigen write titles the new one.
    std::shared_ptr<clsMensajes> Mensajes() const { return mensajes_; }
    void setMensajes(std::shared_ptr<clsMensajes> mensajes) { mensajes_ = std::move(mensajes); }

    // Title of the validation messages and questions; empty until written.
    // The write also retitles Mensajes. Neither accessor catches errors.
    QString AppOrigen() const { return appOrigen_; }
    void setAppOrigen(const QString& strAppNombre);

    // --- Progress window -------------------------------------------------------
    // Opens a new progress window (modeless, no owner) with the caption and
    // message given (empty ones keep the design texts), the Cancel button
    // strip when boBotones, the message strip's height and the window's
    // width when above 0, the top and left when not -1 (twips), and the
    // bar's colour (an RGB colour number) when not -1. A window this object
    // opened before and that is still open is closed first.
    void BarraProgresoInicia(const QString& strCaption, const QString& strMensaje, bool boBotones = false,
                             std::int32_t lgAltoMensaje = -1, std::int32_t lgAnchoFrm = -1,
                             std::int32_t lgTopFrm = -1, std::int32_t lgLeftFrm = -1,
                             std::int32_t lgForeColor = -1);
    // Closes the window this object opened; nothing when there is none.
    void BarraProgresoFinaliza();
    // Activates the window, sets its message (an omitted one empties it),
    // draws the bar at Porcentaje and repaints. Nothing once the window has
    // been closed (by Cancel, say).
    void BarraProgresoActualiza(std::int32_t Porcentaje, const QString& strMensaje = QString());
    // Paints a percentage bar into a picture box: "45%" centred, and a box
    // from the left edge to Porcentaje (of 100 units across) in the
    // picture's fore colour drawn with the not-xor-pen mode, so that the
    // covered part of the label turns white. Above 100 fills the whole
    // width; 0 and below fill nothing ("%" alone for 0).
    void BarraProgreso(platform::controls::PictureBox& Picture, std::int32_t Porcentaje) const;
    // The progress window this object opened, while it is open.
    frmBarraProgreso* progressWindow() const;

    // ValueNull when Value is Null, Empty or an error value; else Value
    // itself, type and content unchanged.
    platform::Variant Nz(const platform::Variant& Value,
                         const platform::Variant& ValueNull = platform::Variant(std::int16_t(0))) const;

    // 1 for true, 0 for false: numeric values (Booleans and Empty included)
    // by their 32-bit integer conversion; the texts "Verdadero"/"True" and
    // "Falso"/"False" (exact case); anything else stays 1.
    std::int16_t CBolNum(const platform::Variant& Value) const;

    // Lets Segundos seconds pass (by the installed clock, also across
    // midnight) while the user interface keeps handling events, with the
    // hourglass pointer meanwhile; the pointer is back as it was afterwards.
    void Espera(float Segundos) const;

    // The value as text with two (four) decimals, halves away from zero,
    // decimal comma ("2,68", "-0,13"); "0,00" for Empty. Non-numeric values
    // (Null included) give "" after "Error en la función de redondeo: el dato
    // no es numérico".
    QString redondeoa2(const platform::Variant& Cantidad) const;
    QString redondeoa4(const platform::Variant& Cantidad) const;

    // --- Field validators (true = the check failed) -------------------------
    // A multi-column combo whose text matches no row (its value Null or
    // empty): with list entries "¡Seleccione un elemento de la lista!"
    // (information), the focus to the combo and its list dropped down;
    // without entries "¡Valor no válido para este campo!" (exclamation).
    // With BoRequerido, an empty text fails as Requerido does; an empty
    // combo that is not required passes.
    bool ValidateComboALista(platform::controls::InputControl& Cmb, bool BoRequerido = false) const;
    // A data combo whose text matches no row of its list: MsjElegirElementoDe-
    // Lista, the focus to the combo and its list dropped down (by an F4 key
    // to the focused widget when the combo cannot). BoRequerido as above.
    bool ValidateDataComboALista(platform::controls::InputControl& DtCmb, bool BoRequerido = false) const;
    // The value trimmed of blanks is empty: MsjDatoNoVacio with the Tag. A
    // Null value passes; an empty date picker (Empty) fails.
    bool Requerido(platform::controls::InputControl& Obj) const;
    // An empty value passes when PermitirLenCero, else MsjDatoNoVacio. A
    // value whose length plus IntSumaLen differs from MaxLength fails with
    // MsjEscribaElDatoCorrectamente (on a masked box IntSumaLen is the mask's
    // literal count). Both with the Tag; a failing focus move is ignored.
    bool LongitudExacta(platform::controls::InputControl& Obj, bool PermitirLenCero = true,
                        std::int16_t IntSumaLen = 0) const;
    // Empty ("" or the empty date mask "__/__/____"): passes when
    // PermitirLenCero, else MsjDatoNoVacio with the Tag. Not a date:
    // MsjFechaIncorrecta.
    bool FechaCorrecta(platform::controls::InputControl& Obj, bool PermitirLenCero = true) const;
    // Only when both controls hold dates: Obj's date must be after (on or
    // after, before, on or before) the other's, else MsjFechaMayorQue (and
    // so on) with both Tags, Obj's first, and the focus to Obj.
    bool FechaMayorQue(platform::controls::InputControl& Obj, platform::controls::InputControl& ObjFechaMenor) const;
    bool FechaMayorIgualQue(platform::controls::InputControl& Obj,
                            platform::controls::InputControl& ObjFechaMenor) const;
    bool FechaMenorQue(platform::controls::InputControl& Obj, platform::controls::InputControl& ObjFechaMayor) const;
    bool FechaMenorIgualQue(platform::controls::InputControl& Obj,
                            platform::controls::InputControl& ObjFechaMayor) const;

    // The province number of a postal code: its first two digits once
    // padded to five ("8001" gives 8). Longer than five: "Error en el Código
    // Postal" (critical, titled "tarvolib") and 0; no number: error report
    // and 0.
    std::uint8_t ProvinciaDeCP(const QString& CP) const;

    // --- Key filters ---------------------------------------------------------
    // Each takes the character code a KeyPress event gives, writes the code
    // to use back into it (0 drops the key) and returns it too.
    // Numbers: backspace, tab, escape, the comma, the point and the minus
    // sign pass (minus dropped when SoloPositivos; the point becomes a comma
    // when boPuntoAComa); digits pass; anything else is dropped.
    int Solo_Numero(int& pulsa, bool SoloPositivos = false, bool boPuntoAComa = false) const;
    // Dates: backspace, "/", "-" and digits pass; anything else is dropped.
    int Solo_Fecha(int& pulsa) const;
    // The character in upper case ("ñ" gives "Ñ", "á" gives "Á").
    int Convierte_May(int& pulsa) const;

    // A NIF, NIE or CIF checked and, for a NIF or NIE, its control letter
    // corrected (with a notice when Mensajes is true). A NIE's number is
    // read from its last eight characters, whatever its length. "" when a
    // CIF is rejected, or a NIF or CIF is longer than nine characters.
    QString Verifica_NIF(const QString& Nif, bool Mensajes = true) const;
    // The DNI control letter of a number (negative numbers too).
    QString LetraNIF(std::int32_t DNI) const;
    // True when the 20-digit account code is ACCEPTED (the opposite sense
    // of the field validators). An empty code is accepted unless required.
    bool Verifica_CC(const QString& CCC, bool BoRequerido = false, bool BoMsj = false) const;
    // True, without a box, when the code is 20 digits whose two check digits
    // are right; an empty code is not.
    bool CC_Correcto(const QString& CCC) const;
    // The two check digits of bank + branch and of the account number.
    QString DC(const QString& banco, const QString& sucursal, const QString& cuenta) const;
    // Characters 1-4, 5-8, 9-10 and 11-20 of an account code.
    QString Banco_CC(const QString& CCC) const;
    QString Sucursal_CC(const QString& CCC) const;
    QString DC_CC(const QString& CCC) const;
    QString Cuenta_CC(const QString& CCC) const;

    // --- Combo loaders ---------------------------------------------------------
    // Clears the multi-column combo and, when the recordset has rows, lists
    // them all with their first intNumCampos fields (all of them for 0 or a
    // number not smaller than the field count), setting the combo's column
    // count to match. True also for no rows; false after an error. The
    // recordset is put back where it was.
    bool cargaComboMSFormsDeRecordset(platform::controls::FormsComboBox& cmbCombo,
                                      platform::db::Recordset& rsRecordset, std::int16_t intNumCampos = 0) const;
    // With rows: clears the combo (or list) and adds the first field of
    // every row in recordset order, puts the recordset back where it was and
    // returns true. Without rows: false, the combo untouched. A Null value
    // ends the loading with an error report and false.
    bool CargaComboDeRecordset(QComboBox& cmbCombo, platform::db::Recordset& rsRecordset) const;
    bool CargaComboDeRecordset(QListWidget& cmbCombo, platform::db::Recordset& rsRecordset) const;
    // Any other list with Clear() and AddItem(text), such as FormsComboBox.
    template <class List>
        requires requires(List& list) {
            list.Clear();
            list.AddItem(QString());
        }
    bool CargaComboDeRecordset(List& cmbCombo, platform::db::Recordset& rsRecordset) const
    {
        return loadFirstFields(
            rsRecordset, [&] { cmbCombo.Clear(); }, [&](const QString& item) { cmbCombo.AddItem(item); });
    }

    // Removes every "-", "/", " " and "." from the text, in place.
    void QuitaCaracteresyEspacios(QString& strCifNif) const;

    // Shows the NIF/NIE and bank-account checker window modally, titled
    // with AppOrigen; returns Empty when it closes.
    platform::Variant LanzaVerificadorNIFyCCC() const;

    // Every number of the text in Spanish words, with optional currency
    // words for the whole part and for the decimals ("1234,5", "Euro",
    // "Euros", "Céntimo", "Céntimos" -> "mil doscientos treinta y cuatro
    // Euros con cinco Céntimos"). xInternal is for the function's own use:
    // 1 gives the words of one number, 2 those of a three-digit group.
    QString ConvNumeroALetra(const platform::Variant& Numero, const QString& TipoCambioSingular = QString(),
                             const QString& TipoCambioPlural = QString(),
                             const QString& subTipoCambioSingular = QString(),
                             const QString& subTipoCambioPlural = QString(), std::int32_t xInternal = 0) const;
    // An amount in euros and cents, in capitals ("UN EURO",
    // "CERO EUROS CON CINCUENTA CÉNTIMOS").
    QString ConvEurosALetra(double dblNumero) const;

    // The kind of entity the first character of an identifier stands for
    // ("B - Sociedad de Responsabilidad Limitada"); "ERROR" when none.
    QString DescripNIFCIF(const QString& strLetra) const;

private:
    // Which halves of an account code are right, and the check digits they
    // should have.
    struct PartesCC {
        bool bancoSucursal = false;
        bool cuenta = false;
        QString dc;
    };
    PartesCC compruebaCC(const QString& CCC) const;
    // Mensajes, or error 91 when it has been set to nothing.
    clsMensajes& messages() const;
    // CargaComboDeRecordset over any list: how to clear it and add an item.
    bool loadFirstFields(platform::db::Recordset& rsRecordset, const std::function<void()>& clear,
                         const std::function<void(const QString&)>& add) const;

    QString appOrigen_;
    std::shared_ptr<clsMensajes> mensajes_;
    QPointer<frmBarraProgreso> progress_;
    // When the progress window was last painted at once.
    QElapsedTimer lastProgressPaint_;
    // The percentage last drawn into the progress window's bar.
    std::int32_t lastProgressPercent_ = -1;
};

} // namespace tarvolib
