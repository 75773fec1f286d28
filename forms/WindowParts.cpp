/*
 * Factory functions for standard child widgets, each one created with the given parent.
 */
#include "forms/WindowParts.h"

#include "forms/RecordFields.h"

#include "platform/controls/BoundTextBox.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace forms {

QPushButton* closeButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("cmdClose"));
    // The icon comes from the parent's style, so parent must not be null.
    button->setIcon(parent->style()->standardIcon(QStyle::SP_DialogCloseButton));
    button->setToolTip(QStringLiteral("Cerrar"));
    return button;
}

QLabel* positionLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    label->setAlignment(Qt::AlignCenter);
    // The width stays at least 90 pixels even when the text is short.
    label->setMinimumWidth(90);
    return label;
}

platform::controls::BoundTextBox* lockedBox(const char* name, int maxLength, QWidget* parent)
{
    auto* box = new platform::controls::BoundTextBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    campos::makeReadOnly(*box, {.skipsFocus = true});
    // Zero or a negative maxLength keeps the box's default limit.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

} // namespace forms
