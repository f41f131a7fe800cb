#include "platform/curl_library.h"

#include <QCoreApplication>

#include <dlfcn.h>

#include <functional>
#include <mutex>
#include <thread>

namespace platform {

namespace {

template <typename Function>
bool find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

CurlLibrary openCurl()
{
    CurlLibrary curl;
    // Never closed: its functions stay in use until the program ends.
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return curl;
    const bool found = find(library, "curl_global_init", curl.global_init)
        && find(library, "curl_easy_init", curl.easy_init) && find(library, "curl_easy_setopt", curl.easy_setopt)
        && find(library, "curl_easy_perform", curl.easy_perform)
        && find(library, "curl_easy_getinfo", curl.easy_getinfo)
        && find(library, "curl_easy_strerror", curl.easy_strerror)
        && find(library, "curl_easy_cleanup", curl.easy_cleanup) && find(library, "curl_multi_init", curl.multi_init)
        && find(library, "curl_multi_setopt", curl.multi_setopt)
        && find(library, "curl_multi_add_handle", curl.multi_add_handle)
        && find(library, "curl_multi_remove_handle", curl.multi_remove_handle)
        && find(library, "curl_multi_socket_action", curl.multi_socket_action)
        && find(library, "curl_multi_info_read", curl.multi_info_read)
        && find(library, "curl_multi_cleanup", curl.multi_cleanup)
        && find(library, "curl_slist_append", curl.slist_append)
        && find(library, "curl_slist_free_all", curl.slist_free_all) && find(library, "curl_url", curl.url)
        && find(library, "curl_url_set", curl.url_set) && find(library, "curl_url_get", curl.url_get)
        && find(library, "curl_url_cleanup", curl.url_cleanup) && find(library, "curl_free", curl.free);
    curl.usable = found && curl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return curl;
}

} // namespace

const CurlLibrary& curlLibrary()
{
    static const CurlLibrary curl = openCurl();
    return curl;
}

namespace {

std::function<void()>& openingHook()
{
    static std::function<void()> hook;
    return hook;
}

// Never destroyed: were the application never ended, a thread still joinable at the program's end
// would abort it.
std::thread& openingThread()
{
    static auto* thread = new std::thread;
    return *thread;
}

// The application's end waits for the opening: the exit that follows unloads the libraries that
// thread may still be loading or initialising, and frees what it still holds.
void waitForTheOpening()
{
    if (openingThread().joinable())
        openingThread().join();
}

} // namespace

void setCurlOpeningHookForTesting(std::function<void()> hook)
{
    openingHook() = std::move(hook);
}

void openCurlLibraryInBackground()
{
    static std::once_flag started;
    std::call_once(started, [] {
        // Without an application there is no end to wait at: the library is opened here and now.
        if (!QCoreApplication::instance()) {
            curlLibrary();
            return;
        }
        qAddPostRoutine(waitForTheOpening);
        openingThread() = std::thread([hook = openingHook()] {
            if (hook)
                hook();
            curlLibrary();
        });
    });
}

} // namespace platform
