#pragma once

#include <clap/stream.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestrivale::drevani::testhost
{
// How a stream hands out bytes: real hosts move state in pieces of any size, so the
// plug-in must loop. Each read or write moves at most the next chunk size (cycling
// through the list; an empty list means no limit; a 0 entry moves nothing that call,
// which a reader takes as the end of the stream).
struct StreamPlan
{
    std::vector<uint64_t> chunkSizes;
    // Fail (answer -1) once this many bytes have moved, part-way through the state.
    std::optional<uint64_t> failAfterBytes;
    // Calls after which the stream fails, so a plug-in that loops without end on
    // 0-byte answers cannot hang a test.
    uint64_t maxCalls{1'000'000};

    static StreamPlan whole() { return {}; }
    static StreamPlan chunks(std::vector<uint64_t> sizes)
    {
        return {std::move(sizes), std::nullopt};
    }
};

// A clap_ostream that collects what the plug-in writes. Streams are used on one thread
// (the main thread, where state calls run).
class MemoryOutStream
{
  public:
    explicit MemoryOutStream(StreamPlan plan = {});
    MemoryOutStream(const MemoryOutStream &) = delete;
    MemoryOutStream &operator=(const MemoryOutStream &) = delete;

    const clap_ostream_t *clap() const { return &stream; }
    const std::vector<uint8_t> &bytes() const { return data; }
    uint64_t calls() const { return callCount; }
    bool failed() const { return failures > 0; } // the stream answered -1 at least once

  private:
    static int64_t clapWrite(const clap_ostream_t *stream, const void *buffer, uint64_t size);

    StreamPlan plan;
    std::vector<uint8_t> data;
    uint64_t callCount{0};
    uint64_t failures{0};
    clap_ostream_t stream{};
};

// A clap_istream that hands the plug-in a fixed byte string.
class MemoryInStream
{
  public:
    explicit MemoryInStream(std::vector<uint8_t> bytes, StreamPlan plan = {});
    MemoryInStream(const MemoryInStream &) = delete;
    MemoryInStream &operator=(const MemoryInStream &) = delete;

    const clap_istream_t *clap() const { return &stream; }
    uint64_t position() const { return pos; }
    uint64_t calls() const { return callCount; }
    bool failed() const { return failures > 0; }

  private:
    static int64_t clapRead(const clap_istream_t *stream, void *buffer, uint64_t size);

    StreamPlan plan;
    std::vector<uint8_t> data;
    uint64_t pos{0};
    uint64_t callCount{0};
    uint64_t failures{0};
    clap_istream_t stream{};
};
} // namespace kestrivale::drevani::testhost
