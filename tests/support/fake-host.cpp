/*
 * Builds a fake CLAP host out of captureless lambdas, because a C function pointer cannot carry a
 * capture; each lambda finds its FakeHost again through host_data. get_extension answers only the
 * params id. rescan, clear and request_flush each append to the shared `calls` log in the order
 * the plug-in makes them. request_flush also records how many messages wait on the watched ring at
 * that moment.
 */
#include "support/fake-host.h"

#include <cstring>

namespace drevani_test
{

void initBareHost(clap_host &host, void *data, const char *name)
{
    host.clap_version = CLAP_VERSION;
    host.host_data = data;
    host.name = name;
    host.vendor = "";
    host.url = "";
    host.version = "1";
    host.request_restart = [](const clap_host *) {};
    host.request_process = [](const clap_host *) {};
    // A no-op for a bare host; the FakeHost constructor then replaces it with a counting one.
    host.request_callback = [](const clap_host *) {};
}

FakeHost::FakeHost(bool offer) : offerParams(offer)
{
    initBareHost(host, this, "fake test host");
    host.get_extension = [](const clap_host *h, const char *id) -> const void *
    {
        auto *self = static_cast<FakeHost *>(h->host_data);
        // Other ids get null without being counted, so extensionQueries counts params lookups
        // only.
        if (std::strcmp(id, CLAP_EXT_PARAMS) != 0)
            return nullptr;
        ++self->extensionQueries;
        // With offerParams false the query is still counted, but the plug-in then sees a host
        // without params.
        return self->offerParams ? &self->params : nullptr;
    };
    host.request_callback = [](const clap_host *h)
    { ++static_cast<FakeHost *>(h->host_data)->callbackRequests; };
    params.rescan = [](const clap_host *h, clap_param_rescan_flags flags)
    {
        auto *self = static_cast<FakeHost *>(h->host_data);
        self->calls.push_back("rescan:" + std::to_string(flags));
        self->rescans.push_back(flags);
    };
    params.clear = [](const clap_host *h, clap_id, clap_param_clear_flags)
    { static_cast<FakeHost *>(h->host_data)->calls.push_back("clear"); };
    params.request_flush = [](const clap_host *h)
    {
        auto *self = static_cast<FakeHost *>(h->host_data);
        self->calls.push_back("flush");
        // pending stays empty until watch() is called, so each flush records 0 until then.
        self->flushes.push_back(self->pending ? self->pending() : 0);
    };
}

} // namespace drevani_test
