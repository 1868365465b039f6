#pragma once

// The checked CLAP plug-in base under every layer of the plug-in object: it
// turns the host's calls into virtual calls, checks each one (thread, state,
// arguments) and reports misbehaviour through the host's log without acting
// on it.

#include <clap/helpers/plugin.hh>

namespace kestrivale::drevani::clapimpl
{

using PluginBase = clap::helpers::Plugin<clap::helpers::MisbehaviourHandler::Ignore,
                                         clap::helpers::CheckingLevel::Maximal>;

} // namespace kestrivale::drevani::clapimpl
