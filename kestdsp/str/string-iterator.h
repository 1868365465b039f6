#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kestdsp/str/char-sets.h"

namespace kestdsp::str
{
// A cursor over a text it does not own, with a memory of remembered ranges
// that popMemory joins. The text must outlive the iterator and stay unchanged
// while ranges are remembered.
//
// Counts: max 0 means no limit, a negative max means no step. move, back and
// toEnd may leave the text; the cursor then reads as no character (matching
// no character and no set) and remembered ranges are cut to the text.
// All members belong to the one thread that uses the iterator.
class StringIterator
{
  public:
    // A remembered range [from, to) of the text.
    struct sub_mem
    {
        const char *from;
        const char *to;
    };

    explicit StringIterator(const std::string &text);

    // Back to the first character; takes the text's length again. Keeps the
    // memory list but zeroes memoryLength.
    void restart();
    void toEnd();
    void start();
    void move(int n);
    void back(int n);
    void remember();
    std::string popMemory();

    void moveTo(char c);
    void moveTo(std::string_view set);
    void movePast(char c, int max);
    void movePast(std::string_view set, int max);
    void consume(char c, int max);
    void consume(std::string_view set, int max);
    void backTo(char c);
    void backTo(std::string_view set);
    void backPast(char c);
    // Steps back over at most max characters equal to c (or in set) and
    // remembers exactly the characters passed over.
    void backConsume(char c, int max);
    void backConsume(std::string_view set, int max);

    bool is(char c) const;
    bool is(std::string_view set) const;
    bool atEnd() const;
    bool atBegin() const;

    void moveToNewLine();
    // Over any run of line feeds, carriage returns and CR LF pairs.
    void movePastNewLine();
    // Over at most max newlines (CR LF, LF or a lone CR each count one),
    // then remembers them.
    void consumeNewLine(int max);
    // Over at most max units: CR LF, CR, LF, blank or tab. Does not remember.
    void consumeSpace(int max);

    std::int32_t position() const { return index; }
    // The character under the cursor; '\0' when the cursor is off the text.
    char current() const;
    std::size_t getMemoryLength() const { return memoryLength; }

  private:
    // -1 when the cursor is off the text, so no character or set matches.
    int peek() const;
    bool peekIn(std::string_view set) const;
    static bool allows(int steps, int max) { return max == 0 || steps < max; }
    void rememberRange(std::int64_t a, std::int64_t b);

    // Positions are indices: a pointer moved off the text would be undefined.
    std::int32_t markIndex = 0;
    std::int32_t index = 0;
    std::int32_t length = 0;
    std::size_t memoryLength = 0;
    const std::string *text;
    std::vector<sub_mem> memory;
};
} // namespace kestdsp::str
