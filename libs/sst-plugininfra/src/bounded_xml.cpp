#include "sst/plugininfra/bounded_xml.h"

namespace sst::plugininfra::xml
{

namespace
{
constexpr auto npos = std::string_view::npos;

bool asciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool asciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
bool hexDigit(unsigned char c)
{
    return asciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool blank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool nameChar(unsigned char c)
{
    return asciiLetter(c) || asciiDigit(c) || c == '_' || c == '-' || c == '.' || c == ':';
}

// The parser takes '<' as the start of an element before a letter, an
// underscore, or any byte from 127 up (it cannot tell letters there).
bool startsElement(unsigned char c)
{
    return asciiLetter(c) || c == '_' || c >= 127;
}

// Bytes of a UTF-8 sequence by its first byte, as the parser counts them.
std::size_t sequenceLength(unsigned char c)
{
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 1;
}

// Read as UTF-8, the parser jumps over a whole sequence at once, so a lead
// byte followed by '<' or a quote would hide that character from it. Every
// byte that a jump covers must be a continuation byte; at the end of the
// text the padding stops the parser.
bool sequencesWhole(std::string_view s)
{
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        auto n = sequenceLength(static_cast<unsigned char>(s[i]));
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
            if (static_cast<unsigned char>(s[i + k]) < 0x80)
                return false;
    }
    return true;
}

// The parser reads "&#" up to the next ';' wherever that is, and jumps over
// everything between when the characters just before it look like digits,
// so "&#x" ... "x;" hides any markup in between. Only whole references
// ("&#x" hex digits ";" or "&#" digits ";") are let through.
bool referencesWhole(std::string_view s)
{
    for (auto at = s.find("&#"); at != npos; at = s.find("&#", at + 2))
    {
        if (at + 2 >= s.size())
            continue; // the text's last characters: read as they stand
        const bool hex = s[at + 2] == 'x';
        const auto from = at + (hex ? 3 : 2);
        const auto semicolon = s.find(';', from);
        if (semicolon == npos)
            return false;
        for (auto k = from; k < semicolon; ++k)
        {
            auto c = static_cast<unsigned char>(s[k]);
            if (!(hex ? hexDigit(c) : asciiDigit(c)))
                return false;
        }
    }
    return true;
}

// The end of a "<?...>" construct. The parser reads "<?xml" as a declaration
// whose quoted values may hold '>', anything else up to the first '>'. Both
// end at the first '>' when no quote comes before it; with quotes, only the
// plain form is taken (a name, then name="value" pairs whose values are
// plain words), where both readings agree. npos: refused.
std::size_t processingEnd(std::string_view s, std::size_t at)
{
    const auto close = s.find('>', at + 2);
    if (close == npos)
        return s.size();
    const auto body = s.substr(at + 2, close - at - 2);
    if (body.find_first_of("\"'") == npos)
        return close + 1;

    std::size_t i{0};
    auto name = [&]
    {
        const auto start = i;
        while (i < body.size() && nameChar(static_cast<unsigned char>(body[i])))
            ++i;
        return i > start;
    };
    auto blanks = [&]
    {
        const auto start = i;
        while (i < body.size() && blank(static_cast<unsigned char>(body[i])))
            ++i;
        return i > start;
    };
    if (!name())
        return npos;
    while (blanks())
    {
        if (i == body.size() || body[i] == '?')
            break;
        if (!name())
            return npos;
        blanks();
        if (i == body.size() || body[i] != '=')
            return npos;
        ++i;
        blanks();
        if (i == body.size() || (body[i] != '"' && body[i] != '\''))
            return npos;
        const auto quote = body[i++];
        while (i < body.size() && nameChar(static_cast<unsigned char>(body[i])))
            ++i;
        if (i == body.size() || body[i] != quote)
            return npos;
        ++i;
    }
    if (i < body.size() && body[i] == '?')
        ++i;
    return i == body.size() ? close + 1 : npos;
}
} // namespace

bool nestingWithin(std::string_view text, std::size_t maxDepth, bool readAsUtf8)
{
    text = text.substr(0, text.find('\0'));
    if (!referencesWhole(text))
        return false;
    // A byte-order mark or a declaration may switch the parser to UTF-8.
    const bool mayBeUtf8 =
        readAsUtf8 || text.substr(0, 3) == "\xEF\xBB\xBF" || text.find("<?") != npos;
    if (mayBeUtf8 && !sequencesWhole(text))
        return false;

    const auto n = text.size();
    auto past = [&](std::size_t from, std::string_view end)
    {
        auto at = text.find(end, from);
        return at == npos ? n : at + end.size();
    };
    std::size_t depth{0};
    for (auto i = text.find('<'); i != npos && i < n; i = text.find('<', i))
    {
        const auto rest = text.substr(i);
        if (rest.substr(0, 4) == "<!--")
            i = past(i + 4, "-->");
        else if (rest.substr(0, 9) == "<![CDATA[")
            i = past(i + 9, "]]>");
        else if (rest.substr(0, 2) == "<?")
        {
            i = processingEnd(text, i);
            if (i == npos)
                return false;
        }
        else if (rest.substr(0, 2) == "</")
        {
            // Outside any element the parser skips it as unknown markup.
            if (depth > 0)
                --depth;
            i = past(i + 2, ">");
        }
        else if (i + 1 < n && startsElement(static_cast<unsigned char>(text[i + 1])))
        {
            // A start tag: the parser takes a quote only as a value's
            // delimiter and stops with an error at any other; '/' outside
            // quotes either ends an empty element or is an error.
            auto j = i + 1;
            bool open{false};
            while (j < n)
            {
                const auto c = text[j];
                if (c == '"' || c == '\'')
                {
                    const auto closing = text.find(c, j + 1);
                    j = closing == npos ? n : closing + 1;
                }
                else if (c == '/' && j + 1 < n && text[j + 1] == '>')
                {
                    j += 2;
                    break;
                }
                else if (c == '>')
                {
                    ++j;
                    open = true;
                    break;
                }
                else
                    ++j;
            }
            if (open && ++depth > maxDepth)
                return false;
            i = j;
        }
        else
            i = past(i + 1, ">"); // "<!" markup and stray '<': unknown, up to '>'
    }
    return true;
}

std::string paddedForParser(const std::string &text)
{
    std::string padded(text.c_str());
    padded.append(16, '\0');
    return padded;
}

bool parseBounded(TiXmlDocument &doc, const std::string &text, TiXmlEncoding encoding)
{
    if (!nestingWithin(text, maxNesting, encoding == TIXML_ENCODING_UTF8))
        return false;
    doc.Parse(paddedForParser(text).c_str(), nullptr, encoding);
    return !doc.Error();
}

} // namespace sst::plugininfra::xml
