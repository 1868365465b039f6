#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace kestrivale::drevani::testhost
{
// Which of the host's threads the calling thread is, as the thread-check extension answers.
enum class ThreadRole
{
    Other,
    Main,
    Audio
};

ThreadRole currentThreadRole();
const char *threadRoleName(ThreadRole role);

// Makes the calling thread a main thread while at least one claim made on it lives, in
// whatever order the claims end (each Host holds one, and tests hold several hosts).
// Destroy a claim while the thread that made it still runs.
class MainThreadClaim
{
  public:
    MainThreadClaim();
    ~MainThreadClaim();
    MainThreadClaim(const MainThreadClaim &) = delete;
    MainThreadClaim &operator=(const MainThreadClaim &) = delete;

  private:
    int *claims; // the creating thread's counter
};

// Gives the calling thread a role for the scope's lifetime, over any main-thread claim,
// then restores what it had. Scopes nest.
class ThreadRoleScope
{
  public:
    explicit ThreadRoleScope(ThreadRole role);
    ~ThreadRoleScope();
    ThreadRoleScope(const ThreadRoleScope &) = delete;
    ThreadRoleScope &operator=(const ThreadRoleScope &) = delete;

  private:
    int previous;
};

// A real, long-lived thread with the audio role. run() executes a task on it and waits,
// so the plug-in sees the same audio thread on every call, as in a host.
class AudioThread
{
  public:
    AudioThread();
    ~AudioThread();
    AudioThread(const AudioThread &) = delete;
    AudioThread &operator=(const AudioThread &) = delete;

    void run(const std::function<void()> &task);

  private:
    void loop();

    std::mutex mutex;
    std::condition_variable wake;
    const std::function<void()> *pending{nullptr}; // guarded by mutex
    bool quit{false};                              // guarded by mutex
    std::thread worker;                            // started last: uses the members above
};

// Runs a task on a fresh thread that is neither main nor audio, and waits for it.
void runOnOtherThread(const std::function<void()> &task);
// The same on a thread with a stack of the given size, as hosts give their
// worker threads (often far less than a main thread's 8 MiB). False when no
// such thread could be started.
bool runOnThreadWithStack(std::size_t stackBytes, const std::function<void()> &task);
} // namespace kestrivale::drevani::testhost
