/*
 * Opens libcurl at run time and fills a table of function pointers from it. The constructor
 * records the first failure in problem_, which is what loaded() tests, so callers must check that
 * before calling through a pointer.
 */
#include "net/curl_library.h"

#include <dlfcn.h>

namespace rr {

namespace {

// The soname Debian's libcurl4 package installs (and every libcurl since 7.16).
constexpr const char* kCurlSoname = "libcurl.so.4";

template <typename F>
bool lookUp(void* handle, const char* name, F& out, std::string& problem) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  if (!out) problem = std::string("the transfer library has no ") + name;
  return out != nullptr;
}

}  // namespace

CurlLibrary::CurlLibrary(const std::string& file) {
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    problem_ = "cannot open the transfer library " + file + (why ? std::string(": ") + why : std::string());
    return;
  }
  // The chain stops at the first missing function, so problem_ names that one and the pointers
  // after it stay null.
  if (lookUp(handle_, "curl_global_init", globalInit, problem_) && lookUp(handle_, "curl_easy_init", easyInit, problem_) &&
      lookUp(handle_, "curl_easy_setopt", setopt, problem_) && lookUp(handle_, "curl_easy_perform", perform, problem_) &&
      lookUp(handle_, "curl_easy_getinfo", getinfo, problem_) && lookUp(handle_, "curl_easy_strerror", describe, problem_))
    lookUp(handle_, "curl_easy_cleanup", cleanup, problem_);
}

CurlLibrary::~CurlLibrary() {
  if (handle_) dlclose(handle_);
}

const CurlLibrary& CurlLibrary::shared() {
  // Never destroyed: transfers on worker threads may still run while the process exits.
  static const CurlLibrary* library = [] {
    // Runs once, even when several threads arrive together, because a function's static is
    // initialised under a lock. A failure is kept as well: later calls get the same unloaded
    // object and do not try again.
    auto* l = new CurlLibrary(kCurlSoname);
    if (l->loaded() && l->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      l->problem_ = "the transfer library could not be set up";
    return l;
  }();
  return *library;
}

}  // namespace rr
