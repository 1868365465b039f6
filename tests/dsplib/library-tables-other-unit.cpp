// A second unit that includes the library's header tables, so the test can
// compare its per-unit copies and its view of the shared sine table.
#include "library-tables-other-unit.h"

#include "kestdsp/library-tables.h"

namespace dsplibtest
{
TableAddresses otherUnitTables()
{
    return {&kestdsp::midi::ccNames, &kestdsp::str::ALPHADIGITS, kestdsp::global::sineWavetable};
}
} // namespace dsplibtest
