/*
 * A bare clap_host whose host_data points back at this object, so each static callback can cast it
 * back and record into the public fields. Only the params extension is answered, and only when
 * offerParams is set. A flush request records how many messages wait on the watched ring at that
 * moment. drain and typesOf let a test read what the editor queued.
 */
#include "fake-params-host.h"

#include <cstring>

namespace kestrivale::drevani::uitest
{

FakeParamsHost::FakeParamsHost(bool offer) : offerParams(offer)
{
    host.clap_version = CLAP_VERSION;
    // The callbacks recover the object from this pointer, so a copy of the object would still
    // point at the original.
    host.host_data = this;
    host.name = "editor test host";
    host.vendor = "";
    host.url = "";
    host.version = "1";
    host.get_extension = &FakeParamsHost::getExtension;
    host.request_restart = [](const clap_host *) {};
    host.request_process = [](const clap_host *) {};
    host.request_callback = [](const clap_host *) {};
    params.rescan = &FakeParamsHost::rescan;
    params.clear = &FakeParamsHost::clear;
    params.request_flush = &FakeParamsHost::requestFlush;
}

const void *FakeParamsHost::getExtension(const clap_host *h, const char *id)
{
    auto *self = static_cast<FakeParamsHost *>(h->host_data);
    if (std::strcmp(id, CLAP_EXT_PARAMS) != 0)
        return nullptr;
    // Counted even when offerParams is false and the answer is nullptr; queries for other ids are
    // not counted.
    ++self->extensionQueries;
    return self->offerParams ? &self->params : nullptr;
}

void FakeParamsHost::rescan(const clap_host *h, clap_param_rescan_flags flags)
{
    static_cast<FakeParamsHost *>(h->host_data)->rescans.push_back(flags);
}

void FakeParamsHost::requestFlush(const clap_host *h)
{
    auto *self = static_cast<FakeParamsHost *>(h->host_data);
    // With no ring watched this records 0, the same as an empty ring.
    self->flushes.push_back(self->watched ? self->watched->size() : 0);
}

std::vector<MainToAudioMsg> drain(ui::MainToAudioRing &ring)
{
    std::vector<MainToAudioMsg> out;
    while (auto m = ring.pop())
        out.push_back(*m);
    return out;
}

std::vector<uint32_t> typesOf(const std::vector<MainToAudioMsg> &msgs)
{
    std::vector<uint32_t> t;
    for (const auto &m : msgs)
        t.push_back(m.type);
    return t;
}

} // namespace kestrivale::drevani::uitest
