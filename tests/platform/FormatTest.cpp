/*
 * Table-driven checks of Format, which turns a Variant and a pattern into display text with
 * Spanish conventions: comma decimals, period thousands, Spanish month and weekday names, and
 * Sí/No or Verdadero for booleans. Each Case pairs a value, a pattern and the expected text, and
 * expectFormats runs a table of them, labelling any failure with its value and pattern. The tables
 * cover numeric sections, character placeholders, date tokens, values converted to fit a pattern's
 * kind, the empty pattern and the named Yes/No pattern. They also check the SpanishNames lookups
 * and the type-mismatch error for binary values.
 */
#include "platform/Format.h"
#include "platform/SpanishNames.h"
#include "platform/VbError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// One table row. Pattern and expected text are UTF-8 literals, so characters such as € or º
// survive the conversion in expectFormats.
struct Case {
    Variant value;
    const char* pattern;
    const char* expected;
};

void expectFormats(const std::vector<Case>& cases)
{
    for (const auto& c : cases) {
        // Attaches the value and pattern to any failing check in this iteration, so one bad row in
        // a long table can be identified.
        SCOPED_TRACE(::testing::PrintToString(c.value) + " with \"" + c.pattern + "\"");
        // Compares as std::string so gtest prints both sides readably when they differ.
        EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern)).toStdString(), c.expected);
    }
}

// Builds a Date variant. The time defaults to midnight, so date-only cases carry no fraction of a
// day.
Variant dt(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return Variant(DateValue(QDate(y, m, d), QTime(h, n, s)));
}

// The explicit Null value is distinct from the default-constructed empty Variant(). The tables
// show them formatting differently: empty counts as zero, while Null gives empty text.
const Variant kNull = Variant::null();

} // namespace

// The patterns the program uses, with the Spanish display they must give.
TEST(FormatTest, NumericPatternsOfTheProgram)
{
    // Rounding is half away from zero at the last shown digit: 2.675 with 0.00 gives 2,68, -0.125
    // gives -0,13, and 999.999 carries to 1.000,00 €. The English-style #,##0.00 and the
    // Spanish-style #.##0,00 give the same text. Integer digits are never cut (12345 with 00 stays
    // 12345), and ### prints nothing for zero.
    expectFormats({
        {Variant(1234.5), "#,##0.00 €", "1.234,50 €"},
        {Variant(0), "#,##0.00 €", "0,00 €"},
        {Variant(-1234.5), "#,##0.00 €", "-1.234,50 €"},
        {Variant(1234567.125), "#,##0.00 €", "1.234.567,13 €"},
        {Variant(999.999), "#,##0.00 €", "1.000,00 €"},
        {Variant(0.5), "#,##0.00 €", "0,50 €"},
        {Variant(1234.5), "#,##0.00", "1.234,50"},
        {Variant(123.4), "#,##0.00", "123,40"},
        {Variant(1234.5), "#.##0,00", "1.234,50"},
        {Variant(1234.5), "#.##0,00 \"€\"", "1.234,50 €"},
        {Variant(1234.5), "#.##0,000 \"€\"", "1.234,500 €"},
        {Variant(1.5), "#,##0.0000 €", "1,5000 €"},
        {Variant(21), "#0.00\"%\"", "21,00%"},
        {Variant(2.675), "0.00", "2,68"},
        {Variant(-0.125), "0.00", "-0,13"},
        {Variant(1234.5), "0.00", "1234,50"},
        {Variant(1.23456), "0.0000", "1,2346"},
        {Variant(7), "0.0000", "7,0000"},
        {Variant(2.5), "0", "3"},
        {Variant(1234567.0), "0", "1234567"},
        {Variant(1), "#0", "1"},
        {Variant(0), "#0", "0"},
        {Variant(21), "#0", "21"},
        {Variant(0), "###", ""},
        {Variant(45), "###", "45"},
        {Variant(3), "00", "03"},
        {Variant(12345), "00", "12345"},
        {Variant(3), " 00 ", " 03 "},
        {Variant(1), "000", "001"},
        {Variant(7), "0000", "0007"},
        {Variant(8001), "00000", "08001"},
        {Variant(12), "00000", "00012"},
        {Variant(123456.4), "00000000", "00123456"},
        {Variant(123450), "0000000000", "0000123450"},
        {Variant(30001), "#####0000", "30001"},
        {Variant(1), "#####0000", "0001"},
    });
}

