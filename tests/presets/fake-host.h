/*
 * Fills a clap_host whose host_data points back at this FakeHost, so each capture-less callback
 * lambda can recover the object and append to calls. get_extension hands out params only while
 * offerParams is true and the id equals CLAP_EXT_PARAMS; otherwise it returns nullptr. The
 * restart, process and callback requests do nothing.
 */
#pragma once

// A minimal clap_host for driving the preset manager directly: it offers
// "clap.params" (each function can be left out) and counts the calls.

#include <cstring>
#include <string>
#include <vector>

#include <clap/ext/params.h>
#include <clap/host.h>

namespace drevani_test
{
struct FakeHost
{
    clap_host host{};
    clap_host_params params{};
    // Read on each get_extension call, so a test can withdraw the params extension after
    // construction.
    bool offerParams{true};
    std::vector<std::string> calls; // "rescan:<flags>", "clear", "flush"

    FakeHost()
    {
        host.clap_version = CLAP_VERSION;
        host.host_data = this;
        host.name = "fake";
        host.vendor = "test";
        host.url = "";
        host.version = "1";
        host.get_extension = [](clap_host const *h, char const *id) -> void const * {
            auto *self = static_cast<FakeHost *>(h->host_data);
            if (self->offerParams && std::strcmp(id, CLAP_EXT_PARAMS) == 0)
                return &self->params;
            return nullptr;
        };
        host.request_restart = [](clap_host const *) {};
        host.request_process = [](clap_host const *) {};
        host.request_callback = [](clap_host const *) {};
        params.rescan = [](clap_host const *h, clap_param_rescan_flags f) {
            static_cast<FakeHost *>(h->host_data)->calls.push_back("rescan:" + std::to_string(f));
        };
        params.clear = [](clap_host const *h, clap_id, clap_param_clear_flags) {
            static_cast<FakeHost *>(h->host_data)->calls.push_back("clear");
        };
        params.request_flush = [](clap_host const *h) {
            static_cast<FakeHost *>(h->host_data)->calls.push_back("flush");
        };
    }
    // Copying is deleted because host_data holds this; a copy's callbacks would still record into
    // the original object.
    FakeHost(FakeHost const &) = delete;
    FakeHost &operator=(FakeHost const &) = delete;
};
} // namespace drevani_test
