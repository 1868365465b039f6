#include "strnatcmp.h"

#include <cstddef>

namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

unsigned char fold(char c, bool ignoreCase)
{
    auto u = static_cast<unsigned char>(c);
    if (ignoreCase && u >= 'A' && u <= 'Z')
        return static_cast<unsigned char>(u - 'A' + 'a');
    return u;
}

int sign(long v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Compares the digit runs starting at a and b by value, then by length. The
// values are compared as digit strings, so no run is too long to compare.
// Advances both pointers past their runs.
int compareNumbers(const char *&a, const char *&b)
{
    const char *aStart = a, *bStart = b;
    while (*a == '0')
        ++a;
    while (*b == '0')
        ++b;
    const char *aSig = a, *bSig = b;
    while (isDigit(*a))
        ++a;
    while (isDigit(*b))
        ++b;
    auto aLen = a - aSig, bLen = b - bSig;
    if (aLen != bLen)
        return sign(static_cast<long>(aLen - bLen));
    for (std::ptrdiff_t i = 0; i < aLen; ++i)
        if (aSig[i] != bSig[i])
            return aSig[i] < bSig[i] ? -1 : 1;
    return sign(static_cast<long>((a - aStart) - (b - bStart)));
}

int compare(const char *a, const char *b, bool ignoreCase)
{
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    for (;;)
    {
        bool aDigit = isDigit(*a), bDigit = isDigit(*b);
        if (aDigit && bDigit)
        {
            if (int r = compareNumbers(a, b))
                return r;
            continue;
        }
        // One side ends, or at most one side starts a digit run: a digit run
        // ranks as '0', and no other character equals '0', so ties only
        // remain between equal plain characters.
        unsigned char ca = aDigit ? '0' : fold(*a, ignoreCase);
        unsigned char cb = bDigit ? '0' : fold(*b, ignoreCase);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
        ++a;
        ++b;
    }
}
} // namespace

int strnatcmp(const char *a, const char *b)
{
    return compare(a, b, false);
}

int strnatcasecmp(const char *a, const char *b)
{
    return compare(a, b, true);
}
