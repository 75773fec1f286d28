#pragma once
// The check of a box a number is typed into (a line's units or price): its
// text must be a number the box shows whole, no more decimals than its
// DataFormat shows (platform/ShownDecimals.h): "1,003" in a box shown
// "#,##0.00" would be kept as 1,003 and shown as 1,00. Such a text is refused
// as a text that is no number is, with the library's
//   Escriba el dato  correctamente.
// (MsjEscribaElDatoCorrectamente, no name), the caret left in the box. What
// the box shows of a stored value is never refused.

namespace platform::controls {
class BoundTextBox;
}

namespace forms {

// The check at saving: when the text fails, the box gets the focus, the box
// is shown and the answer is false.
bool numeroEnCaja(platform::controls::BoundTextBox& caja);

// The same check on leaving the box for another control (its Validate): the
// leave is refused, the caret kept in the box, and the button pressed takes
// no action. An empty box goes (the save's required check answers for it).
void compruebaNumeroAlSalir(platform::controls::BoundTextBox& caja);

// Once the clerk leaves a box shown with a number pattern and its field took
// the number typed, the box shows the field as a load does ("12,5" typed in
// "#,##0.00" shows "12,50"), not only after the save. A text the field did
// not take, or that the pattern would not show whole, stays as typed for
// its check to answer.
void muestraConFormatoAlSalir(platform::controls::BoundTextBox& caja);

} // namespace forms
