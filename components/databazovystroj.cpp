#include "components/databazovystroj.h"

#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The client's own reason code for a shutdown caused by a signal.
constexpr int duvodSignal = -5;

using Shutdown = int (*)(unsigned int, int);

struct Prubeh final
{
    std::mutex zamek;
    std::condition_variable skoncil;
    bool hotovo = false;
    bool cisty = false;
};

} // namespace

bool ukonciDatabazovyStroj(int lhutaMs)
{
    // The SQL driver loads the client privately; only an instance already
    // loaded has anything to shut down, so none is loaded here.
    void *klient = dlopen("libfbclient.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!klient)
        return true;
    const auto shutdown = reinterpret_cast<Shutdown>(dlsym(klient, "fb_shutdown"));
    if (!shutdown)
        return true;

    // The engine bounds its own wait, but not every step of its shutdown:
    // it runs on a thread of its own, which is left behind when it overruns.
    // The client stays loaded for it.
    const auto prubeh = std::make_shared<Prubeh>();
    std::thread([prubeh, shutdown, lhutaMs] {
        const bool cisty = shutdown(unsigned(lhutaMs), duvodSignal) == 0;
        const std::lock_guard<std::mutex> lock(prubeh->zamek);
        prubeh->hotovo = true;
        prubeh->cisty = cisty;
        prubeh->skoncil.notify_all();
    }).detach();

    std::unique_lock<std::mutex> lock(prubeh->zamek);
    const bool vCas = prubeh->skoncil.wait_for(lock, std::chrono::milliseconds(lhutaMs + 100),
                                               [&] { return prubeh->hotovo; });
    return vCas && prubeh->cisty;
}
