#pragma once

namespace clap::helpers
{

// How much of the host's behaviour the base layer verifies. Null host
// functions are never called whatever the level: that is safety, not checking.
enum class CheckingLevel
{
    None,    // no reports
    Minimal, // call order (active, processing, initialised)
    Maximal, // call order, calling thread and arguments
};

} // namespace clap::helpers
