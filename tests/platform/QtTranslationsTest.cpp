#include "platform/QtTranslations.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace platform;

namespace {

QStringList buttonTexts(const QWidget& dialog)
{
    QStringList texts;
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            texts << button->text();
    return texts;
}

} // namespace

TEST(QtTranslations, StandardDialogsSpeakSpanish)
{
    ASSERT_TRUE(installQtSpanishTranslations()) << "qtbase_es.qm is not installed";
    EXPECT_TRUE(installQtSpanishTranslations()) << "a second call is harmless";

    QFileDialog open(nullptr, QStringLiteral("Abrir"));
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.setAcceptMode(QFileDialog::AcceptOpen);
    open.setFileMode(QFileDialog::ExistingFile);
    QStringList labels;
    for (QLabel* label : open.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(buttonTexts(open), (QStringList{QStringLiteral("&Abrir"), QStringLiteral("Cancelar")}));
    EXPECT_TRUE(labels.contains(QStringLiteral("Ver en:"))) << labels.join('|').toStdString();

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Sí"));

    removeQtSpanishTranslations();
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}
