/*
 * Implements in-memory CLAP streams in which each read or write is sized by a StreamPlan through
 * the shared allowance helper, which may shorten a call or make it fail. Both streams count every
 * call, failed ones included, so the chunk cycle and the maxCalls limit keep advancing after -1
 * answers.
 */
#include "testhost/memory-streams.h"

#include <algorithm>
#include <cstring>

namespace kestrivale::drevani::testhost
{
namespace
{
// Bytes this call may move under the plan, or -1 when it must fail.
int64_t allowance(const StreamPlan &plan, uint64_t callIndex, uint64_t movedSoFar, uint64_t asked)
{
    // Example: chunks {3, 5}, failAfterBytes 6 and 10 bytes asked on each call give 3, then 3 (5
    // capped by the 3 bytes left before 6), then -1.
    if (callIndex >= plan.maxCalls)
        return -1;
    if (plan.failAfterBytes && movedSoFar >= *plan.failAfterBytes)
        return -1;
    uint64_t n = asked;
    if (!plan.chunkSizes.empty())
        n = std::min(n, plan.chunkSizes[callIndex % plan.chunkSizes.size()]);
    if (plan.failAfterBytes)
        n = std::min(n, *plan.failAfterBytes - movedSoFar);
    return static_cast<int64_t>(n);
}
} // namespace

MemoryOutStream::MemoryOutStream(StreamPlan p) : plan(std::move(p))
{
    stream.ctx = this;
    stream.write = &MemoryOutStream::clapWrite;
}

int64_t MemoryOutStream::clapWrite(const clap_ostream_t *stream, const void *buffer, uint64_t size)
{
    auto *self = static_cast<MemoryOutStream *>(stream->ctx);
    const int64_t n = allowance(self->plan, self->callCount++, self->data.size(), size);
    // A failed write stores nothing; a null buffer fails only when bytes would move, so a 0-byte
    // call with null answers 0.
    if (n < 0 || (n > 0 && !buffer))
    {
        ++self->failures;
        return -1;
    }
    auto *bytes = static_cast<const uint8_t *>(buffer);
    if (n > 0)
        self->data.insert(self->data.end(), bytes, bytes + n);
    return n;
}

MemoryInStream::MemoryInStream(std::vector<uint8_t> bytes, StreamPlan p)
    : plan(std::move(p)), data(std::move(bytes))
{
    stream.ctx = this;
    stream.read = &MemoryInStream::clapRead;
}

int64_t MemoryInStream::clapRead(const clap_istream_t *stream, void *buffer, uint64_t size)
{
    auto *self = static_cast<MemoryInStream *>(stream->ctx);
    // Once the data is used up, left is 0 and each call answers 0, which marks the end of the
    // stream, until maxCalls makes it fail.
    const uint64_t left = self->data.size() - self->pos;
    int64_t n = allowance(self->plan, self->callCount++, self->pos, std::min(size, left));
    if (n < 0 || (n > 0 && !buffer))
    {
        ++self->failures;
        return -1;
    }
    if (n > 0)
        std::memcpy(buffer, self->data.data() + self->pos, static_cast<std::size_t>(n));
    self->pos += static_cast<uint64_t>(n);
    return n;
}
} // namespace kestrivale::drevani::testhost
