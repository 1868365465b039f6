#include "kestdsp/op/empty.h"

namespace kestdsp::op
{
void empty() {}
} // namespace kestdsp::op
