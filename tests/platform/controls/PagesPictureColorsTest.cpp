// Tabbed pages (current page, captions, the Tab key across pages), the
// picture box's drawing (the progress bar's way of drawing) and colour
// numbers.

#include "tests/platform/controls/ControlsTestSupport.h"

#include "platform/Twips.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/PictureBox.h"
#include "platform/controls/TabbedPages.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace platform;
using namespace platform::controls;

TEST(TabbedPages, CurrentPageCaptionsAndTheTabKeyAcrossPages)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* pages = new TabbedPages(&window);
    layout->addWidget(pages);
    std::vector<std::vector<BoundTextBox*>> fields;
    for (const char* caption : {"&Datos Personales", "Datos &Contrato", "C&onceptos Fijos"}) {
        QWidget* page = pages->addPage(QString::fromUtf8(caption));
        auto* column = new QVBoxLayout(page);
        fields.emplace_back();
        for (int i = 0; i < 2; ++i) {
            auto* box = new BoundTextBox(page);
            column->addWidget(box);
            fields.back().push_back(box);
        }
    }
    std::vector<int> clicks;
    QObject::connect(pages, &TabbedPages::Click, [&](int previous) { clicks.push_back(previous); });
    controls_test::showActive(window);

    EXPECT_EQ(pages->Tabs(), 3);
    EXPECT_EQ(pages->Tab(), 0);
    EXPECT_EQ(pages->TabCaption(1), "Datos &Contrato");
    EXPECT_EQ(pages->pageOf(fields[2][1]), 2);
    EXPECT_EQ(pages->pageOf(&window), -1);

    // Tab from the last field of a page: the next page's first field.
    fields[0][0]->SetFocus();
    controls_test::pressKey(fields[0][0], Qt::Key_Tab);
    EXPECT_TRUE(fields[0][1]->lineEdit()->hasFocus());
    controls_test::pressKey(fields[0][1], Qt::Key_Tab);
    EXPECT_EQ(pages->Tab(), 1);
    EXPECT_TRUE(fields[1][0]->lineEdit()->hasFocus());
    controls_test::pressKey(fields[1][0], Qt::Key_Backtab, {}, Qt::ShiftModifier);
    EXPECT_EQ(pages->Tab(), 0);
    EXPECT_TRUE(fields[0][1]->lineEdit()->hasFocus());

    // A disabled page is passed over.
    pages->setTabEnabled(1, false);
    controls_test::pressKey(fields[0][1], Qt::Key_Tab);
    EXPECT_EQ(pages->Tab(), 2);
    EXPECT_TRUE(fields[2][0]->lineEdit()->hasFocus());

    // A field's page brought forward by code; the page set by code.
    pages->showPageOf(fields[0][0]);
    EXPECT_EQ(pages->Tab(), 0);
    EXPECT_TRUE(fields[0][0]->lineEdit()->hasFocus());
    pages->showPageOf(fields[0][1]); // same page: no switch
    pages->setTab(2);
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 0, 2, 0}));

    // A focused button last on its page switched off, or the page's last
    // field hidden while it has the focus: the focus goes on, the page stays.
    pages->setTabEnabled(1, true);
    pages->setTab(0);
    auto* button = new QPushButton(QStringLiteral("Deshacer"), pages->widget(0));
    pages->widget(0)->layout()->addWidget(button);
    button->show();
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    button->setEnabled(false);
    QApplication::processEvents();
    EXPECT_EQ(pages->Tab(), 0);
    delete button;
    fields[0][1]->SetFocus();
    ASSERT_TRUE(fields[0][1]->lineEdit()->hasFocus());
    fields[0][1]->hide();
    QApplication::processEvents();
    EXPECT_EQ(pages->Tab(), 0);
}

