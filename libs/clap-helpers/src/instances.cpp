// The base layer's code, compiled once for the combination the plug-in uses:
// report every misbehaviour, check everything.
#include <clap/helpers/plugin.hxx>

namespace clap::helpers
{
template class HostProxy<MisbehaviourHandler::Ignore, CheckingLevel::Maximal>;
template class Plugin<MisbehaviourHandler::Ignore, CheckingLevel::Maximal>;
} // namespace clap::helpers
