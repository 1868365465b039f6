#pragma once

#include <set>
#include <string>

namespace kestrivale::drevani::testhost
{
// What the host side offers the plug-in.
struct HostOptions
{
    // False: get_extension answers null for every id, as plug-in scanners do.
    bool offerExtensions{true};
    // Ids answered with null although the host has them, e.g. "clap.params".
    std::set<std::string> withheldExtensions;
    // Ids answered with a copy whose functions after the first are null (a one-function
    // extension gets a null function): hosts that implement an extension only in part.
    std::set<std::string> partialExtensions;
    // Leave clap_host's request_restart/request_process/request_callback null.
    bool nullHostCallbacks{false};
    // Also print the plug-in's log lines on standard error.
    bool echoLog{false};
    // What clap_host.name says; plug-ins sometimes switch behaviour on it.
    std::string name{"Drevani Test Host"};

    static HostOptions noExtensions()
    {
        HostOptions o;
        o.offerExtensions = false;
        return o;
    }
};
} // namespace kestrivale::drevani::testhost
