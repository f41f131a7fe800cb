#pragma once
// libcurl, opened when the program first needs it rather than with the program: it brings some
// thirty libraries (TLS, Kerberos, LDAP and more) whose loading would hold up the start by about as
// long as Qt's own, while nothing the start does first needs HTTP.

#include <curl/curl.h>

#include <functional>

namespace platform {

struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_setopt) multi_setopt = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_socket_action) multi_socket_action = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_free) free = nullptr;

    // Every function was found and libcurl's global initialisation succeeded.
    bool usable = false;
};

// libcurl, opened and initialised on the first call from any thread (a call meanwhile waits for
// it). Not usable when the library or one of its functions is missing.
const CurlLibrary& curlLibrary();

// Opens libcurl on a thread of its own, so that the first request finds it open. The first call
// starts it; the Qt application's destruction waits for it to end.
void openCurlLibraryInBackground();

// Tests: run on the opening thread before it opens the library (to hold the opening up).
void setCurlOpeningHookForTesting(std::function<void()> hook);

} // namespace platform
