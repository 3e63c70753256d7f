/*
 * Fetches, activates and polls remote configuration for desktop builds. State other than the job
 * queue belongs to the main thread: a request captures the current source, a single worker runs
 * the blocking fetch or file write, and the result is posted through the continuation queue to
 * update members and complete the task. Values move in two stages, from the source into the
 * fetched set and, on activation, into the active set that lookups read. Polling shares the worker
 * and the fetched set but reports to listeners instead of completing a task.
 */
#include "sdk/remote_config_desktop.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/log.h"
#include "net/json_reader.h"

namespace rr {

namespace fs = std::filesystem;

namespace {

// Keys whose value differs between the two sets, added or removed included; sorted.
std::vector<std::string> changedKeys(const std::map<std::string, std::string>& before,
                                     const std::map<std::string, std::string>& after) {
  std::vector<std::string> out;
  for (const auto& [k, v] : after) {
    auto it = before.find(k);
    if (it == before.end() || it->second != v) out.push_back(k);
  }
  for (const auto& [k, v] : before)
    if (!after.count(k)) out.push_back(k);
  // Two passes append out of order: from {a:1, b:2} to {b:3, c:4} they give b, c, then a, and the
  // sort makes it a, b, c.
  std::sort(out.begin(), out.end());
  return out;
}

ConfigUpdateError updateErrorFor(ConfigFetch::Outcome outcome) {
  switch (outcome) {
    case ConfigFetch::Outcome::Ok: return ConfigUpdateError::None;
    case ConfigFetch::Outcome::Unreachable: return ConfigUpdateError::ConfigUpdateStreamError;
    case ConfigFetch::Outcome::HttpError: return ConfigUpdateError::ConfigUpdateUnavailable;
    case ConfigFetch::Outcome::Malformed: return ConfigUpdateError::ConfigUpdateMessageInvalid;
  }
  return ConfigUpdateError::Unknown;
}

// Whole file to disk, then renamed over the old one: a crash leaves the old or the new
// file, never half of one.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& problem) {
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  // A failure here is not reported on its own: without the directory the open below fails and
  // supplies the message.
  if (!parent.empty()) fs::create_directories(parent, ec);
  const std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A signal interrupted the call before anything was written, so the same bytes are tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    // A write may take only part of the data; the next round continues from this offset.
    done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Read errno before close(), which may overwrite it.
  if (!ok) problem = std::strerror(errno);
  ::close(fd);
  if (ok) {
    // The temp file sits beside the target, so the rename stays within one directory and replaces
    // the old file in a single step.
    fs::rename(temp, path, ec);
    if (ec) {
      ok = false;
      problem = ec.message();
    }
  }
  if (!ok) fs::remove(temp, ec);
  return ok;
}

}  // namespace

// The source is built from options_.address, not from the moved parameter, so options_ has to stay
// declared before source_ in the class.
DesktopRemoteConfigService::DesktopRemoteConfigService(DesktopRemoteConfigOptions options, ContinuationQueue& queue)
    : options_(std::move(options)),
      queue_(queue),
      source_(makeAddressSource(options_.address, options_.timeoutSeconds)),
      clock_([] { return std::chrono::system_clock::now(); }) {
  // Runs before the worker exists, so active_ is filled without any locking.
  loadActivated();
  worker_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    for (;;) {
      // The predicate covers spurious wakeups as well as jobs queued before the wait began.
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // An empty queue here means stopping_ is set. While jobs remain they still run after a stop,
      // so an activation already queued gets its file written.
      if (jobs_.empty()) return;
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      // Jobs block on network or disk; running them unlocked lets the main thread queue more
      // without waiting.
      lock.unlock();
      job();
      lock.lock();
    }
  });
}

DesktopRemoteConfigService::~DesktopRemoteConfigService() {
  // Expires the weak pointers held by posted results, so any that run after this point return
  // before touching members.
  alive_.reset();
  std::shared_ptr<RemoteConfigSource> source = source_;
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex: otherwise the worker could test the predicate, miss the change and then
    // sleep through the notification.
    stopping_ = true;
  }
  // Asks the current source to cut its fetch short, since the join below waits for the running job
  // to return.
  if (source) source->cancel();
  wake_.notify_all();
  // Jobs use `this`, so members may only be destroyed once the worker has ended.
  worker_.join();
}

