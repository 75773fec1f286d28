#pragma once
// Generates January 2012's run of a contract of company E01 by the
// generation routine, with the summary asked for and the run not opened;
// the amounts the summary shows (base, VAT, total, …), as it writes them.
#include "billing/GeneraFacturacion.h"
#include "platform/Prompts.h"
#include "tarvolib/frmDialogo.h"
#include "tests/support/ModalScript.h"
#include "tests/support/WindowHarness.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdint>

namespace testsupport {

inline QStringList generaEneroConResumen(WindowHarness& harness, const QString& contrato)
{
    namespace mb = platform::mb;
    const QString title = QStringLiteral("Gestión de Facturación");
    harness.expect(QStringLiteral("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?"),
                   mb::YesNo | mb::Question | mb::DefaultButton2, title, mb::Yes);
    harness.expect(QStringLiteral("¿Desea editar la facturación generada?"), mb::YesNo | mb::Question, title, mb::No);
    QString summary;
    whenShown<tarvolib::frmDialogo>([&](tarvolib::frmDialogo& window) {
        if (auto* text = window.findChild<QPlainTextEdit*>())
            summary = text->toPlainText();
        window.OKButton()->click();
    });
    std::int16_t year = 2012;
    std::uint8_t month = 1;
    EXPECT_TRUE(billing::GeneraFacturacion(QStringLiteral("E01"), contrato, QStringLiteral("MENSUAL"), year, month));
    QStringList amounts;
    for (const QString& line : summary.split(u'\n').mid(4))
        amounts << line.section(u':', 1).trimmed().section(u' ', 0, 0);
    return amounts;
}

} // namespace testsupport
