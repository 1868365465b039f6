/*
 * Positions are 32-bit indices that move and back saturate rather than wrap. A scan steps index
 * while peek matches and stops on the first character it does not pass. The consume family first
 * sets markIndex to index, then records the covered stretch as a pointer pair into the text.
 * popMemory joins the recorded pairs in order and empties the list; start, a scan and remember()
 * record the same way by hand.
 */
#include "kestdsp/str/string-iterator.h"

#include <algorithm>
#include <limits>

#include "kestdsp/cha/character.h"

namespace kestdsp::str
{
namespace
{
std::int32_t clampToIndex(std::int64_t value)
{
    using Limits = std::numeric_limits<std::int32_t>;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, Limits::min(), Limits::max()));
}
} // namespace

StringIterator::StringIterator(const std::string &t) : text(&t)
{
    restart();
}

void StringIterator::restart()
{
    index = 0;
    length = clampToIndex(static_cast<std::int64_t>(text->size()));
    markIndex = 0;
    memoryLength = 0;
}

void StringIterator::toEnd()
{
    // On an empty text this is -1, off the text, so a following backward scan does nothing.
    index = length - 1;
}

void StringIterator::start()
{
    markIndex = index;
}

void StringIterator::move(int n)
{
    index = clampToIndex(std::int64_t{index} + n);
}

void StringIterator::back(int n)
{
    index = clampToIndex(std::int64_t{index} - n);
}

void StringIterator::remember()
{
    rememberRange(markIndex, index);
}

std::string StringIterator::popMemory()
{
    std::string joined;
    // memoryLength is only a reserve hint; after restart zeroes it, the join still grows to fit
    // the ranges kept.
    joined.reserve(memoryLength);
    for (const sub_mem &range : memory)
        joined.append(range.from, range.to);
    memory.clear();
    memoryLength = 0;
    return joined;
}

void StringIterator::moveTo(char c)
{
    // Compared as unsigned values because peek returns 0 to 255; a char above 127 would otherwise
    // never match.
    const int wanted = static_cast<unsigned char>(c);
    while (index < length && peek() != wanted)
        ++index;
}

void StringIterator::moveTo(std::string_view set)
{
    while (index < length && !peekIn(set))
        ++index;
}

void StringIterator::movePast(char c, int max)
{
    if (max < 0)
        return;
    const int wanted = static_cast<unsigned char>(c);
    for (int steps = 0; index < length && peek() == wanted && allows(steps, max); ++steps)
        ++index;
}

void StringIterator::movePast(std::string_view set, int max)
{
    if (max < 0)
        return;
    for (int steps = 0; index < length && peekIn(set) && allows(steps, max); ++steps)
        ++index;
}

void StringIterator::consume(char c, int max)
{
    // A failed match remembers an empty range, so the next popMemory yields the empty text.
    markIndex = index;
    movePast(c, max);
    remember();
}

void StringIterator::consume(std::string_view set, int max)
{
    markIndex = index;
    movePast(set, max);
    remember();
}

void StringIterator::backTo(char c)
{
    const int wanted = static_cast<unsigned char>(c);
    // Stops on a match or at index 0, whatever the first character is.
    while (index > 0 && peek() != wanted)
        --index;
}

void StringIterator::backTo(std::string_view set)
{
    while (index > 0 && !peekIn(set))
        --index;
}

void StringIterator::backPast(char c)
{
    const int wanted = static_cast<unsigned char>(c);
    while (index > 0 && peek() == wanted)
        --index;
}

void StringIterator::backConsume(char c, int max)
{
    backConsume(std::string_view(&c, 1), max);
}

void StringIterator::backConsume(std::string_view set, int max)
{
    markIndex = index;
    // From "ab--" with the cursor on the last '-' and set "-", two steps leave the cursor on 'b'
    // and remember [2, 4), the "--".
    std::int32_t const from = index;
    if (max >= 0)
        for (int steps = 0; index > 0 && peekIn(set) && allows(steps, max); ++steps)
            --index;
    // The cursor stops on the first character it did not pass over.
    rememberRange(std::int64_t{index} + 1, std::int64_t{from} + 1);
}

bool StringIterator::is(char c) const
{
    return peek() == static_cast<unsigned char>(c);
}

bool StringIterator::is(std::string_view set) const
{
    return peekIn(set);
}

bool StringIterator::atEnd() const
{
    return index >= length;
}

bool StringIterator::atBegin() const
{
    return index < 1;
}

void StringIterator::moveToNewLine()
{
    moveTo(std::string_view("\r\n"));
}

void StringIterator::movePastNewLine()
{
    while (index < length)
    {
        if (peek() == '\n')
            ++index;
        else if (peek() == '\r')
        {
            ++index;
            // After a final CR the index may equal length; peek then gives -1 and no LF is taken.
            if (peek() == '\n')
                ++index;
        }
        else
            break;
    }
}

void StringIterator::consumeNewLine(int max)
{
    markIndex = index;
    if (max >= 0)
    {
        // Each pass takes one newline, so CR LF counts once against max.
        for (int count = 0; index < length && allows(count, max); ++count)
        {
            if (peek() == '\n')
                ++index;
            else if (peek() == '\r')
            {
                ++index;
                if (peek() == '\n')
                    ++index;
            }
            else
                break;
        }
    }
    remember();
}

void StringIterator::consumeSpace(int max)
{
    // The mark still moves, so a later remember() covers the space skipped.
    markIndex = index;
    if (max < 0)
        return;
    for (int count = 0; index < length && allows(count, max); ++count)
    {
        if (peek() == '\r')
        {
            ++index;
            if (peek() == '\n')
                ++index;
        }
        else if (peek() == '\n' || peekIn(sets::spaces))
            ++index;
        else
            break;
    }
}

char StringIterator::current() const
{
    const int c = peek();
    // A NUL in the text and a cursor off it both read as '\0'.
    return c < 0 ? '\0' : static_cast<char>(c);
}

int StringIterator::peek() const
{
    // Checks the live size as well as the length restart captured, so a text shortened since then
    // is not read past its end.
    if (index < 0 || index >= length || static_cast<std::size_t>(index) >= text->size())
        return -1;
    return static_cast<unsigned char>((*text)[static_cast<std::size_t>(index)]);
}

bool StringIterator::peekIn(std::string_view set) const
{
    const int c = peek();
    return c >= 0 && cha::isAny(static_cast<char>(c), set);
}

void StringIterator::rememberRange(std::int64_t a, std::int64_t b)
{
    // Both ends are bounded to the text and ordered: a = -1, b = 3 remembers [0, 3), and a mark
    // after the cursor still works.
    const std::int64_t end =
        std::min<std::int64_t>(length, static_cast<std::int64_t>(text->size()));
    const std::int64_t lo = std::clamp<std::int64_t>(std::min(a, b), 0, end);
    const std::int64_t hi = std::clamp<std::int64_t>(std::max(a, b), 0, end);
    const char *base = text->data();
    memory.push_back({base + lo, base + hi});
    memoryLength += static_cast<std::size_t>(hi - lo);
}
} // namespace kestdsp::str
