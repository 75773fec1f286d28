#pragma once
// Numbering dialog of numbering kind 1: five-digit boxes, each row read as
// the printed number (contract code and document text, year, number). See
// NumeracionDialogo.h.

#include "billing/NumeracionDialogo.h"

namespace billing {

class frmNumFact : public NumeracionDialogo {
    Q_OBJECT
public:
    static QString formName() { return QStringLiteral("frmNumFact"); }
    explicit frmNumFact(QWidget* parent = nullptr);
    ~frmNumFact() override;
};

} // namespace billing
