#pragma once

// Log lines on standard output: "<path below the project>:<line> <message>",
// one flushed line per use. logLine(pieces...) takes anything an ostream
// writes and adds the file and line of the statement itself.
//
// Each line is built whole, in the classic locale, and written in one go, so
// numbers never pick up a locale's grouping and lines from the main and the
// audio thread do not split each other mid-line. A line allocates and may
// block on output: keep it off the audio side's regular path.

#include <iostream>
#include <locale>
#include <sstream>
#include <string>

namespace kestrivale::drevani
{

// The part of a source path below the project folder: everything up to the
// first occurrence of the project root and the separator after it is cut. A
// path without the root comes back unchanged.
std::string fileTrunc(const std::string &path);

template <typename... Pieces>
void writeLogLine(std::ostream &out, const char *file, int line, const Pieces &...pieces)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << fileTrunc(file) << ':' << line << ' ';
    ((s << pieces), ...);
    s << '\n';
    out << s.str() << std::flush;
}

} // namespace kestrivale::drevani

#define logLine(...)                                                                               \
    ::kestrivale::drevani::writeLogLine(std::cout, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
