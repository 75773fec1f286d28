// clsFGen: field validators, key filters, postal codes, combo loaders and
// the identifier cleaner.

#include "tarvolib/clsFGen.h"

#include "tarvolib/LibraryTitle.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Format.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/StringFunctions.h"
#include "platform/VbError.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/InputControl.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Recordset.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QWidget>

#include <functional>
#include <vector>

namespace tarvolib {

using platform::Variant;
using platform::VbError;
using platform::controls::InputControl;
namespace mb = platform::mb;

namespace {

// Name under which the members report their errors as part of the class.
const QString kClassName = QStringLiteral("clsFGen");
// Name under which the number and date key filters report their errors instead, as module members.
const QString kModuleName = QStringLiteral("FGen");

// Gives each guarded member the closing text of its error box. Solo_Numero and Solo_Fecha use the
// module context; every other member here uses the class context.
const platform::ErrorContext kErrorContext{platform::OwnerKind::ClassModule, kClassName};
const platform::ErrorContext kModuleContext{platform::OwnerKind::Module, kModuleName};

// An empty text (Empty included); Null is no text and not empty.
bool isEmptyText(const Variant& value)
{
    // FechaCorrecta uses this for values that are not text, so an Empty date picker counts as
    // empty while a Null value does not.
    if (value.isNull())
        return false;
    return platform::CStr(value).isEmpty();
}

// What the date checks read: the text a masked box shows (literals and
// prompts included, "__/__/____" when empty), any other control's value.
Variant dateValueOf(InputControl& control)
{
    // Tested on the control's dynamic type, so a masked box passed as a plain InputControl still
    // gives its shown text, slashes and prompt characters included.
    if (dynamic_cast<platform::controls::MaskedEdit*>(&control))
        return Variant(control.Text());
    return control.Value();
}

// Both controls' dates, or nothing when either holds no date.
bool bothDates(InputControl& a, InputControl& b, platform::DateValue& first, platform::DateValue& second)
{
    // Both values are read before either is tested.
    const Variant va = dateValueOf(a);
    const Variant vb = dateValueOf(b);
    // When either value fails IsDate, first and second are left as they were and the caller skips
    // the comparison.
    if (!platform::IsDate(va) || !platform::IsDate(vb))
        return false;
    first = platform::CDate(va);
    second = platform::CDate(vb);
    return true;
}

// Only the ASCII digits count, so digits from other scripts are dropped by the key filters.
bool isDigitCode(int code)
{
    return code >= '0' && code <= '9';
}

} // namespace

// Turns a Mensajes set to nothing into error 91. Inside a guarded member that error becomes the
// "tarvolib" box, and the member returns its default result.
clsMensajes& clsFGen::messages() const
{
    if (!mensajes_)
        throw VbError(platform::vberr::ObjectVariableNotSet);
    return *mensajes_;
}

bool clsFGen::ValidateComboALista(InputControl& Cmb, bool BoRequerido) const
{
    return platform::guarded(false, kErrorContext.closing("ValidateComboALista"), libraryTitle(), [&](bool& result) {
        // A required combo fails in two stages. Requerido (itself guarded) catches an empty value
        // with its own message; the trimmed-text test below catches the Null value an empty combo
        // has.
        if (BoRequerido) {
            if (Requerido(Cmb)) {
                result = true;
                return;
            }
            // An empty combo has a Null value, which Requerido lets pass.
            if (platform::Trim(Cmb.Text()).isEmpty()) {
                messages().MsjDatoNoVacio(Cmb.Tag());
                Cmb.SetFocus();
                result = true;
                return;
            }
        } else if (Cmb.Text().isEmpty()) {
            return;
        }
        // A typed text that matched no row leaves the value Null.
        if (Cmb.Text().isEmpty() || !platform::CStr(Nz(Cmb.Value(), Variant(QString()))).isEmpty())
            return;
        // These two boxes go straight to MsgBox titled AppOrigen, not through Mensajes. Only the
        // branch with list entries moves the focus and opens the list.
        if (Cmb.ListCount() > 0) {
            platform::MsgBox(QStringLiteral("¡Seleccione un elemento de la lista!"), mb::Information + mb::OKOnly,
                             appOrigen_);
            Cmb.SetFocus();
            Cmb.DropDown();
        } else {
            platform::MsgBox(QStringLiteral("¡Valor no válido para este campo!"), mb::Exclamation + mb::OKOnly,
                             appOrigen_);
        }
        result = true;
    });
}

bool clsFGen::ValidateDataComboALista(InputControl& DtCmb, bool BoRequerido) const
{
    return platform::guarded(false, kErrorContext.closing("ValidateDataComboALista"), libraryTitle(),
                             [&](bool& result) {
        // Same required handling as ValidateComboALista, without the trimmed-text stage. The data
        // combo itself reports through MatchedWithList whether its text is in its list.
        if (BoRequerido) {
            if (Requerido(DtCmb)) {
                result = true;
                return;
            }
        } else if (DtCmb.Text().isEmpty()) {
            return;
        }
        if (DtCmb.MatchedWithList())
            return;
        messages().MsjElegirElementoDeLista();
        DtCmb.SetFocus();
        // The result is set before the list is opened, so the check counts as failed whichever way
        // the list opens.
        result = true;
        try {
            DtCmb.DropDown();
        } catch (const std::exception&) {
            // The list opens with F4 where the control cannot open it itself.
            if (QWidget* target = QApplication::focusWidget()) {
                // After SetFocus the focused widget is normally the combo. A full press and
                // release pair is sent so the widget sees a complete F4 keystroke.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_F4, Qt::NoModifier);
                QApplication::sendEvent(target, &press);
                QApplication::sendEvent(target, &release);
            }
        }
    });
}

bool clsFGen::Requerido(InputControl& Obj) const
{
    return platform::guarded(false, kErrorContext.closing("Requerido"), libraryTitle(), [&](bool& result) {
        const Variant value = Obj.Value();
        // Null passes, but Empty converts to "" and fails. A value of only blanks also fails,
        // because it is trimmed first.
        if (value.isNull() || !platform::Trim(platform::CStr(value)).isEmpty())
            return;
        messages().MsjDatoNoVacio(Obj.Tag());
        Obj.SetFocus();
        result = true;
    });
}

bool clsFGen::LongitudExacta(InputControl& Obj, bool PermitirLenCero, std::int16_t IntSumaLen) const
{
    return platform::guarded(false, kErrorContext.closing("LongitudExacta"), libraryTitle(), [&](bool& result) {
        const Variant value = Obj.Value();
        // A Null value passes whatever PermitirLenCero says.
        if (value.isNull())
            return;
        const QString text = platform::CStr(value);
        if (text.isEmpty()) {
            if (PermitirLenCero)
                return;
            messages().MsjDatoNoVacio(Obj.Tag());
            platform::ignoringErrors(platform::anyError, [&] { Obj.SetFocus(); }); // a failed move is not reported
            result = true;
            return;
        }
        // For example, MaxLength 10 on a masked box with two literals and IntSumaLen 2: a value of
        // 8 characters gives 8 + 2 = 10 and passes, while 7 characters give 9 and fail.
        if (Obj.MaxLength() != text.size() + IntSumaLen) {
            messages().MsjEscribaElDatoCorrectamente(Obj.Tag());
            platform::ignoringErrors(platform::anyError, [&] { Obj.SetFocus(); }); // a failed move is not reported
            result = true;
        }
    });
}

bool clsFGen::FechaCorrecta(InputControl& Obj, bool PermitirLenCero) const
{
    return platform::guarded(false, kErrorContext.closing("FechaCorrecta"), libraryTitle(), [&](bool& result) {
        const Variant value = dateValueOf(Obj);
        // A text value counts as empty only when it is "" or exactly the blank mask. A partly
        // filled mask such as "25/12/____" goes on to the IsDate test.
        const bool empty = value.type() == platform::VarType::String
            ? value.stringValue() == QLatin1String("__/__/____") || value.stringValue().isEmpty()
            : isEmptyText(value);
        if (empty) {
            if (PermitirLenCero)
                return;
            messages().MsjDatoNoVacio(Obj.Tag());
            platform::ignoringErrors(platform::anyError, [&] { Obj.SetFocus(); }); // a failed move is not reported
            result = true;
            return;
        }
        if (!platform::IsDate(value)) {
            messages().MsjFechaIncorrecta();
            // Unlike the empty branch, this focus move is not shielded. If it fails, the error box
            // appears before result is set, so the call returns false.
            Obj.SetFocus();
            result = true;
        }
    });
}

namespace {

// Runs one date comparison: when both controls hold dates and `fails` says
// their order is wrong, shows the message, moves the focus to obj and gives
// true.
template <class Fails, class Show>
bool dateOrderFails(InputControl& obj, InputControl& other, Fails fails, Show show)
{
    platform::DateValue mine;
    platform::DateValue theirs;
    // Nothing is checked unless both controls hold dates, so an empty or invalid partner date lets
    // the check pass.
    if (!bothDates(obj, other, mine, theirs) || !fails(mine, theirs))
        return false;
    show();
    obj.SetFocus();
    return true;
}

} // namespace

bool clsFGen::FechaMayorQue(InputControl& Obj, InputControl& ObjFechaMenor) const
{
    return platform::guarded(false, kErrorContext.closing("FechaMayorQue"), libraryTitle(), [&](bool& result) {
        // Fails on equal dates too: 01/03 against 01/03 fails here but passes FechaMayorIgualQue.
        result = dateOrderFails(
            Obj, ObjFechaMenor, [](auto mine, auto theirs) { return mine <= theirs; },
            [&] { messages().MsjFechaMayorQue(Obj.Tag(), ObjFechaMenor.Tag()); });
    });
}

bool clsFGen::FechaMayorIgualQue(InputControl& Obj, InputControl& ObjFechaMenor) const
{
    return platform::guarded(false, kErrorContext.closing("FechaMayorIgualQue"), libraryTitle(), [&](bool& result) {
        // Fails only when Obj's date is strictly earlier than the other's.
        result = dateOrderFails(
            Obj, ObjFechaMenor, [](auto mine, auto theirs) { return mine < theirs; },
            [&] { messages().MsjFechaMayorIgualQue(Obj.Tag(), ObjFechaMenor.Tag()); });
    });
}

bool clsFGen::FechaMenorQue(InputControl& Obj, InputControl& ObjFechaMayor) const
{
    return platform::guarded(false, kErrorContext.closing("FechaMenorQue"), libraryTitle(), [&](bool& result) {
        // Fails when Obj's date is on or after the other's, so equal dates fail.
        result = dateOrderFails(
            Obj, ObjFechaMayor, [](auto mine, auto theirs) { return mine >= theirs; },
            [&] { messages().MsjFechaMenorQue(Obj.Tag(), ObjFechaMayor.Tag()); });
    });
}

bool clsFGen::FechaMenorIgualQue(InputControl& Obj, InputControl& ObjFechaMayor) const
{
    return platform::guarded(false, kErrorContext.closing("FechaMenorIgualQue"), libraryTitle(), [&](bool& result) {
        // Fails only when Obj's date is strictly later; equal dates pass.
        result = dateOrderFails(
            Obj, ObjFechaMayor, [](auto mine, auto theirs) { return mine > theirs; },
            [&] { messages().MsjFechaMenorIgualQue(Obj.Tag(), ObjFechaMayor.Tag()); });
    });
}

std::uint8_t clsFGen::ProvinciaDeCP(const QString& CP) const
{
    return platform::guarded(std::uint8_t(0), kErrorContext.closing("ProvinciaDeCP"), libraryTitle(),
                             [&](std::uint8_t& result) {
        // Longer codes give the box and the default 0, without reaching the conversions below.
        if (CP.size() > 5) {
            platform::MsgBox(QStringLiteral("Error en el Código Postal"), mb::Critical + mb::OKOnly, libraryTitle());
            return;
        }
        QString code = CP;
        if (code.size() < 5)
            code = platform::Format(Variant(platform::CLng(Variant(code))), QStringLiteral("00000"));
        // A five-character code is used as it stands; its first two characters must convert to a
        // byte.
        result = platform::CByte(Variant(code.left(2)));
    });
}

int clsFGen::Solo_Numero(int& pulsa, bool SoloPositivos, bool boPuntoAComa) const
{
    return platform::guarded(pulsa, kModuleContext.closing("Solo_Numero"), libraryTitle(), [&](int& result) {
        // 8, 9 and 27 are backspace, tab and escape. They pass unchanged, as does the comma.
        switch (pulsa) {
        case 8:
        case 9:
        case 27:
        case ',':
            break;
        case '-':
            if (SoloPositivos)
                pulsa = 0;
            break;
        case '.':
            if (boPuntoAComa)
                pulsa = ',';
            break;
        default:
            // The character must exist; only digits read as numbers.
            platform::ChrW(pulsa);
            if (!isDigitCode(pulsa))
                pulsa = 0;
            break;
        }
        // The code after filtering, the same value now held in pulsa.
        result = pulsa;
    });
}

int clsFGen::Solo_Fecha(int& pulsa) const
{
    return platform::guarded(pulsa, kModuleContext.closing("Solo_Fecha"), libraryTitle(), [&](int& result) {
        // Only backspace is let through among the control keys, so tab and escape fail the digit
        // test and are dropped, unlike in Solo_Numero.
        if (pulsa != 8 && pulsa != '/' && pulsa != '-') {
            // As in Solo_Numero, a code with no character fails here and leads to the error box.
            platform::ChrW(pulsa);
            if (!isDigitCode(pulsa))
                pulsa = 0;
        }
        result = pulsa;
    });
}

int clsFGen::Convierte_May(int& pulsa) const
{
    return platform::guarded(pulsa, kErrorContext.closing("Convierte_May"), libraryTitle(), [&](int& result) {
        // The character is turned into text, upper-cased and turned back into a code.
        const QString typed = platform::ChrW(pulsa);
        const QString upper = platform::UCase(typed);
        // A character whose capital takes two ("ß") keeps its code.
        if (upper.size() == 1 && upper != typed)
            pulsa = platform::AscW(upper);
        result = pulsa;
    });
}

namespace {

// Where a recordset stands, to go back there: a row's bookmark, or before
// the first or after the last row.
class Position {
public:
    // Only a row position stores a bookmark; the BOF and EOF places are remembered by kind alone.
    explicit Position(platform::db::Recordset& rs) : rs_(rs)
    {
        if (rs.isBOF())
            place_ = Place::Bof;
        else if (rs.isEOF())
            place_ = Place::Eof;
        else
            bookmark_ = rs.Bookmark();
    }

