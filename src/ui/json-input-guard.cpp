#include "ui/json-input-guard.h"

namespace kestrivale::drevani::ui
{

namespace
{
bool isDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}
bool isSpace(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isWhitespace(c);
}
bool isExponentMark(juce::juce_wchar c)
{
    return c == 'e' || c == 'E';
}

// Where the parser expects a value or a key, a quote opens a string; anywhere
// else the parser fails on it, so it is no string to skip over.
bool opensValue(juce::juce_wchar lastSignificant)
{
    return lastSignificant == 0 || lastSignificant == '{' || lastSignificant == '[' ||
           lastSignificant == ',' || lastSignificant == ':';
}
} // namespace

bool isSafeForJsonParser(const juce::String &text)
{
    if (text.getNumBytesAsUTF8() > static_cast<size_t>(JsonInputLimits::maxBytes))
        return false;

    int depth = 0;
    juce::juce_wchar quote = 0; // the quote of the string being read, 0 outside
    bool escaped = false;
    juce::juce_wchar lastSignificant = 0;
    juce::juce_wchar prev = 0, prevPrev = 0;
    enum class Run
    {
        none,
        integer,
        fraction,
        exponent
    } run = Run::none;
    int runDigits = 0;

    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
            {
                quote = 0;
                lastSignificant = c;
            }
            prevPrev = prev;
            prev = c;
            continue;
        }

        if (isDigit(c))
        {
            if (run == Run::none)
            {
                runDigits = 0;
                if (prev == '.')
                    run = Run::fraction;
                else if (isExponentMark(prev) ||
                         ((prev == '+' || prev == '-') && isExponentMark(prevPrev)))
                    run = Run::exponent;
                else
                    run = Run::integer;
            }
            // Leading zeros of an exponent are skipped by the reader.
            if (!(run == Run::exponent && runDigits == 0 && c == '0'))
                ++runDigits;
            if (run == Run::integer && runDigits > JsonInputLimits::maxIntegerDigits)
                return false;
            if (run == Run::exponent && runDigits > JsonInputLimits::maxExponentDigits)
                return false;
        }
        else
        {
            run = Run::none;
        }

        if (c == '{' || c == '[')
        {
            if (++depth > JsonInputLimits::maxDepth)
                return false;
        }
        else if (c == '}' || c == ']')
        {
            if (depth > 0)
                --depth;
        }
        else if ((c == '"' || c == '\'') && opensValue(lastSignificant))
        {
            quote = c;
        }
        else if (c == '-' && !isExponentMark(prev))
        {
            // The parser takes whatever follows a minus (blanks skipped) as a
            // digit; anything but a digit there is garbage it must not see.
            auto q = p;
            while (!q.isEmpty() && isSpace(*q))
                ++q;
            if (!isDigit(*q))
                return false;
        }

        if (!isSpace(c))
            lastSignificant = c;
        prevPrev = prev;
        prev = c;
    }
    return true;
}

juce::String withBoundedExponent(const juce::String &numberText)
{
    // Walk the text as the reader does: blanks, a sign, digits with at most
    // one point, then an exponent mark, a sign and the exponent digits.
    auto s = numberText.getCharPointer().findEndOfWhitespace();
    if (*s == '-' || *s == '+')
        ++s;
    bool point = false;
    while (isDigit(*s) || (*s == '.' && !point))
    {
        if (*s == '.')
            point = true;
        ++s;
    }
    if (!isExponentMark(*s))
        return numberText;
    ++s;
    if (*s == '-' || *s == '+')
        ++s;
    auto digitsStart = s;
    while (*s == '0')
        ++s;
    int significant = 0;
    auto digitsEnd = s;
    while (isDigit(*digitsEnd))
    {
        ++significant;
        ++digitsEnd;
    }
    if (significant <= JsonInputLimits::maxExponentDigits)
        return numberText;

    auto head = juce::String(numberText.getCharPointer(), digitsStart);
    auto tail = juce::String(digitsEnd);
    return head + "999999999" + tail;
}

} // namespace kestrivale::drevani::ui
