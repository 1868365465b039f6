#pragma once

// Natural-order comparison: runs of decimal digits compare by their numeric
// value, everything else character by character. Both functions return a
// negative number, 0 or a positive number like strcmp, and define a strict
// weak ordering (safe as a sort comparison).
//
// Digit runs compare by value first and, for equal values, the shorter run
// (fewer leading zeros) first: "a1" < "a01" < "a2". A digit run sorts where
// the character '0' would against any other character. Null pointers sort
// before every text and equal to each other.
int strnatcmp(const char *a, const char *b);

// As strnatcmp, but ASCII letters compare without regard to case: "A2" and
// "a2" compare equal.
int strnatcasecmp(const char *a, const char *b);
