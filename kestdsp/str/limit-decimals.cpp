/*
 * Parses the text left to right with one StringIterator, popping each part in turn: sign, integer
 * digits, point, then at most one fraction digit more than the budget allows. The first dropped
 * digit alone decides rounding. A carry runs back through the kept fraction digits and, past them,
 * into the integer through incrementInteger, which may cost a decimal. Each exit then pads or
 * trims the fraction and joins the parts.
 */
#include "kestdsp/str/limit-decimals.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "kestdsp/str/char-sets.h"
#include "kestdsp/str/string-iterator.h"
#include "kestdsp/str/string-ops.h"

namespace kestdsp::str
{
namespace
{
// Adds one to the integer digits with decimal carry. An empty part (a zero
// dropped by dropLeadingZero) counts as "0". Returns whether the part gained
// a digit, which spends one of the total digits.
bool incrementInteger(std::string &integer)
{
    if (integer.empty())
    {
        integer.push_back('1');
        return true;
    }
    // From the last digit, nines become zeros and carry on: "199" gives "200" and false, "99"
    // gives "100" and true.
    for (auto it = integer.rbegin(); it != integer.rend(); ++it)
    {
        if (*it != '9')
        {
            ++*it;
            return false;
        }
        *it = '0';
    }
    integer.insert(integer.begin(), '1');
    return true;
}

std::string zeros(std::int64_t count)
{
    return std::string(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)), '0');
}

void padZeros(std::string &fraction, std::int64_t width)
{
    // Widths past int only come from absurd digit budgets; cap rather than wrap.
    padRight(fraction, "0",
             static_cast<int>(std::min<std::int64_t>(width, std::numeric_limits<int>::max())));
}
} // namespace

std::string limitDecimals(const std::string &text, int totalDigits, int minDecimals,
                          int maxDecimals, bool trimZeros, bool dropLeadingZero)
{
    StringIterator it(text);
    it.restart();
    it.movePast(sets::blanks, 0);
    it.start();

    it.consume(sets::signs, 1);
    const std::string sign = it.popMemory();
    it.consume(sets::digits, 0);
    std::string integer = it.popMemory();
    // Only a written lone "0" is dropped; a text with no integer digits still gets "0" here.
    if (dropLeadingZero && integer == "0")
        integer.clear();
    else if (integer.empty())
        integer.push_back('0');

    it.consume('.', 1);
    // Without a point the text returns at once, unpadded: "12" with minDecimals 2 gives "12".
    if (it.popMemory().empty())
        return sign + integer;

    // 64-bit so that extreme budgets neither overflow nor wrap.
    std::int64_t allowed = std::max<std::int64_t>(
        std::int64_t{totalDigits} - static_cast<std::int64_t>(integer.size()), 0);
    // Fraction digits left after the whole integer part: totalDigits 6 and "123" leave 3, and 4
    // are read so the fourth can round. The limit is at least 1, never the 0 that consume takes as
    // no limit.
    const int readLimit =
        static_cast<int>(std::min<std::int64_t>(allowed + 1, std::numeric_limits<int>::max()));
    it.consume(sets::digits, readLimit);
    std::string fraction = it.popMemory();
    // A negative maxDecimals keeps no decimals.
    const auto keep = static_cast<std::size_t>(
        std::max<std::int64_t>(std::min<std::int64_t>(maxDecimals, allowed), 0));

    if (fraction.size() > keep)
    {
        // Half up on that single digit: keeping 2 of "2349" looks only at '4' and cuts to "23".
        if (fraction[keep] < '5')
        {
            fraction.resize(keep);
        }
        else
        {
            // Raise the kept digits by one unit of the last kept place.
            const std::size_t m = std::max<std::size_t>(keep, 1);
            // Backs over trailing nines: keeping 3 of "2996" stops at pos 0 and gives "3". With
            // keep 0, m is 1 and the scan tests the dropped digit itself, so either outcome
            // carries into the integer.
            std::size_t j = m;
            while (j > 0 && fraction[j - 1] == '9')
                --j;
            const bool found = j > 0;
            const std::size_t pos = j - 1;

            if (found && pos == 0 && keep == 0)
            {
                if (incrementInteger(integer))
                    --allowed;
                fraction.clear();
            }
            else if (found)
            {
                fraction.resize(pos + 1);
                ++fraction[pos];
                if (dropLeadingZero && integer == "0" && minDecimals >= allowed)
                {
                    if (!trimZeros)
                        padZeros(fraction, allowed + 1);
                    return sign + "." + fraction;
                }
                if (!trimZeros)
                    padZeros(fraction, std::min<std::int64_t>(minDecimals, allowed));
                return sign + integer + "." + fraction;
            }
            else
            {
                // All kept digits were nines: "9.95" with totalDigits 2 and one decimal becomes
                // "10", and the spent decimal leaves no room for padding.
                if (incrementInteger(integer))
                    --allowed;
                if (minDecimals >= 0 && !trimZeros)
                {
                    const std::string padded = zeros(std::min<std::int64_t>(minDecimals, allowed));
                    if (!padded.empty())
                        return sign + integer + "." + padded;
                }
                return sign + integer;
            }
        }
    }

    // Reached with no rounding or after a carry that kept no decimals; padding is capped by the
    // remaining budget.
    if (trimZeros && !fraction.empty())
        removeTrailingZeros(fraction);
    else
        padZeros(fraction, std::min<std::int64_t>(minDecimals, allowed));
    return fraction.empty() ? sign + integer : sign + integer + "." + fraction;
}
} // namespace kestdsp::str
