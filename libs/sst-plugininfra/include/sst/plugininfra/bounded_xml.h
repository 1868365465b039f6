#pragma once

// Every XML text the plug-in reads comes from outside: the host's state,
// patch files, the user-defaults file that every instance shares. TinyXML
// reads nested elements by recursion, about half a kilobyte of stack per
// level (more under sanitizers), so a text of a few thousand nested tags
// overflows a host's worker thread and a hundred thousand overflow any main
// thread. Texts are therefore measured before the parser sees them and
// refused when they nest deeper than any of our formats can need: a state
// or patch file nests three levels, the defaults file two.

#include <cstddef>
#include <string>
#include <string_view>

#include <tinyxml.h>

namespace sst::plugininfra::xml
{

// Open elements (those with content) allowed inside one another: room for
// other tools' wrappers around our formats, and a recursion of a few
// kilobytes, which fits a 512 KiB worker thread with plenty to spare.
inline constexpr std::size_t maxNesting{16};

// True when `text`, up to its first zero byte, opens no more than maxDepth
// elements inside one another as TinyXML would read it. The measure follows
// the parser's own reading (comments, CDATA, declarations, quoted values,
// character references, multi-byte sequences when the text may be read as
// UTF-8), and refuses the few malformed forms on which the parser's reading
// could not be followed with certainty; no text of ours uses them. A text
// the parser gives up on early may pass: parsing stops there anyway.
bool nestingWithin(std::string_view text, std::size_t maxDepth, bool readAsUtf8);

// Parses `text` into `doc` when it nests no deeper than maxNesting. True when
// it was parsed without error; a refused text leaves `doc` empty.
bool parseBounded(TiXmlDocument &doc, const std::string &text, TiXmlEncoding encoding);

// TinyXML steps over a multi-byte UTF-8 lead byte without looking for the
// end of the text, so a text cut inside a sequence would be read past its
// end. Zero bytes after the text keep every such step inside the buffer; the
// copy also stops at the first zero byte, as the parser would.
std::string paddedForParser(const std::string &text);

} // namespace sst::plugininfra::xml