    void restore()
    {
        switch (place_) {
        case Place::Row:
            rs_.setBookmark(bookmark_);
            break;
        case Place::Bof:
            // MoveFirst followed by MovePrevious puts the recordset back before the first row.
            // Nothing moves if it is already there.
            if (!rs_.isBOF()) {
                rs_.MoveFirst();
                rs_.MovePrevious();
            }
            break;
        case Place::Eof:
            // MoveLast followed by MoveNext puts it back after the last row.
            if (!rs_.isEOF()) {
                rs_.MoveLast();
                rs_.MoveNext();
            }
            break;
        }
    }

private:
    enum class Place { Row, Bof, Eof };
    platform::db::Recordset& rs_;
    Place place_ = Place::Row;
    Variant bookmark_;
};

// The first field of every row, in order; loading stops with an error at a
// Null value, as an item cannot take it.
bool loadFirstField(platform::db::Recordset& rs, const std::function<void()>& clear,
                    const std::function<void(const QString&)>& add)
{
    // Without rows the list is not cleared and the result is false.
    if (rs.RecordCount() <= 0)
        return false;
    // The position is taken before MoveFirst, so restore returns to where the caller left the
    // recordset.
    Position position(rs);
    rs.MoveFirst();
    // Clearing waits until rows are known to exist.
    clear();
    while (!rs.isEOF()) {
        const Variant value = rs.value(0);
        if (value.isNull())
            throw VbError(platform::vberr::InvalidUseOfNull);
        add(platform::CStr(value));
        rs.MoveNext();
    }
    position.restore();
    return true;
}

} // namespace

bool clsFGen::cargaComboMSFormsDeRecordset(platform::controls::FormsComboBox& cmbCombo,
                                           platform::db::Recordset& rsRecordset, std::int16_t intNumCampos) const
{
    return platform::guarded(false, kErrorContext.closing("cargaComboMSFormsDeRecordset"), libraryTitle(),
                             [&](bool& result) {
        // Here the combo is cleared even when there are no rows, which still returns true.
        cmbCombo.Clear();
        if (rsRecordset.RecordCount() < 1) {
            result = true;
            return;
        }
        Position position(rsRecordset);
        rsRecordset.MoveFirst();
        const int fields = rsRecordset.fieldCount();
        // For example, with 5 fields, intNumCampos 3 gives 3 columns, while 0 or 7 gives 5. A
        // negative intNumCampos passes the test as is and then fails the check below.
        const int columns = intNumCampos != 0 && intNumCampos < fields ? intNumCampos : fields;
        if (columns < 1)
            throw VbError(platform::vberr::SubscriptOutOfRange);
        // All rows are gathered first and handed to the combo in one setList call.
        std::vector<std::vector<Variant>> rows;
        rows.reserve(static_cast<std::size_t>(rsRecordset.RecordCount()));
        while (!rsRecordset.isEOF()) {
            std::vector<Variant> row;
            row.reserve(static_cast<std::size_t>(columns));
            for (int column = 0; column < columns; ++column)
                row.push_back(rsRecordset.value(column));
            rows.push_back(std::move(row));
            rsRecordset.MoveNext();
        }
        // The column count is written only when it differs.
        if (cmbCombo.ColumnCount() != columns)
            cmbCombo.setColumnCount(columns);
        cmbCombo.setList(std::move(rows));
        // The result is set before the restore, so an error while going back still returns true
        // after the box.
        result = true;
        position.restore();
    });
}

bool clsFGen::loadFirstFields(platform::db::Recordset& rsRecordset, const std::function<void()>& clear,
                              const std::function<void(const QString&)>& add) const
{
    // All three overloads report their errors under the closing text of CargaComboDeRecordset.
    return platform::guarded(false, kErrorContext.closing("CargaComboDeRecordset"), libraryTitle(),
                             [&](bool& result) { result = loadFirstField(rsRecordset, clear, add); });
}

// Qt's own clear and addItem, instead of the Clear and AddItem the template requires.
bool clsFGen::CargaComboDeRecordset(QComboBox& cmbCombo, platform::db::Recordset& rsRecordset) const
{
    return loadFirstFields(
        rsRecordset, [&] { cmbCombo.clear(); }, [&](const QString& item) { cmbCombo.addItem(item); });
}

bool clsFGen::CargaComboDeRecordset(QListWidget& cmbCombo, platform::db::Recordset& rsRecordset) const
{
    return loadFirstFields(
        rsRecordset, [&] { cmbCombo.clear(); }, [&](const QString& item) { cmbCombo.addItem(item); });
}

void clsFGen::QuitaCaracteresyEspacios(QString& strCifNif) const
{
    platform::guarded(kErrorContext.closing("QuitaCaracteresyEspacios"), libraryTitle(), [&] {
        QString result;
        result.reserve(strCifNif.size());
        // Only these four characters are removed; tabs and other blanks stay. For example,
        // "12.345.678-Z" becomes "12345678Z".
        for (QChar c : strCifNif)
            if (c != u'-' && c != u'/' && c != u' ' && c != u'.')
                result += c;
        // The input is replaced only after the loop, so an error before this point leaves it as it
        // was.
        strCifNif = result;
    });
}

} // namespace tarvolib
