#include "billing/frmNumFact2.h"

namespace billing {

frmNumFact2::frmNumFact2(QWidget* parent) : NumeracionDialogo(formName(), Forma::Tipos2a4, parent) {}

frmNumFact2::~frmNumFact2() = default;

} // namespace billing
