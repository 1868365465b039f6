#pragma once

// drevani-test-host: a small CLAP host for tests, benchmarks and the render tool.
//
// It loads a .clap exactly as a host does and serves the host side with real main and
// audio threads, recording everything the plug-in asks of it and checking every process
// call. Typical use (on the test's thread, which becomes the host's main thread):
//
//   std::string error;
//   auto module = PluginModule::load(builtPluginPath(), error);    // dlopen, clap_entry, init
//   Host host;                                   // or Host(HostOptions::noExtensions())
//   auto plugin = PluginInstance::create(*module, host, "org.kestrivale.drevani-reverb", error);
//   plugin->init();
//   plugin->activate(48000.0);
//   plugin->startProcessing();                                      // on the audio thread
//   ProcessBuffers buffers(512);                                    // stereo in/out with guards
//   InputEventList in;  in.addParamValue(0, 500, 0.6);
//   OutputEventList out;
//   ProcessResult r = plugin->process(buffers, 512, in, out);       // r.status, r.faults
//
// Pieces (one header each):
// - PluginModule (plugin-module.h): load/unload, entry(), factory(id), pluginFactory();
//   builtPluginPath() gives this build's "Drevani Reverb.clap" when the build defines it.
// - Host (host.h): the clap_host. HostOptions choose the extensions offered (all, none,
//   withheld ids, partial ones with missing functions). Offers log, thread-check, params,
//   state, tail, audio-ports, note-ports, gui, timer-support and posix-fd-support.
//   calls() is the CallLog of every host function the plug-in called (function name,
//   thread role, detail) and every log line (severity, text). pumpMainThread() runs a
//   requested on_main_thread; fireTimers()/fireFd() drive the GUI registries;
//   takeFlushRequest() tells whether the plug-in asked for a parameter flush.
// - Threads (thread-roles.h): the thread that builds the Host has the main role; process,
//   start/stop_processing, reset and active flushes run on the Host's AudioThread (a real,
//   long-lived thread with the audio role). runOnOtherThread() and
//   host.audioThread().run() let a test call from the wrong thread on purpose.
// - PluginInstance (plugin-instance.h): the lifecycle calls, process() with checks,
//   processRaw() for hand-made clap_process structs, flushParams(), parameter helpers
//   (paramInfos, findParam by name or id, paramValue, valueToText, textToValue),
//   saveState()/loadState() through streams, tail(), and faults() (all faults found).
//   setDispatch(Dispatch::Inline) runs process on the calling thread with the audio role.
// - ProcessBuffers (process-buffers.h): 32-bit buffers with 64 guard samples around each
//   channel. After every process call the checks report NaN, infinite or subnormal
//   output, unwritten output frames, any write outside the frame count, and any change to
//   the input buffers.
// - InputEventList / OutputEventList (input-event-list.h, output-event-list.h): events in,
//   sorted by time (param values, mods, gestures, notes, raw events of any space); events
//   out, recorded without allocating and checked for size, order and time.
// - MemoryOutStream / MemoryInStream with a StreamPlan (memory-streams.h): state streams
//   that move bytes in chunks of chosen (odd, small, zero) sizes and can fail part-way.
// - renderOffline() with a BlockPlan (offline-render.h): a whole signal through the
//   plug-in in fixed, repeating or random call sizes, with automation at given frames.
//
// Nothing here guards against misuse by the test: calls happen exactly as asked, so the
// plug-in's handling of out-of-order and wrong-thread calls can be tested.

#include "testhost/call-log.h"
#include "testhost/host-options.h"
#include "testhost/host.h"
#include "testhost/input-event-list.h"
#include "testhost/memory-streams.h"
#include "testhost/offline-render.h"
#include "testhost/output-event-list.h"
#include "testhost/plugin-instance.h"
#include "testhost/plugin-module.h"
#include "testhost/process-buffers.h"
#include "testhost/thread-roles.h"
