#pragma once
// An input mask as the masked edit box takes it, and what it means for the
// text.
//
// Mask characters: "#" a digit; "9" a digit, optional; "A" a letter or
// digit; "a" a letter or digit, optional; "?" a letter; "&" any character;
// "C" any character, optional; ">" upper-cases and "<" lower-cases the
// characters after it; "\" makes the next character a literal; "." and ","
// are the decimal and thousands separators (shown as "," and "." under the
// Spanish settings), ":" and "/" the time and date separators; every other
// character is a literal. Letters and digits are the ASCII ones.
//
// Positions: each placeholder and each literal is one position (">" , "<"
// and "\" take none): ">A#######A" has 9, "###\-###\ ###" 11,
// "####\ ####\ ##\ ##########" 23. The text shown (Text) has one character
// per position, the prompt character where nothing was typed; the value
// (ClipText) is the characters typed, without literals and prompts.
//
// An empty mask is no mask: the text is the value.

#include <QChar>
#include <QString>
#include <vector>

namespace platform::controls {

class EditMask {
public:
    enum class Kind { Literal, Digit, Alphanumeric, Letter, Any };
    enum class Case { Keep, Upper, Lower };

    struct Position {
        Kind kind = Kind::Literal;
        bool optional = false;
        Case letterCase = Case::Keep;
        QChar literal; // Literal positions
    };

    EditMask() = default;
    explicit EditMask(const QString& mask);

    const QString& mask() const { return mask_; }
    bool isEmpty() const { return positions_.empty(); }
    int length() const { return static_cast<int>(positions_.size()); }
    int literalCount() const;
    const std::vector<Position>& positions() const { return positions_; }

    // The same mask in QLineEdit's inputMask syntax, with prompt as the
    // blank character (">A#######A" gives ">N9999999N;_").
    QString qtInputMask(QChar prompt) const;

    // Whether c may stand at position index (after its case change).
    bool accepts(int index, QChar c) const;
    // c with the case change of position index.
    QChar cased(int index, QChar c) const;

    // The first position that takes a typed character; 0 without a mask,
    // length() when every position is a literal.
    int firstTypedPosition() const;
    // The text of an empty box: literals and prompts.
    QString emptyText(QChar prompt) const;
    // The value of a shown text: its typed characters, in order.
    QString clipText(const QString& text, QChar prompt) const;
    // The shown text for a value: its characters fill the typed positions
    // in order; a character equal to the literal at the next position is
    // taken as that literal (so a text with the literals lays out as
    // itself), the prompt character leaves a position empty, and a
    // character no position takes is dropped.
    QString layout(const QString& value, QChar prompt) const;

private:
    QString mask_;
    std::vector<Position> positions_;
};

} // namespace platform::controls
