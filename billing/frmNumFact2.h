#pragma once
// Numbering dialog of numbering kinds 2 to 4: five-digit numbers, each row
// read as the printed number (contract code, number, year, document text).
// It keeps the invoice row in sight when the contract has no per-user
// numbers, and closes itself, after a message, for a per-user numbering
// kind outside 1 to 3. See NumeracionDialogo.h.

#include "billing/NumeracionDialogo.h"

namespace billing {

class frmNumFact2 : public NumeracionDialogo {
    Q_OBJECT
public:
    static QString formName() { return QStringLiteral("frmNumFact2"); }
    explicit frmNumFact2(QWidget* parent = nullptr);
    ~frmNumFact2() override;
};

} // namespace billing
