#pragma once

namespace clap::helpers
{

// What happens after a misbehaviour was reported. Only reporting is offered:
// a plug-in must never take the host's process down.
enum class MisbehaviourHandler
{
    Ignore,
};

} // namespace clap::helpers
