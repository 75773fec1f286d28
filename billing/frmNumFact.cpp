#include "billing/frmNumFact.h"

namespace billing {

frmNumFact::frmNumFact(QWidget* parent) : NumeracionDialogo(formName(), Forma::Tipo1, parent) {}

frmNumFact::~frmNumFact() = default;

} // namespace billing