TEST(FormatTest, EmptyNullBooleanAndTextValuesWithNumericPatterns)
{
    // An empty Variant counts as zero under a numeric pattern. Null gives empty text unless a
    // fourth section exists, which is then used (giving nulo). True formats as -1. Text that
    // parses as a Spanish number is reformatted, while other text is returned unchanged. A date
    // becomes its serial: 5 March 2012 at noon is 40973,50, the half being the time of day.
    expectFormats({
        {Variant(), "0.00", "0,00"},
        {Variant(), "#,##0.00 €", "0,00 €"},
        {kNull, "0.00", ""},
        {kNull, "#,##0.00 €", ""},
        {kNull, "0;-0;\\c\\e\\r\\o;\\n\\u\\l\\o", "nulo"},
        {Variant(true), "0", "-1"},
        {Variant(false), "0.00", "0,00"},
        {Variant("12,5"), "0.00", "12,50"},
        {Variant("1.234,5 €"), "#,##0.00", "1.234,50"},
        {Variant("abc"), "0.00", "abc"},
        {Variant(""), "0.00", ""},
        {Variant(std::int16_t(42)), "000", "042"},
        {dt(2012, 3, 5, 12), "0.00", "40973,50"},
    });
}

TEST(FormatTest, NegativesAndZeros)
{
    // A value that rounds to zero takes the zero section when there is one, whatever its sign:
    // 0.001 and -0.001 both give - under 0.00;(0.00);\-. An empty negative section falls back to
    // the first section with the sign kept (-5 gives -5). An empty zero section likewise falls
    // back to the first.
    expectFormats({
        // A value that rounds to zero shows no sign.
        {Variant(-0.001), "0.00", "0,00"},
        {Variant(-0.4), "0", "0"},
        {Variant(-0.001), "#,##0.00 €", "0,00 €"},
        {Variant(-2.5), "0", "-3"},
        {Variant(-7), "0000", "-0007"},
        // Sections: the negative one shows the absolute value.
        {Variant(-5), "0.00;(0.00)", "(5,00)"},
        {Variant(5), "0.00;(0.00)", "5,00"},
        {Variant(0), "0.00;(0.00);\\-", "-"},
        {Variant(0.001), "0.00;(0.00);\\-", "-"},
        {Variant(-0.001), "0.00;(0.00);\\-", "-"},
        {Variant(-5), "0;;\\-", "-5"},
        {Variant(0), "0;-0;", "0"},
    });
}

TEST(FormatTest, PlaceholdersLiteralsAndScaling)
{
    // A comma between digit placeholders turns on grouping, so 5 with 0,000 gives 0.005. Each
    // comma right after the last integer placeholder divides by 1000: 1234567 gives 1.235 with
    // #,##0, and 1,23 with 0,,.00. Percent multiplies by 100. E+ always shows the exponent sign,
    // while E- shows it only for negative exponents.
    expectFormats({
        {Variant(1234567), "#,##0", "1.234.567"},
        {Variant(999), "#,##0", "999"},
        {Variant(1000), "#,##0", "1.000"},
        {Variant(5), "0,000", "0.005"},
        {Variant(1e20), "#,##0", "100.000.000.000.000.000.000"},
        {Variant(1234567), "000-0000", "123-4567"},
        {Variant(1234), "\\N\\º 0", "Nº 1234"},
        {Variant(5), "\"Total: \"0", "Total: 5"},
        {Variant(1.5), "0.0#", "1,5"},
        {Variant(1.25), "0.0#", "1,25"},
        {Variant(0.5), "#.##", ",5"},
        {Variant(12.5), ".00", "12,50"},
        {Variant(0.5), ".00", ",50"},
        {Variant(0.255), "0%", "26%"},
        {Variant(0.285), "0.0%", "28,5%"},
        {Variant(1234567), "#,##0,", "1.235"},
        {Variant(1234567), "0,,.00", "1,23"},
        {Variant(1234.5), "0.00E+00", "1,23E+03"},
        {Variant(0.000123), "0.00E-00", "1,23E-04"},
        {Variant(1234.5), "0.00E-00", "1,23E03"},
        {Variant(9.999), "0.00E+00", "1,00E+01"},
        {Variant(0), "0.00E+00", "0,00E+00"},
    });
}

