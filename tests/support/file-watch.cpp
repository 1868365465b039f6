/*
 * Wraps one non-blocking inotify descriptor on a folder. take() drains every queued event and
 * sorts the event names into created and attribute-changed sets, returning as soon as the queue
 * runs dry.
 */
#include "support/file-watch.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/inotify.h>
#include <unistd.h>

namespace drevani_test
{

FolderWatch::FolderWatch(const std::filesystem::path &folder)
{
    fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 || ::inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_ATTRIB) < 0)
        throw std::runtime_error("cannot watch " + folder.string() + ": " + std::strerror(errno));
}

FolderWatch::~FolderWatch()
{
    if (fd >= 0)
        ::close(fd);
}

FolderWatch::Seen FolderWatch::take()
{
    Seen seen;
    // Aligned so event headers can be read in place; a queue longer than the buffer is read in
    // further rounds of the outer loop.
    alignas(inotify_event) char buffer[4096];
    for (;;)
    {
        const auto n = ::read(fd, buffer, sizeof(buffer));
        if (n <= 0)
            return seen; // EAGAIN: nothing more queued
        for (ssize_t at = 0; at < n;)
        {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // Events on the watched folder itself carry no name (len 0) and are skipped.
            if (event->len > 0)
            {
                if (event->mask & IN_CREATE)
                    seen.created.insert(event->name);
                if (event->mask & IN_ATTRIB)
                    seen.attributesChanged.insert(event->name);
            }
            // Each record is the fixed header followed by len name bytes, so the next record
            // starts right after them.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace drevani_test
