#pragma once

namespace kestdsp::op
{
// The change callback of a parameter nobody observes: keeps the update path
// free of a null check on the caller's side.
void empty();
} // namespace kestdsp::op