TEST(PictureBox, DrawsTheProgressBarWithTheNotXorPen)
{
    PictureBox bar;
    bar.resize(200, 21);
    bar.setBackColor(QColor(Qt::white));
    const QColor green(0, 90, 0);
    bar.setForeColor(vbRGB(0, 90, 0));
    EXPECT_EQ(bar.ForeColor(), green);

    // The progress bar's steps, at 100 %.
    bar.setAutoRedraw(true);
    bar.Cls();
    bar.setScaleWidth(100);
    EXPECT_EQ(bar.ScaleMode(), vbUser);
    EXPECT_DOUBLE_EQ(bar.ScaleWidth(), 100);
    EXPECT_NEAR(bar.ScaleHeight(), pixelsToTwipsY(21), 1); // kept from twips
    bar.setDrawMode(vbNotXorPen);
    const QString label = QStringLiteral("100%");
    bar.setCurrentX(50 - bar.TextWidth(label) / 2);
    bar.setCurrentY((bar.ScaleHeight() - bar.TextHeight(label)) / 2);
    bar.Print(label);
    EXPECT_DOUBLE_EQ(bar.CurrentX(), 0);
    const QImage before = bar.Image();
    bar.Line(0, 0, 100, bar.ScaleHeight(), std::nullopt, PictureBox::LineKind::FilledBox);
    const QImage after = bar.Image();

    int whiteBefore = 0;
    int textPixels = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const QColor was = before.pixelColor(x, y);
            const QColor is = after.pixelColor(x, y);
            if (was == QColor(Qt::white)) {
                ++whiteBefore;
                EXPECT_EQ(is, green) << x << "," << y;
            } else if (was == green) {
                ++textPixels;
                EXPECT_EQ(is, QColor(Qt::white)) << x << "," << y; // the text turns white
            }
        }
    }
    EXPECT_GT(textPixels, 0);
    EXPECT_GT(whiteBefore, 3000);

    // 45 %: the left 90 pixels; 0 %: nothing.
    bar.setDrawMode(vbCopyPen);
    bar.Cls();
    bar.setDrawMode(vbNotXorPen);
    bar.Line(0, 0, 45, bar.ScaleHeight(), std::nullopt, PictureBox::LineKind::FilledBox);
    EXPECT_EQ(bar.Image().pixelColor(89, 10), green);
    EXPECT_EQ(bar.Image().pixelColor(90, 10), QColor(Qt::white));
    bar.Cls();
    bar.Line(0, 0, 0, bar.ScaleHeight(), std::nullopt, PictureBox::LineKind::FilledBox);
    EXPECT_EQ(bar.Image().pixelColor(0, 10), QColor(Qt::white));
    bar.Line(0, 0, 150, bar.ScaleHeight(), QColor(Qt::black), PictureBox::LineKind::FilledBox);
    EXPECT_EQ(bar.Image().pixelColor(199, 20), QColor(Qt::black)); // a black pen inverts

    // Twips by default.
    PictureBox plain;
    plain.resize(100, 50);
    EXPECT_EQ(plain.ScaleMode(), vbTwips);
    EXPECT_NEAR(plain.ScaleWidth(), pixelsToTwipsX(100), 1);
}

TEST(ControlColors, ColourNumbersAndTheLockedColours)
{
    struct Case {
        std::int64_t number;
        QColor color;
    };
    const QPalette palette = QApplication::palette();
    const std::vector<Case> cases = {
        {176, QColor(176, 0, 0)},
        {16384, QColor(0, 64, 0)},
        {0xFFFFC0, QColor(192, 255, 255)},
        {0x800000, QColor(0, 0, 128)},
        {0, QColor(0, 0, 0)},
        {0x8000000F, palette.color(QPalette::Button)},
        {static_cast<std::int32_t>(0x80000005), palette.color(QPalette::Base)},
        {0x80000008, palette.color(QPalette::Text)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(colorFromVb(c.number), c.color);
        if (!isSystemColor(c.number)) {
            EXPECT_EQ(vbFromColor(c.color), c.number);
        }
    }
    EXPECT_EQ(vbRGB(0, 90, 0), 23040);

    const LockedColors settings(Variant(16777152), Variant(255));
    EXPECT_EQ(settings.control(), QColor(192, 255, 255));
    EXPECT_EQ(settings.grid(), QColor(255, 0, 0));
    const LockedColors unreadable(Variant("azul"), Variant::null());
    EXPECT_EQ(unreadable.control(), QColor(192, 255, 255));
    EXPECT_EQ(unreadable.grid(), QColor(192, 255, 255));

    BoundTextBox box;
    box.setBackColor(settings.control());
    box.setForeColor(colorFromVb(176));
    EXPECT_EQ(box.BackColor(), QColor(192, 255, 255));
    EXPECT_EQ(box.ForeColor(), QColor(176, 0, 0));
    EXPECT_EQ(box.lineEdit()->palette().color(QPalette::Base), QColor(192, 255, 255));
}
