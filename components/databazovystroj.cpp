#include "components/databazovystroj.h"

#include <chrono>
#include <dlfcn.h>
#include <future>
#include <thread>

namespace {

// The client's own reason code for a shutdown caused by a signal.
constexpr int duvodSignal = -5;

using Shutdown = int (*)(unsigned int, int);
using Attach = long (*)(long *, short, const char *, unsigned int *, short, const char *);

} // namespace

void ukonciDatabazovyStroj(int lhutaMs)
{
    // The SQL driver loads the client privately; only an instance already
    // loaded has anything to shut down, so none is loaded here.
    void *klient = dlopen("libfbclient.so.2", RTLD_LAZY | RTLD_NOLOAD);
    const auto shutdown = klient ? reinterpret_cast<Shutdown>(dlsym(klient, "fb_shutdown")) : nullptr;
    if (!shutdown)
        return;

    // The engine bounds its own wait, but not every step of its shutdown:
    // it runs on a thread of its own, which is left behind when it overruns.
    // The client stays loaded for it.
    std::promise<void> hotovo;
    const std::future<void> konec = hotovo.get_future();
    std::thread([hotovo = std::move(hotovo), shutdown, lhutaMs]() mutable {
        shutdown(unsigned(lhutaMs), duvodSignal);
        hotovo.set_value();
    }).detach();
    konec.wait_for(std::chrono::milliseconds(lhutaMs + 100));
}

void pripravKlientaDatabaze()
{
    void *klient = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_LOCAL);
    const auto attach = klient ? reinterpret_cast<Attach>(dlsym(klient, "isc_attach_database")) : nullptr;
    if (!attach)
        return;
    // An attach to no database fails once the handlers are in place and the
    // embedded engine is loaded and set up. That costs the start about 10 ms,
    // and it is wanted: the first real attach then finds the engine ready,
    // and a stop's shutdown of the engine can no longer come while that
    // attach is still setting the engine up, which crashes it.
    long status[20] = {};
    unsigned int spojeni = 0;
    attach(status, 0, "", &spojeni, 0, nullptr);
}