TEST(FormatTest, CharacterPlaceholders)
{
    // @ fills missing characters with spaces, on the left by default and on the right after !,
    // while & adds no fill. Longer text is never cut: the surplus goes to the leftmost
    // placeholder, or to the rightmost with ! (abcdef gives abcd-ef with @-@@ and ab-cdef with
    // !@@-@). > and < change case. The second section serves empty or Null text, and numbers and
    // booleans are converted to Spanish text first.
    expectFormats({
        {Variant("20851234561234567890"), "@@@@-@@@@-@@-@@@@@@@@@@", "2085-1234-56-1234567890"},
        {Variant("abc"), "@@@@@", "  abc"},
        {Variant("abc"), "!@@@@@", "abc  "},
        {Variant("abc"), "&&&&&", "abc"},
        {Variant("abcdef"), "@@@", "abcdef"},
        {Variant("abcdef"), "@-@@", "abcd-ef"},
        {Variant("abcdef"), "!@@-@", "ab-cdef"},
        {Variant("España"), ">", "ESPAÑA"},
        {Variant("ESPAÑA"), "<@@@@@@@", " españa"},
        {Variant(""), "@@;\"vacío\"", "vacío"},
        {kNull, "@@;\"vacío\"", "vacío"},
        {kNull, "@@", ""},
        {kNull, "@@@@-@@@@-@@-@@@@@@@@@@", ""},
        {Variant(), "@", " "},
        {Variant(12.5), "@@@@@@", "  12,5"},
        {Variant(true), "@", "Verdadero"},
    });
}

TEST(FormatTest, DatePatternsOfTheProgram)
{
    const Variant march5 = dt(2012, 3, 5, 17, 30);
    const Variant stamp = dt(2012, 3, 5, 17, 3, 9);
    const Variant april5 = dt(2012, 4, 5);
    // Date tokens are matched regardless of case (MM, YYYY, DD, Nn, Ss), and two-letter tokens pad
    // to two digits, so 8:05:00 under hhnnss gives 080500.
    expectFormats({
        {march5, "mm/dd/yyyy", "03/05/2012"},
        {march5, "dd/mm/yyyy", "05/03/2012"},
        {march5, "dd/MM/yyyy", "05/03/2012"},
        {dt(2012, 1, 1), "YY", "12"},
        {dt(2012, 1, 1), "YYYY", "2012"},
        {april5, "YYYYMMDD", "20120405"},
        {april5, "yyyymmdd", "20120405"},
        {stamp, "hhnnss", "170309"},
        {stamp, "yyyymmddhhNnSs", "20120305170309"},
        {april5, "DDMMYY", "050412"},
        {dt(2012, 3, 5, 8, 5, 0), "hhnnss", "080500"},
        {dt(2012, 3, 5, 23, 59, 59), "hh:nn:ss", "23:59:59"},
    });
}

TEST(FormatTest, DateTokens)
{
    const Variant monday = dt(2012, 3, 5, 17, 3, 9);
    // The count of d's picks day, abbreviated weekday, weekday, short date or long date, and m
    // right after h means minutes. AM/PM and a/p switch to a twelve-hour clock in the marker's
    // case, showing midnight as 12. w counts Sunday as 1, so Monday is 2. y is the day of the
    // year: 31+29+5 is 65 in leap 2012. ww starts weeks on Sunday: 1 January 2012 was a Sunday, so
    // the 7th is week 1, the 8th week 2 and 31 December week 53.
    expectFormats({
        {monday, "d/m/yy", "5/3/12"},
        {monday, "ddd", "lun"},
        {monday, "dddd", "lunes"},
        {monday, "ddddd", "05/03/2012"},
        {monday, "dddddd", "lunes, 5 de marzo de 2012"},
        {monday, "mmm", "mar"},
        {monday, "mmmm", "marzo"},
        {monday, "MMMM \"de\" yyyy", "marzo de 2012"},
        {monday, "hh:mm", "17:03"},
        {monday, "h\\hmm", "17h03"},
        {monday, "mm", "03"},
        {monday, "h:nn AM/PM", "5:03 PM"},
        {monday, "h:nn am/pm", "5:03 pm"},
        {dt(2012, 3, 5, 0, 15), "h:nn a/p", "12:15 a"},
        {monday, "w", "2"},
        {monday, "q", "1"},
        {monday, "y", "65"},
        {dt(2012, 1, 1), "ww", "1"},
        {dt(2012, 1, 8), "ww", "2"},
        {dt(2012, 12, 31), "ww", "53"},
        {dt(2012, 1, 7), "ww", "1"},
        {dt(2012, 1, 7), "ddd dddd", "sáb sábado"},
        {dt(2012, 8, 15), "mmm", "ago"},
        {dt(2012, 11, 4), "q", "4"},
        {dt(2012, 3, 5, 9), "\"Hoy: \"dd", "Hoy: 05"},
    });
}

