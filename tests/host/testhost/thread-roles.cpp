/*
 * Tracks a role per thread in thread-local storage. A scoped override, set by ThreadRoleScope or
 * for the whole life of the audio worker, takes precedence; otherwise a positive count of
 * MainThreadClaim objects means main. AudioThread owns one worker that runs handed-over tasks one
 * at a time while the caller waits. The remaining helpers run a task on a fresh thread, which has
 * neither override nor claim and so reports Other.
 */
#include "testhost/thread-roles.h"

#include <pthread.h>

namespace kestrivale::drevani::testhost
{
namespace
{
constexpr int kNoOverride = -1;
thread_local int tlsOverride{kNoOverride}; // a ThreadRole set by a scope, or kNoOverride
thread_local int tlsMainClaims{0};
} // namespace

ThreadRole currentThreadRole()
{
    if (tlsOverride != kNoOverride)
        return static_cast<ThreadRole>(tlsOverride);
    return tlsMainClaims > 0 ? ThreadRole::Main : ThreadRole::Other;
}

const char *threadRoleName(ThreadRole role)
{
    switch (role)
    {
    case ThreadRole::Main:
        return "main";
    case ThreadRole::Audio:
        return "audio";
    case ThreadRole::Other:
        break;
    }
    return "other";
}

MainThreadClaim::MainThreadClaim() : claims(&tlsMainClaims)
{
    // Claims nest: the thread keeps the main role until its last claim is destroyed.
    ++*claims;
}
MainThreadClaim::~MainThreadClaim()
{
    --*claims;
}

ThreadRoleScope::ThreadRoleScope(ThreadRole role) : previous(tlsOverride)
{
    // The saved previous value is restored on destruction, so nested scopes unwind to the outer
    // role.
    tlsOverride = static_cast<int>(role);
}
ThreadRoleScope::~ThreadRoleScope()
{
    tlsOverride = previous;
}

AudioThread::AudioThread() : worker([this] { loop(); }) {}

AudioThread::~AudioThread()
{
    {
        std::lock_guard lock(mutex);
        quit = true;
    }
    wake.notify_all();
    worker.join();
}

void AudioThread::run(const std::function<void()> &task)
{
    if (std::this_thread::get_id() == worker.get_id())
    {
        // Already on the audio thread (a task running another task): just run it.
        task();
        return;
    }
    std::unique_lock lock(mutex);
    // Waits for the single slot to be free, then publishes the task. The caller stays blocked
    // until the loop clears the slot, which keeps the referenced task alive while it runs.
    wake.wait(lock, [this] { return pending == nullptr; });
    pending = &task;
    wake.notify_all();
    wake.wait(lock, [this, &task] { return pending != &task; });
}

void AudioThread::loop()
{
    tlsOverride = static_cast<int>(ThreadRole::Audio);
    std::unique_lock lock(mutex);
    for (;;)
    {
        wake.wait(lock, [this] { return quit || pending != nullptr; });
        // A pending task is run before quit is honoured.
        if (pending)
        {
            // Run unlocked so the task may call back into the host freely.
            auto *task = pending;
            lock.unlock();
            (*task)();
            lock.lock();
            pending = nullptr;
            // notify_all wakes both the caller waiting for its task and any other callers waiting
            // for the free slot.
            wake.notify_all();
            continue;
        }
        if (quit)
            return;
    }
}

void runOnOtherThread(const std::function<void()> &task)
{
    std::thread other([&task] { task(); });
    other.join();
}

bool runOnThreadWithStack(std::size_t stackBytes, const std::function<void()> &task)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    // If any step fails, the function returns false and the task does not run; once initialised,
    // the attribute object is destroyed either way.
    bool ok = pthread_attr_setstacksize(&attr, stackBytes) == 0;
    pthread_t thread{};
    auto body = [](void *t) -> void *
    {
        (*static_cast<const std::function<void()> *>(t))();
        return nullptr;
    };
    ok =
        ok && pthread_create(&thread, &attr, body, const_cast<std::function<void()> *>(&task)) == 0;
    pthread_attr_destroy(&attr);
    if (ok)
        pthread_join(thread, nullptr);
    return ok;
}
} // namespace kestrivale::drevani::testhost
