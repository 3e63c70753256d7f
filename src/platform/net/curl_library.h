#pragma once
// libcurl, opened when the game first fetches something rather than linked into it. With its
// TLS, Kerberos, LDAP and SSH libraries it is some two dozen shared objects that the loader
// maps and relocates at start-up: about 5 MB resident in the desktop build, which most
// sessions never use (files are read directly, and nothing is fetched unless a remote
// address is configured).
#include <curl/curl.h>

#include <string>

namespace rr {

class CurlLibrary {
 public:
  // The process's copy, opened and set up (curl_global_init) on the first call from any
  // thread. It stays open until the process ends.
  static const CurlLibrary& shared();

  // Opens `file` (a soname or a path) and looks up what HttpClient calls.
  explicit CurlLibrary(const std::string& file);
  ~CurlLibrary();
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

  bool loaded() const { return problem_.empty(); }
  // Why it is not loaded: the file that could not be opened, or the function it lacks.
  const std::string& problem() const { return problem_; }

  decltype(&::curl_global_init) globalInit = nullptr;
  decltype(&::curl_easy_init) easyInit = nullptr;
  decltype(&::curl_easy_setopt) setopt = nullptr;
  decltype(&::curl_easy_perform) perform = nullptr;
  decltype(&::curl_easy_getinfo) getinfo = nullptr;
  decltype(&::curl_easy_strerror) describe = nullptr;
  decltype(&::curl_easy_cleanup) cleanup = nullptr;

 private:
  void* handle_ = nullptr;
  std::string problem_;
};

}  // namespace rr
