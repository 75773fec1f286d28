// How long a remittance's claim on its record is held.

#include "invoices/ReclamaRemesa.h"

#include <gtest/gtest.h>

namespace {

using invoices::Recibos::ReclamacionViva;

TEST(ReclamaRemesa, AClaimIsHeldForTenMinutesAndNoLonger)
{
    const QDateTime reclamada(QDate(2012, 4, 5), QTime(9, 0));
    struct Case {
        const char* what;
        QDateTime cuando;
        QDateTime ahora;
        bool viva;
    } cases[] = {
        {"just taken", reclamada, reclamada, true},
        {"ten minutes on", reclamada, reclamada.addSecs(600), true},
        {"a second longer", reclamada, reclamada.addSecs(601), false},
        {"a day on", reclamada, reclamada.addDays(1), false},
        // The claiming computer's clock ahead of this one's.
        {"taken later by its clock", reclamada.addSecs(300), reclamada, true},
        {"unreadable", QDateTime(), reclamada, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReclamacionViva(c.cuando, c.ahora), c.viva);
    }
}

} // namespace
