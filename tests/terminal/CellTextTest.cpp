// Texts laid out in cells: wrapped at blanks, cut with an ellipsis where
// the box is too small, two cells for a wide character.

#include <gtest/gtest.h>

#include <clocale>

#include "ui/text/CellText.h"

using textui::cutMiddle;
using textui::fit;
using textui::wide;
using textui::wrap;
using Lines = std::vector<std::wstring>;

class CellTextTest : public ::testing::Test {
protected:
    // Widths of characters beyond ASCII are known in a UTF-8 locale only.
    void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
};

TEST_F(CellTextTest, TextsWrapAtBlanksAndBreakOnlyWordsLongerThanALine)
{
    struct Case {
        const char* text;
        int width;
        Lines lines;
    } cases[] = {
        {"one two three", 7, {L"one two", L"three"}},
        {"one two three", 13, {L"one two three"}},
        {"first\nsecond", 20, {L"first", L"second"}},
        {"a\n\nb", 20, {L"a", L"", L"b"}},
        {"abcdefghij", 4, {L"abcd", L"efgh", L"ij"}},
        {"go abcdefghij", 4, {L"go", L"abcd", L"efgh", L"ij"}},
        {"tab\there", 20, {L"tab here"}},        // a control character shows as a blank
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 4, {L"\u65E5\u672C", L"\u8A9E"}}, // two cells each
        {"", 5, {L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrap(wide(c.text), c.width), c.lines);
    }
}

TEST_F(CellTextTest, ATextTooLongForItsBoxEndsInAnEllipsisOnItsLastLine)
{
    struct Case {
        const char* text;
        int width;
        int height;
        Lines lines;
    } cases[] = {
        {"one two three four", 9, 2, {L"one two", L"three fo\u2026"}},
        {"one two three", 9, 2, {L"one two", L"three"}},
        {"one\ntwo\nthree", 9, 2, {L"one", L"two thre\u2026"}},
        {"one\ntwo\n3", 9, 2, {L"one", L"two 3\u2026"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fit(wide(c.text), c.width, c.height), c.lines);
    }
}

TEST_F(CellTextTest, AnItemNameCutInTheMiddleKeepsItsBeginningAndItsEnd)
{
    EXPECT_EQ(cutMiddle(L"Applications/DSL Modem/Control.app", 15), L"Applica\u2026rol.app");
    EXPECT_EQ(cutMiddle(L"short", 15), L"short");
}