TEST(FormatTest, DatePatternsConvertOtherValues)
{
    // A number under a date pattern is read as a serial day: 40973.5 is 5 March 2012 at noon, and
    // 41004 is 31 days later, 5 April. A day/month/year string is parsed, unparseable text comes
    // back unchanged, and Null gives empty text. The empty Variant is serial 0, shown as
    // 30/12/1899.
    expectFormats({
        {Variant(40973.5), "dd/mm/yyyy hh:nn", "05/03/2012 12:00"},
        {Variant(41004), "yyyymmdd", "20120405"},
        {Variant("25/12/2012"), "yyyymmdd", "20121225"},
        {Variant("no es fecha"), "dd/mm/yyyy", "no es fecha"},
        {kNull, "dd/mm/yyyy", ""},
        {Variant(), "dd/mm/yyyy", "30/12/1899"},
        // A Date value with a numeric pattern formats its serial.
        {dt(2012, 3, 5), "0000", "40973"},
        // A Date value with a pattern of literals only.
        {dt(2012, 3, 5), "\\-", "-"},
    });
}

TEST(FormatTest, WithoutPatternGivesTheDefaultText)
{
    // With no pattern the value's default text is used: comma decimals, Verdadero for true, and
    // dd/mm/yyyy dates with the time appended only when it is not midnight.
    expectFormats({
        {Variant(), "", ""},
        {kNull, "", ""},
        {Variant(1234.5), "", "1234,5"},
        {Variant(true), "", "Verdadero"},
        {dt(2012, 3, 5), "", "05/03/2012"},
        {dt(2012, 3, 5, 17, 30), "", "05/03/2012 17:30:00"},
        {Variant("texto"), "", "texto"},
    });
}

TEST(FormatTest, BinaryValuesAreATypeMismatch)
{
    try {
        // A byte array must throw VbError. Reaching ADD_FAILURE means nothing was raised, and the
        // catch checks the error number.
        Format(Variant(QByteArray("x")), QString());
        ADD_FAILURE() << "no error raised";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), vberr::TypeMismatch);
    }
}

TEST(SpanishNamesTest, MonthAndWeekdayNames)
{
    // Months count from 1 for January and weekdays from 1 for Sunday. Numbers out of range give an
    // empty string, not an error.
    EXPECT_EQ(spanishMonthName(1), QStringLiteral("enero"));
    EXPECT_EQ(spanishMonthName(9), QStringLiteral("septiembre"));
    EXPECT_EQ(spanishMonthName(12), QStringLiteral("diciembre"));
    EXPECT_EQ(spanishMonthAbbreviation(12), QStringLiteral("dic"));
    EXPECT_EQ(spanishWeekdayName(1), QStringLiteral("domingo"));
    EXPECT_EQ(spanishWeekdayName(4), QStringLiteral("miércoles"));
    EXPECT_EQ(spanishWeekdayAbbreviation(7), QStringLiteral("sáb"));
    EXPECT_TRUE(spanishMonthName(0).isEmpty());
    EXPECT_TRUE(spanishMonthName(13).isEmpty());
    EXPECT_TRUE(spanishWeekdayName(8).isEmpty());
}

TEST(FormatTest, TheNamedYesNoFormat)
{
    // Yes/No is matched regardless of case. Any nonzero value, including the text -1, gives Sí,
    // zero gives No, and Null gives empty text.
    EXPECT_EQ(Format(Variant(true), QStringLiteral("Yes/No")), QStringLiteral("Sí"));
    EXPECT_EQ(Format(Variant(false), QStringLiteral("Yes/No")), QStringLiteral("No"));
    EXPECT_EQ(Format(Variant(1), QStringLiteral("yes/no")), QStringLiteral("Sí"));
    EXPECT_EQ(Format(Variant(0.0), QStringLiteral("Yes/No")), QStringLiteral("No"));
    EXPECT_EQ(Format(Variant(QStringLiteral("-1")), QStringLiteral("Yes/No")), QStringLiteral("Sí"));
    EXPECT_EQ(Format(Variant::null(), QStringLiteral("Yes/No")), QString());
}
