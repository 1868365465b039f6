/*
 * Checks StringIterator, a cursor over a string that walks forward and back by counts, up to or
 * past a character, a set such as DIGITS, or newlines, and is clamped back into the text. The
 * consume calls move the same way but also record what they pass in a memory that popMemory
 * returns and clears; start marks where memory begins and remember extends it to the cursor.
 */
#include <string>

#include <gtest/gtest.h>

#include "kestdsp/str/string-iterator.h"

namespace
{
using kestdsp::str::StringIterator;

TEST(StringIterator, NewLines)
{
    const std::string text = "ab\r\ncd";
    StringIterator it(text);
    // moveToNewLine stops on the '\r' at 2, and movePastNewLine then steps over the whole "\r\n"
    // as one newline.
    it.moveToNewLine();
    EXPECT_EQ(it.position(), 2);
    it.movePastNewLine();
    EXPECT_EQ(it.current(), 'c');

    it.restart();
    it.move(2);
    it.consumeNewLine(1);
    EXPECT_EQ(it.position(), 4);
    EXPECT_EQ(it.popMemory(), "\r\n");

    const std::string mixed = "\n\r\r\nx";
    StringIterator m(mixed);
    // A lone '\n' and a lone '\r' each count as one newline, so two newlines are "\n\r"; the
    // following "\r\n" counts as one.
    m.consumeNewLine(2);
    EXPECT_EQ(m.popMemory(), "\n\r");
    m.restart();
    // movePastNewLine passes every newline in a row, reaching 'x' after three of them.
    m.movePastNewLine();
    EXPECT_EQ(m.current(), 'x');
}

TEST(StringIterator, ConsumeAndMemory)
{
    const std::string text = "1234";
    StringIterator it(text);
    // A count of 2 stops after two digits even though more follow; a count of 0 means no limit.
    it.consume(kestdsp::str::DIGITS, 2);
    EXPECT_EQ(it.getMemoryLength(), 2u);
    it.consume('3', 0);
    EXPECT_EQ(it.popMemory(), "123");
    EXPECT_EQ(it.getMemoryLength(), 0u);
    // Popping clears memory, so a second pop returns an empty string.
    EXPECT_EQ(it.popMemory(), "");

    it.restart();
    // A negative count consumes nothing and leaves the cursor at 0.
    it.consume('1', -1);
    EXPECT_EQ(it.position(), 0);
    it.consume(kestdsp::str::DIGITS, 0);
    EXPECT_TRUE(it.atEnd());
    EXPECT_EQ(it.popMemory(), "1234");
}

TEST(StringIterator, MovesAndBounds)
{
    const std::string text = "  aa12b";
    StringIterator it(text);
    EXPECT_TRUE(it.atBegin());
    it.movePast(' ', 0);
    EXPECT_EQ(it.position(), 2);
    it.movePast('a', 1);
    EXPECT_EQ(it.position(), 3);
    it.moveTo(kestdsp::str::DIGITS);
    EXPECT_EQ(it.position(), 4);
    it.moveTo('z');
    EXPECT_TRUE(it.atEnd());
    // Past the last character current() reads '\0'.
    EXPECT_EQ(it.current(), '\0');

    // toEnd stops on the last character, unlike the failed moveTo, which went past it; is("xb")
    // holds because 'b' is one of the listed characters.
    it.toEnd();
    EXPECT_TRUE(it.is('b'));
    EXPECT_TRUE(it.is("xb"));
    it.backTo('a');
    EXPECT_EQ(it.position(), 3);
    // backPast steps over both a's and stops at 1, on the space before them.
    it.backPast('a');
    EXPECT_EQ(it.position(), 1);
    it.backTo('q');
    EXPECT_EQ(it.position(), 0);

    // Off the text the cursor reads no character; walks come back in range.
    it.back(5);
    EXPECT_FALSE(it.is(' '));
    EXPECT_EQ(it.current(), '\0');
    it.moveTo('a');
    EXPECT_EQ(it.position(), 2);
    // move(100) clamps at the end, and backTo('1') then stops on the digit at 4.
    it.move(100);
    it.backTo('1');
    EXPECT_EQ(it.position(), 4);
    // start marks memory at the cursor (4) without moving; remember after clamping to the end
    // yields "12b".
    it.start();
    it.move(100);
    it.remember();
    EXPECT_EQ(it.popMemory(), "12b");
}

TEST(StringIterator, BackConsumeRemembersWhatItPassed)
{
    const std::string text = "x0099";
    StringIterator it(text);
    it.toEnd();
    // Memory keeps characters in the order they were passed, so walking back over "0099" gives
    // "990".
    it.backConsume('9', 0);
    EXPECT_EQ(it.position(), 2);
    it.backConsume("0", 1);
    EXPECT_EQ(it.position(), 1);
    EXPECT_EQ(it.popMemory(), "990");
}

TEST(StringIterator, ConsumeSpace)
{
    const std::string text = " \t\r\n\r\nx";
    StringIterator it(text);
    // Space, tab and "\r\n" count as three units, leaving the cursor at 4; consumeSpace does not
    // add to memory.
    it.consumeSpace(3);
    EXPECT_EQ(it.position(), 4);
    it.consumeSpace(0);
    EXPECT_EQ(it.current(), 'x');
    EXPECT_EQ(it.popMemory(), "");
}

TEST(StringIterator, EmptyText)
{
    // Every walk on empty text does nothing, and the cursor is at both the begin and the end.
    const std::string text;
    StringIterator it(text);
    it.toEnd();
    it.backTo('a');
    it.backConsume('a', 0);
    it.movePastNewLine();
    it.consume(kestdsp::str::DIGITS, 0);
    EXPECT_EQ(it.popMemory(), "");
    it.restart();
    EXPECT_TRUE(it.atEnd());
    EXPECT_TRUE(it.atBegin());
}
} // namespace
