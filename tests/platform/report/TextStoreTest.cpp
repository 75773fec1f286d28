// The texts of laid-out pages: each stored text reads back as it was given,
// whatever was stored after it (blocks never move), long texts included;
// a document's copies keep its texts.

#include "platform/report/TextStore.h"

#include "platform/db/Hierarchy.h"
#include "platform/report/Document.h"
#include "platform/report/Layout.h"

#include <QString>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using platform::report::TextStore;

TEST(ReportTextStore, EveryTextReadsBackAsGivenWhateverFollowsIt)
{
    const QString longText = QString(70'000, QChar(u'x')) + QStringLiteral("fin");
    const QString texts[] = {
        QStringLiteral("1.234,56 €"),
        QStringLiteral("ÁVILA"),
        QStringView(u"dos\u0000partes", 11).toString(), // a nul inside
        QStringLiteral("𝄞 fuera del plano básico"),
        longText, // a block of its own
        QStringLiteral("después del largo"),
    };
    TextStore store;
    EXPECT_EQ(store.add(QString()), nullptr);
    EXPECT_TRUE(TextStore::view(nullptr).isEmpty());
    std::vector<std::pair<const char16_t*, QString>> stored;
    // Enough short texts to fill several blocks between the others.
    for (int round = 0; round < 3; ++round) {
        for (const QString& text : texts)
            stored.emplace_back(store.add(text), text);
        for (int i = 0; i < 20'000; ++i) {
            const QString text = QString::number(i * 7919 + round);
            stored.emplace_back(store.add(text), text);
        }
    }
    for (const auto& [at, text] : stored)
        ASSERT_EQ(TextStore::view(at), text);
    store.clear();
    EXPECT_EQ(TextStore::view(store.add(QStringLiteral("otra vez"))), QStringLiteral("otra vez"));
}

TEST(ReportTextStore, ACopyOfADocumentKeepsItsTextsAfterTheOriginalIsGone)
{
    using namespace platform::report;
    Layout layout;
    layout.name = QStringLiteral("DRCopia");
    layout.levels = QStringList{QStringLiteral("NADA")};
    layout.sections.push_back(rptSection(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 300,
                                         {rptLabel(QStringLiteral("lblTitulo"), 0, 0, 3000, 240,
                                                   QStringLiteral("Relación de Facturas"))}));
    layout.sections.push_back(rptSection(SectionKind::Detail, QStringLiteral("NADA_Detail"), 240));

    std::optional<Document> original(layOut(layout, platform::db::HierarchicalResult()));
    const Document copy = *original;
    original.reset();
    ASSERT_EQ(copy.pageCount(), 1);
    EXPECT_EQ(copy.textsOf(0, QStringLiteral("lblTitulo")), QStringList(QStringLiteral("Relación de Facturas")));
}