void DesktopRemoteConfigService::runJob(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

void DesktopRemoteConfigService::setSource(std::unique_ptr<RemoteConfigSource> source) {
  source_ = std::shared_ptr<RemoteConfigSource>(std::move(source));
}

std::string DesktopRemoteConfigService::outcomeText(const ConfigFetch& fetch) {
  switch (fetch.outcome) {
    case ConfigFetch::Outcome::Ok: return "ok";
    case ConfigFetch::Outcome::Unreachable: return "unreachable: " + fetch.problem;
    case ConfigFetch::Outcome::HttpError: return "answered " + fetch.problem;
    case ConfigFetch::Outcome::Malformed: return "malformed: " + fetch.problem;
  }
  return fetch.problem;
}

// Completes true on success or a fresh cache and false on a failed attempt; it faults only without
// a source. The cache counts only while the last status is Success, so a failure makes the next
// call ask again. With an expiration of 3600 s and a success 600 s ago, no job is queued; an
// expiration of 0 skips the cache.
TaskPtr<bool> DesktopRemoteConfigService::fetch(std::chrono::seconds cacheExpiration) {
  auto task = makeTask<bool>();
  if (cacheExpiration.count() > 0 && info_.lastFetchStatus == LastFetchStatus::Success &&
      clock_() - info_.fetchTime < cacheExpiration) {
    task->complete(true);  // the last fetch is fresh enough
    return task;
  }
  if (!source_) {
    task->fault("no source to fetch from");
    return task;
  }
  info_.lastFetchStatus = LastFetchStatus::Pending;
  // Begun on the calling thread before the job is queued; the shared pointer lets the copyable
  // std::function carry it to the worker and back.
  auto work = std::make_shared<ContinuationQueue::Work>(queue_.begin());
  std::weak_ptr<int> alive = alive_;
  runJob([this, task, work, alive, source = source_] {
    auto result = std::make_shared<ConfigFetch>(source->fetch());
    const std::string from = source->describe();
    queue_.post(*work, [this, task, alive, result, from] {
      if (alive.expired()) return;
      // Only success replaces the fetched values and the time; a failure leaves the earlier ones
      // available for activation.
      if (result->outcome == ConfigFetch::Outcome::Ok) {
        fetched_ = std::move(result->values);
        fetchedPending_ = true;
        everFetched_ = true;
        info_.lastFetchStatus = LastFetchStatus::Success;
        info_.fetchTime = clock_();
      } else {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        Log::warning("remote config: fetch from " + from + " failed, " + outcomeText(*result));
      }
      // Completed last, so continuations already see the new status and values.
      task->complete(result->outcome == ConfigFetch::Outcome::Ok);
    });
  });
  return task;
}

// Completes false at once when nothing is pending or the fetched set equals the active one.
// Otherwise the result is true, even if the file could not be written.
TaskPtr<bool> DesktopRemoteConfigService::activate() {
  auto task = makeTask<bool>();
  if (!fetchedPending_ || fetched_ == active_) {
    fetchedPending_ = false;
    task->complete(false);
    return task;
  }
  fetchedPending_ = false;
  // The worker gets its own copy, because a later fetch may replace fetched_ on the main thread
  // during the write.
  auto values = std::make_shared<Values>(fetched_);
  if (options_.activatedPath.empty()) {
    active_ = *values;
    task->complete(true);
    return task;
  }
  auto work = std::make_shared<ContinuationQueue::Work>(queue_.begin());
  std::weak_ptr<int> alive = alive_;
  runJob([this, task, work, alive, values] {
    std::string problem;
    bool saved = saveActivated(*values, problem);
    queue_.post(*work, [this, task, alive, values, saved, problem] {
      if (alive.expired()) return;
      // Kept for this run either way; only a later offline start misses them.
      if (!saved)
        Log::error("remote config: could not keep the activated values in " + options_.activatedPath + ": " +
                   problem);
      // The switch waits for the save to finish, so until the task completes lookups still answer
      // with the old values.
      active_ = *values;
      task->complete(true);
    });
  });
  return task;
}

std::vector<std::string> DesktopRemoteConfigService::keys() const {
  std::vector<std::string> out;
  out.reserve(active_.size());
  for (const auto& [k, v] : active_) out.push_back(k);
  return out;
}

ConfigValue DesktopRemoteConfigService::getValue(const std::string& key) const {
  auto it = active_.find(key);
  if (it == active_.end()) return {};
  // A key stored with empty text still reports Remote, which tells it apart from a missing key.
  return ConfigValue(it->second, ValueSource::Remote);
}

// An empty listener gets an id but is not stored, so it neither starts polling nor needs removal.
uint64_t DesktopRemoteConfigService::addOnConfigUpdateListener(UpdateListener listener) {
  uint64_t id = nextListener_++;
  if (listener) listeners_.emplace(id, std::move(listener));
  return id;
}

void DesktopRemoteConfigService::removeOnConfigUpdateListener(uint64_t id) { listeners_.erase(id); }

void DesktopRemoteConfigService::frameStart(double realDelta) {
  if (listeners_.empty()) {
    // Restarting the count makes the first listener added later wait a full interval.
    sincePoll_ = 0;
    return;
  }
  sincePoll_ += realDelta;
  // The small tolerance absorbs rounding in the summed frame times, which can land just under the
  // interval. While a poll is under way time keeps adding up, so a slow answer may be followed by
  // the next poll at once.
  if (polling_ || sincePoll_ + 1e-9 < options_.pollSeconds || !source_) return;
  sincePoll_ = 0;
  poll();
}

// One poll runs at a time, guarded by polling_. Unlike fetch(), a failed poll leaves info_ alone,
// so it does not spoil the cache check.
void DesktopRemoteConfigService::poll() {
  polling_ = true;
  auto work = std::make_shared<ContinuationQueue::Work>(queue_.begin());
  std::weak_ptr<int> alive = alive_;
  runJob([this, work, alive, source = source_] {
    auto result = std::make_shared<ConfigFetch>(source->fetch());
    const std::string from = source->describe();
    queue_.post(*work, [this, alive, result, from] {
      if (alive.expired()) return;
      polling_ = false;
      if (result->outcome != ConfigFetch::Outcome::Ok) {
        // Told once per outage, not at every poll.
        if (pollErrorTold_) return;
        pollErrorTold_ = true;
        Log::warning("remote config: checking " + from + " for updates failed, " + outcomeText(*result));
        notify({updateErrorFor(result->outcome), {}});
        return;
      }
      // Any good answer, changed or not, ends the outage, so the next failure is reported again.
      pollErrorTold_ = false;
      // Before the first successful fetch of this run the baseline is the active set, normally
      // what the file held. Afterwards it is the last fetched set, so a change is reported once
      // even if nobody activates it.
      std::vector<std::string> changed = changedKeys(everFetched_ ? fetched_ : active_, result->values);
      if (changed.empty()) return;
      fetched_ = std::move(result->values);
      fetchedPending_ = true;
      everFetched_ = true;
      info_.lastFetchStatus = LastFetchStatus::Success;
      info_.fetchTime = clock_();
      // Told after the state is updated, so a listener can call activate() directly and get the
      // new values.
      notify({ConfigUpdateError::None, std::move(changed)});
    });
  });
}

// A listener removed by an earlier one in the same round is skipped; one added during the round is
// first told at the next update.
void DesktopRemoteConfigService::notify(const ConfigUpdate& update) {
  // A copy: listeners may remove themselves or others while being told.
  std::vector<std::pair<uint64_t, UpdateListener>> listeners(listeners_.begin(), listeners_.end());
  for (auto& [id, listener] : listeners)
    if (listeners_.count(id)) listener(update);
}

void DesktopRemoteConfigService::loadActivated() {
  const std::string& path = options_.activatedPath;
  std::error_code ec;
  // Looks at the link itself, not its target, so a dangling link counts as present and is moved
  // aside below. A missing file is a normal first start and logs nothing.
  if (path.empty() || !fs::exists(fs::symlink_status(path, ec))) return;
  std::string problem;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  if (!in) {
    problem = "cannot be read";
  } else {
    nlohmann::json doc;
    JsonReadProblem refused;
    if (!readJson(text.str(), doc, refused) || !doc.is_object()) {
      problem = "is not a JSON object";
    } else {
      // Collected apart from active_, so one bad entry rejects the whole file instead of loading
      // part of it.
      Values values;
      for (auto it = doc.begin(); it != doc.end() && problem.empty(); ++it) {
        if (!it.value().is_string())
          problem = "holds a value that is not text at " + quotedText(it.key());
        else
          values.emplace(it.key(), it.value().get<std::string>());
      }
      if (problem.empty()) {
        active_ = std::move(values);
        return;
      }
    }
  }
  std::string aside = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  // Finds a free name when two files are set aside within one second: "x.corrupt-1000" is followed
  // by "x.corrupt-1000-2", then "-3".
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
    aside = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" + std::to_string(n);
  // Moving the file keeps its content for inspection; left in place, the next activation would
  // overwrite it.
  fs::rename(path, aside, ec);
  if (ec)
    Log::error("remote config: " + path + " " + problem + " and could not be moved aside (" + ec.message() +
               "); starting without activated values");
  else
    Log::error("remote config: " + path + " " + problem + "; moved it to " + aside +
               " and started without activated values");
}

bool DesktopRemoteConfigService::saveActivated(const Values& values, std::string& problem) const {
  nlohmann::json doc = nlohmann::json::object();
  // Every value is written as a JSON string, the only kind loadActivated() accepts. Invalid UTF-8
  // is replaced in the dump below, which would otherwise throw.
  for (const auto& [k, v] : values) doc[k] = v;
  return writeFileAtomically(options_.activatedPath,
                             doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", problem);
}

}  // namespace rr
