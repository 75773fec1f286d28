#include "billing/frmNumFact.h"

namespace billing {

frmNumFact::frmNumFact(QWidget* parent) : NumeracionDialogo(formName(), 4, parent) {}

frmNumFact::~frmNumFact() = default;

} // namespace billing
