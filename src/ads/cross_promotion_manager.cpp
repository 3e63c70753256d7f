/*
 * Fetches the publisher's list of games, loads a picture for each game not skipped and shows these
 * as interstitials and banners. LoadDataFileFromLocal prefers the cached list and pictures;
 * without a readable list, a routine downloads it and starts the interstitial picture chain.
 * Transfers run on worker threads, while the routines waiting for them write the lists and flags.
 * A ready flag per kind opens the show methods, which draw a random picture whose index also finds
 * its store id. An interstitial mutes the game's audio until the click or close handler restores
 * it and reports completion.
 */
#include "ads/cross_promotion_manager.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "ads/ads_manager.h"
#include "ads/cross_promotion_ads_provider.h"
#include "audio/audio_source.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/random.h"
#include "net/http_client.h"
#include "net/package_manager.h"
#include "scene/reflection.h"
#include "sdk/continuation_queue.h"
#include "ui/image.h"

namespace rr {

namespace {

// 1 << 20 is 1 MiB for the data document and 8 << 20 is 8 MiB for one picture. Both limits apply
// to downloads and to reads from the cache, the record on disk getting a little extra for its
// frame.
constexpr size_t kMaxDataFileBytes = size_t(1) << 20;
constexpr size_t kMaxPictureBytes = size_t(8) << 20;
// What one run downloads in pictures at most: a server that sends large files cannot use
// up the player's data plan.
constexpr size_t kMaxPictureBytesPerRun = size_t(32) << 20;
// A picture shown full screen on a phone needs no more; larger ones would each take
// tens of megabytes once decoded.
constexpr PngCodec::Limits kPictureLimits{2048, size_t(2048) * 2048};
// A picture that fails is fetched again after 1 s, then 2 s; after the third failure
// its entry is given up for the run and the next one loads.
constexpr int kPictureAttempts = 3;
constexpr double kFirstPictureRetrySeconds = 1;

const char* kExceptionPrefix = "CrossPromotion: Exception : ";

void logException(const std::string& what) { Log::error(kExceptionPrefix + what); }

// Outside text in a log line: bounded, and no control characters to break the line.
std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char ch : s.substr(0, 80)) out += (ch < 0x20 || ch == 0x7f) ? '?' : char(ch);
  if (s.size() > 80) out += "...";
  return out;
}

bool isWebAddress(const std::string& a) {
  auto starts = [&](const char* p) {
    size_t n = std::strlen(p);
    if (a.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != p[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

// ---- files --------------------------------------------------------------------------

bool readWholeFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  out.clear();
  char buffer[64 * 1024];
  size_t n;
  bool tooLong = false;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    // Tested before the append, so out never grows past maxBytes; a file of exactly maxBytes bytes
    // is still accepted.
    if (out.size() + n > maxBytes) {
      tooLong = true;
      break;
    }
    out.append(buffer, n);
  }
  // The error state has to be read before fclose, after which the stream may not be touched. On
  // failure out can hold the part read so far, so callers use it only after a true result.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (tooLong) error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
  if (failed) error = "cannot read " + path;
  return !tooLong && !failed;
}

// Written beside the target and renamed over it, so a crash or a full disk half way
// leaves the previous file as it was.
void writeFileReplacing(const std::string& path, const void* data, size_t size) {
  // A first run has no cache folder yet. A failure here throws a filesystem_error, which the
  // callers catch as std::exception like the errors thrown below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + temp + ": " + std::strerror(errno));
  bool ok = std::fwrite(data, 1, size, f) == size;
  // With ok as the right-hand operand each step runs even after an earlier one failed, so the
  // stream is closed in every case. fsync comes before the rename so that the contents reach the
  // disk before the final name points at them.
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::remove(temp.c_str());
    throw std::runtime_error("cannot write " + temp);
  }
  // The overload with an error code does not throw, which leaves room to remove the temporary file
  // before reporting the failure.
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    throw std::runtime_error("cannot replace " + path + ": " + ec.message());
  }
}

// The cached data file: one string record. Magic, length, the text, CRC-32 of the text;
// a short or damaged file is refused rather than read as a different document.
constexpr char kRecordMagic[8] = {'R', 'R', 'S', 'T', 'R', 'N', 'G', '1'};

// Lowest byte first whatever the machine's own byte order: the value 258 in 4 bytes becomes 2, 1,
// 0, 0.
void putLE(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xff);
}

uint64_t getLE(const std::string& in, size_t at, int bytes) {
  uint64_t v = 0;
  // The cast to unsigned char keeps a byte above 0x7f from being sign-extended into the higher
  // bits. Nothing checks the range here, so the caller must have made sure that at + bytes lies
  // within the string.
  for (int i = 0; i < bytes; ++i) v |= uint64_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

uint32_t crcOf(const std::string& s) {
  return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}

void writeStringRecord(const std::string& path, const std::string& text) {
  // Layout: 8 bytes of magic, 8 of length, the text, 4 of checksum. The frame costs 20 bytes, so a
  // text of 100 bytes makes a record of 120. readStringRecord depends on these offsets.
  std::string bytes(kRecordMagic, sizeof kRecordMagic);
  putLE(bytes, text.size(), 8);
  bytes += text;
  putLE(bytes, crcOf(text), 4);
  writeFileReplacing(path, bytes.data(), bytes.size());
}

bool readStringRecord(const std::string& path, std::string& text, std::string& error) {
  std::string bytes;
  // The 32 spare bytes cover the 20-byte frame, so a text of the full 1 MiB that was written can
  // also be read back.
  if (!readWholeFile(path, kMaxDataFileBytes + 32, bytes, error)) return false;
  // 8 + 12 is 20, the size of a record with empty text. Anything shorter has to stop here, or the
  // subtraction of 20 below would wrap around and the fixed offsets would run past the end.
  if (bytes.size() < sizeof kRecordMagic + 12 || bytes.compare(0, sizeof kRecordMagic, kRecordMagic, sizeof kRecordMagic) != 0) {
    error = path + " is not a cached data record";
    return false;
  }
  const uint64_t length = getLE(bytes, 8, 8);
  // An exact match is required: a record of 120 bytes must declare 100. This also bounds length,
  // so the substr and the checksum read below stay inside the buffer.
  if (length != bytes.size() - 20) {
    error = path + " is cut short or has trailing bytes";
    return false;
  }
  text = bytes.substr(16, size_t(length));
  if (crcOf(text) != uint32_t(getLE(bytes, 16 + size_t(length), 4))) {
    error = path + " is damaged (checksum)";
    return false;
  }
  return true;
}

}  // namespace

// ---- downloads ----------------------------------------------------------------------

// One GET on a worker thread. The routine that asked polls `done` once per frame, so the
// result is taken up on the main thread; the worker never touches the manager.
struct CrossPromotionManager::Download {
  // Set last, with release order, once finish() has filled the other fields; arrival() reads it
  // with acquire order. A routine that sees true may therefore read the fields without a lock.
  std::atomic<bool> done{false};
  // The request holds a pointer to this flag, so a transfer that is still running can be told to
  // stop from another thread.
  std::atomic<bool> cancel{false};
  HttpResponse response;
  // Pictures are decoded, and encoded again for the cache, on the worker: a large one
  // would stall the frame for a second.
  bool picture = false;
  std::shared_ptr<RgbaImage> texture;  // set when the picture decoded
  std::vector<uint8_t> png;            // the texture as the cache keeps it
  std::string problem;                 // why it did not
  size_t received = 0;                 // bytes that came over the network
  bool permanent = false;              // asking again would get the same answer
  std::thread worker;

  // Runs on the worker before done is set. For the data document it only notes the byte count; for
  // a picture it ends with either texture set or problem explaining why not.
  void finish() {
    received = response.received;
    if (!picture) return;
    if (!response.ok()) {
      problem = response.error;
      // An answer over the size limit would be over it again, so it is not worth a retry. Other
      // transfer errors may pass and stay retryable.
      permanent = response.tooLong;
      return;
    }
    auto decoded = std::make_shared<RgbaImage>();
    bool tooLarge = false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(response.body.data());
    if (!PngCodec::decode(bytes, response.body.size(), *decoded, problem, kPictureLimits, &tooLarge)) {
      // Of the decode failures, only a picture with too large dimensions counts as final; damaged
      // data is fetched again.
      permanent = tooLarge;
      return;
    }
    std::string error;
    if (!PngCodec::encode(*decoded, png, error)) png.clear();  // shown, just not cached
    texture = std::move(decoded);
    response.body.clear();
  }

  ~Download() {
    // Cancel before join: the other way round the destructor would wait for the whole transfer.
    // The join is needed because the worker writes through a raw pointer to this object.
    cancel = true;
    if (worker.joinable()) worker.join();
  }
};

std::shared_ptr<CrossPromotionManager::Download> CrossPromotionManager::startDownload(const std::string& address,
                                                                                      size_t maxBytes, bool picture) {
  // Finished workers are joined here rather than piling up.
  std::erase_if(downloads_, [](const std::shared_ptr<Download>& d) { return d->done.load(); });
  auto d = std::make_shared<Download>();
  d->picture = picture;
  HttpRequest request;
  request.url = address;
  request.maxBytes = maxBytes;
  // Points into the download itself, which is sound because the destructor joins the worker before
  // the flag goes away.
  request.cancel = &d->cancel;
  Download* raw = d.get();  // outlives the worker: its destructor joins
  // With a result queue set, the worker posts an action that sets done instead of setting it
  // directly, so the waiting routine moves on only after the queue has run that action. begin() is
  // called here, before the thread exists, and its Work travels with the result.
  if (ContinuationQueue* queue = resultQueue) {
    auto work = std::make_shared<ContinuationQueue::Work>(queue->begin());
    std::weak_ptr<Download> weak = d;  // the posted action may run after the download is gone
    d->worker = std::thread([raw, request, queue, work, weak] {
      raw->response = HttpClient::get(request);
      raw->finish();
      queue->post(*work, [weak] {
        if (auto done = weak.lock()) done->done.store(true, std::memory_order_release);
      });
    });
  } else {
    d->worker = std::thread([raw, request] {
      raw->response = HttpClient::get(request);
      raw->finish();
      raw->done.store(true, std::memory_order_release);
    });
  }
  // The list holds its own reference so that stopDownloads can reach a transfer still under way;
  // finished ones leave the list at the next startDownload.
  downloads_.push_back(d);
  return d;
}

// Built as a named value before co_await: GCC 12 destroys a lambda temporary that sits
// inside a co_await expression twice, which frees the captured download too early.
WaitUntil CrossPromotionManager::arrival(const std::shared_ptr<Download>& download) {
  // The lambda captures the shared pointer by value, so the download outlives the wait even if
  // stopDownloads empties the list meanwhile.
  return waitUntil([download] { return download->done.load(std::memory_order_acquire); });
}

void CrossPromotionManager::stopDownloads() {
  // All are cancelled before the first one is joined, so the workers wind down side by side
  // instead of one after another.
  for (auto& d : downloads_) d->cancel = true;
  downloads_.clear();  // each destructor joins its worker
}

// ---- lifecycle ----------------------------------------------------------------------

// Routines first: their frames hold downloads and write this manager's flags.
CrossPromotionManager::~CrossPromotionManager() {
  stopAllRoutines();
  stopDownloads();
}

void CrossPromotionManager::onCreated() {
  // The start scene entered again: the first manager keeps its pictures and downloads.
  if (!Instance.claimIfFree(this)) {
    Object::destroy(this);
    return;
  }
  // Reached only by the manager that claimed Instance; a later one has returned above and goes
  // away with its scene.
  object().markPersistent();
}

void CrossPromotionManager::onDestroyed() {
  stopDownloads();
  // If the manager goes away while an interstitial is open, no close handler will run, and without
  // this the muted sources would stay at volume 0.
  restoreAudio();
  Instance.release(this);
}

void CrossPromotionManager::Initialize() {}

// Throws rather than returning an empty path, so callers must use it inside a try block. The
// account name becomes one folder level, hence the check that it is a plain name: "acme" gives the
// folder CrossPromotionData/acme below the data folder.
std::string CrossPromotionManager::cacheFolder() const {
  const std::string& dataPath = engine().application().dataPath();
  if (dataPath.empty()) throw std::runtime_error("the app has no data folder");
  if (!PackageManager::isPlainName(_accountName))
    throw std::runtime_error("account name \"" + printable(_accountName) + "\" is not a plain folder name");
  return dataPath + "/CrossPromotionData/" + _accountName;
}

namespace {

const char* kindName(bool interstitial) { return interstitial ? "Interstitial" : "Banner"; }

}  // namespace

// One shape for both interstitial and banner entries, so the loaders need only one loop. It holds
// copies of the strings, which stay valid across a co_await even if crossPromotionData is replaced
// during the wait.
struct CrossPromotionManager::Entry {
  std::string bundleID, portraitImagePath, landscapeImagePath;
};

// Marks a chain as running for as long as its routine lives, however it ends.
struct CrossPromotionManager::ChainRunning {
  bool& flag;
  explicit ChainRunning(bool& f) : flag(f) { flag = true; }
  // Not copyable, since the destructor of a copy would clear the flag while the chain is still
  // running.
  ChainRunning(const ChainRunning&) = delete;
  ChainRunning& operator=(const ChainRunning&) = delete;
  ~ChainRunning() { flag = false; }
};

// ---- data file ----------------------------------------------------------------------

std::shared_ptr<CrossPromotionData> CrossPromotionManager::JsonConverter(const std::string& json) {
  // Parse errors end here as a log line; null is the sign of failure that both callers test.
  try {
    return std::make_shared<CrossPromotionData>(CrossPromotionData::parse(json));
  } catch (const std::exception& e) {
    logException(e.what());
    return nullptr;
  }
}

void CrossPromotionManager::LoadDataFileFromLocal() {
  try {
    _crossPromotionCommonLinkPath = cacheFolder() + "/CommonLink.save";
    std::string text, error;
    std::shared_ptr<CrossPromotionData> data;
    if (readStringRecord(_crossPromotionCommonLinkPath, text, error)) data = JsonConverter(text);
    // A cache that cannot be read back is as good as none: fetch a fresh copy, which
    // also replaces the broken file.
    if (!data) {
      // The text is empty when the record itself was sound but its JSON was refused; JsonConverter
      // has already logged that case.
      if (!error.empty()) Log::info("CrossPromotion: " + error);
      Log::warning("CrossPromotion: <color=Red>Error while opening CommonLink.plist file locally!</color>");
      startRoutine(LoadDataFileFromServer());
      return;
    }
    // Set before the two loaders run, because both walk crossPromotionData and throw when it is
    // null. On this path the server is not asked at all.
    crossPromotionData = std::move(data);
    LoadingCrossPromotionInterstitialADImageFromLocal();
    LoadingCrossPromotionBannerADImageFromLocal();
  } catch (const std::exception& e) {
    logException(e.what());
  }
}

Routine CrossPromotionManager::LoadDataFileFromServer() {
  // The cap covers every download of the run, first tries and retries alike, however often the
  // load is asked for.
  if (dataFileDownloads_ >= maxDataFileDownloads) {
    Log::warning("CrossPromotion: The data file was already downloaded " + std::to_string(maxDataFileDownloads) +
                 " times in this run.");
    co_return;
  }
  // Counted before the request goes out, so failed downloads use up the allowance too.
  ++dataFileDownloads_;
  try {
    Log::info("CrossPromotion: Loading Data from server...");
    std::shared_ptr<Download> download = startDownload(_plistLink, kMaxDataFileBytes);
    WaitUntil landed = arrival(download);
    co_await std::move(landed);
    const HttpResponse& response = download->response;
    if (response.ok()) {
      Log::info("The Web request string: " + response.body);
      std::shared_ptr<CrossPromotionData> data = JsonConverter(response.body);
      // An unreadable answer is not cached: the copy from the last good download stays.
      if (!data) co_return;
      crossPromotionData = std::move(data);
      Log::info("CrossPromotion: Data loaded in object....");
      // This call stands outside the inner try: without a usable folder the outer handler takes
      // over and no picture chain starts, whereas a write that fails below is merely logged and
      // the chain goes on.
      _crossPromotionCommonLinkPath = cacheFolder() + "/CommonLink.save";
      try {
        writeStringRecord(_crossPromotionCommonLinkPath, response.body);
        Log::info("Cross promotion data loaded from server successfully...");
      } catch (const std::exception& e) {
        logException(e.what());  // the data is still good for this run
      }
      if (!crossPromotionData->interstitialGamesList.interstitialDataList.empty()) {
        Log::info("CrossPromotion: Interstitial Data found! Loading started..");
        LoadCrossPromotionInterstitialADFromServer();
      }
    } else {
      Log::warning("CrossPromotion: Unable to Load Cross promotion! Check your URL!");
      if (!response.error.empty()) Log::info("CrossPromotion: " + printable(response.error));
      ++_loadingTries;
      // The failure that reaches the limit schedules nothing more, so no routine waits just to be
      // turned away by the cap.
      if (_loadingTries < maxDataFileDownloads) startRoutine(TryLoadDataFromServer());
    }
  } catch (const std::exception& e) {
    logException(e.what());
  }
}

Routine CrossPromotionManager::TryLoadDataFromServer() {
  // A pause before the next request. The new routine checks the download cap itself, so nothing
  // needs testing here.
  co_await waitSeconds(2);
  startRoutine(LoadDataFileFromServer());
}

// ---- pictures -----------------------------------------------------------------------

void CrossPromotionManager::LoadCrossPromotionInterstitialADFromServer() {
  // One chain per kind at a time: two would share the same counter and could load an entry twice
  // or step over one.
  if (!interstitialChainRunning_) startRoutine(LoadingCrossPromotionInterstitialADImageFromServer());
}

void CrossPromotionManager::LoadCrossPromotionBannerADFromServer() {
  if (!bannerChainRunning_) startRoutine(LoadingCrossPromotionBannerADImageFromServer());
}

Routine CrossPromotionManager::LoadingCrossPromotionInterstitialADImageFromServer() {
  return loadPicturesFromServer(Kind::Interstitial);
}

Routine CrossPromotionManager::LoadingCrossPromotionBannerADImageFromServer() {
  return loadPicturesFromServer(Kind::Banner);
}

namespace {

// Returns a reference into the entry passed in, so that entry must live as long as the address is
// used.
template <class Entry>
const std::string& pictureAddress(const Entry& e) {
  const bool portrait = CrossPromotionManager::screenOrientation == ScreenOrientation::Portrait;
  return portrait ? e.portraitImagePath : e.landscapeImagePath;
}

// Only web addresses: the server must not point the game at local files, and an
// address that can never load would be retried for ever.
bool fetchable(bool interstitial, int index, const std::string& address) {
  if (isWebAddress(address)) return true;
  Log::warning(std::string("CrossPromotion: Skipping ") + kindName(interstitial) + " entry " + std::to_string(index) +
               ": \"" + printable(address) + "\" is not an http or https address");
  return false;
}

template <class List, class Entry>
bool entryAt(const List& list, int index, Entry& out) {
  // An index equal to the size is the normal end and not an error: in a list of three, 0 to 2 fill
  // out and 3 returns false, which is how the loops learn that they are done.
  if (index < 0 || size_t(index) >= list.size()) return false;
  const auto& e = list[size_t(index)];
  out = Entry{e.bundleID, e.portraitImagePath, e.landscapeImagePath};
  return true;
}

}  // namespace

bool CrossPromotionManager::skipEntry(Kind kind, int index, const std::string& bundleID) {
  // The name check comes first, before the id is handed to the package manager. True means skip: a
  // malformed id, a game already installed, or this very game.
  if (!PackageManager::isPlainName(bundleID)) {
    Log::warning(std::string("CrossPromotion: Skipping ") + kindName(kind == Kind::Interstitial) + " entry " +
                 std::to_string(index) + ": \"" + printable(bundleID) + "\" is not a plain package identifier");
    return true;
  }
  return IsAppInstalled(bundleID) || bundleID == engine().application().identifier();
}

// The chain walks the entries in one routine: an entry that is skipped moves straight
// on (a long run of skipped entries must not nest calls), a download waits for its
// answer, a failed one is fetched again.
Routine CrossPromotionManager::loadPicturesFromServer(Kind kind) {
  const bool inter = kind == Kind::Interstitial;
  // A local of the coroutine, so the flag is cleared at the normal end, on an exception and also
  // when the routine is stopped and its frame destroyed.
  ChainRunning running(inter ? interstitialChainRunning_ : bannerChainRunning_);

  // A reference to the member and not a copy: a chain that ended early leaves it at the entry it
  // had reached, and the next chain goes on from there.
  int& counter = inter ? _interstitialADCounter : _bannerADCounter;
  int failuresInARow = 0;
  for (bool stop = false; !stop;) {
    try {
      // Tested on each pass, since the data is a member that can change while the routine waits
      // for a download.
      if (!crossPromotionData) throw std::runtime_error("no cross promotion data");
      Entry e;
      const bool more = inter ? entryAt(crossPromotionData->interstitialGamesList.interstitialDataList, counter, e)
                              : entryAt(crossPromotionData->bannerGamesList.bannerDataList, counter, e);
      if (!more) {
        if (inter) {
          Log::info("CrossPromotion: All Interstitial AD Images Loaded From Server!");
          // Ready means that the list was walked to its end, not that there is something to show:
          // if each entry was skipped, the sprites are empty, and the show methods test for that
          // separately.
          _isCrossPromotionInterstitialReady = true;
        } else {
          Log::info("CrossPromotion: All Banner AD Images Loaded From Server!");
          _isCrossPromotionBannerReady = true;
          // Must follow the ready flag, because the show call it leads to does nothing while that
          // flag is unset.
          bannerStartTest();
        }
        break;
      }
      if (skipEntry(kind, counter, e.bundleID)) {
        ++counter;
        failuresInARow = 0;
        continue;
      }
      // Named after the position in the data list, which the local loader counts in the same way.
      // With entry 0 skipped, entry 1 is stored under number 1 although its picture sits at index
      // 0 of the sprites.
      const std::string path =
          cacheFolder() + (inter ? "/Interstitial" : "/Banner") + std::to_string(counter) + ".png";
      Log::info(inter ? "CrossPromotion: Reading Interstitial AD Image from Server..."
                      : "CrossPromotion: Reading Banner AD Image from Server...");
      const std::string& address = pictureAddress(e);
      if (!fetchable(inter, counter, address)) {
        ++counter;
        failuresInARow = 0;
        continue;
      }
      // Reserves the full 8 MiB for the next picture, whose size is not yet known. With a budget
      // of 32 MiB a download still starts after exactly 24 MiB, but not one byte later. Both kinds
      // draw on the same total.
      if (pictureBytesThisRun_ + kMaxPictureBytes > kMaxPictureBytesPerRun) {  // the next one could not fit
        Log::warning("CrossPromotion: " + std::to_string(pictureBytesThisRun_) +
                     " bytes of pictures fetched in this run, the most it fetches; no more until the next start");
        break;
      }

      std::shared_ptr<Download> download = startDownload(address, kMaxPictureBytes, /*picture=*/true);
      WaitUntil landed = arrival(download);
      co_await std::move(landed);
      // Charged before the result is looked at: a picture that fails to decode has used the
      // player's data as well.
      pictureBytesThisRun_ += download->received;

      if (!download->texture) {
        Log::warning(inter ? "CrossPromotion: Unable to load Interstitial image from server!"
                           : "CrossPromotion: Unable to load banner image from server!");
        if (!download->problem.empty()) Log::info("CrossPromotion: " + printable(download->problem));
        // A bad picture must not hold up the games after it, nor be fetched for ever.
        if (download->permanent || ++failuresInARow >= kPictureAttempts) {
          Log::warning(std::string("CrossPromotion: Giving up on ") + kindName(inter) + " entry " +
                       std::to_string(counter) + " for this run after " +
                       std::to_string(download->permanent ? 1 : failuresInARow) + " failed downloads");
          ++counter;
          failuresInARow = 0;
          continue;
        }
        // The count is 1 or 2 here, so the factor is 1 << 0 = 1 or 1 << 1 = 2. The counter has not
        // moved, so the next pass fetches the same entry again.
        co_await waitSeconds(kFirstPictureRetrySeconds * (1 << (failuresInARow - 1)));
        continue;
      }
      failuresInARow = 0;
      // Stored as we encode it, not as the server sent it: the cache holds PNG only.
      try {
        // An empty buffer means that encoding failed on the worker. Throwing takes the same way
        // out as a failed write: logged, while the picture is still used.
        if (download->png.empty()) throw std::runtime_error("cannot encode the picture for " + path);
        writeFileReplacing(path, download->png.data(), download->png.size());
      } catch (const std::exception& ex) {
        logException(ex.what());  // the picture still shows in this run
      }
      // The store id and the picture are appended together, with no wait in between, so one index
      // fits both lists. The click handlers rely on that to open the page of the game shown.
      std::shared_ptr<RgbaImage> texture = std::move(download->texture);
      (inter ? interstitialStoreID : bannerStoreID).push_back(e.bundleID);
      (inter ? interstitialSprites : bannerSprites).push_back(Picture{std::move(texture)});
      Log::info(inter ? "Image " + std::to_string(counter) + " Loaded Successfully."
                      : "CrossPromotion: Banner Image " + std::to_string(counter) + " Loaded Successfully.");
      ++counter;
    } catch (const std::exception& ex) {
      // Covers a missing data folder or missing data as well. The chain ends, but the counter
      // stays, so a later start begins at the same entry.
      logException(ex.what());
      stop = true;
    }
  }
}

void CrossPromotionManager::LoadingCrossPromotionInterstitialADImageFromLocal() {
  loadPicturesFromLocal(Kind::Interstitial);
}

void CrossPromotionManager::LoadingCrossPromotionBannerADImageFromLocal() { loadPicturesFromLocal(Kind::Banner); }

// Unlike the server chain this is no routine: it reads and decodes the pictures of one kind within
// a single call, on the caller's thread.
void CrossPromotionManager::loadPicturesFromLocal(Kind kind) {
  const bool inter = kind == Kind::Interstitial;
  int& counter = inter ? _interstitialADCounter : _bannerADCounter;
  try {
    if (!crossPromotionData) throw std::runtime_error("no cross promotion data");
    for (;;) {
      Entry e;
      const bool more = inter ? entryAt(crossPromotionData->interstitialGamesList.interstitialDataList, counter, e)
                              : entryAt(crossPromotionData->bannerGamesList.bannerDataList, counter, e);
      if (!more) break;
      // What the download chain skipped has no cached picture either.
      if (skipEntry(kind, counter, e.bundleID) || !fetchable(inter, counter, pictureAddress(e))) {
        ++counter;
        continue;
      }
      Log::info(inter ? "CrossPromotion: Reading Interstitial AD Image from local..."
                      : "CrossPromotion: Reading banner AD Image from local...");
      const std::string path =
          cacheFolder() + (inter ? "/Interstitial" : "/Banner") + std::to_string(counter) + ".png";
      std::string bytes, error;
      // Limits match those for downloads, so a cached picture is held to the same size and
      // dimensions as a fresh one.
      if (!readWholeFile(path, kMaxPictureBytes, bytes, error)) throw std::runtime_error(error);
      auto texture = std::make_shared<RgbaImage>();
      const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
      if (!PngCodec::decode(data, bytes.size(), *texture, error, kPictureLimits))
        throw std::runtime_error(path + ": " + error);
      (inter ? interstitialStoreID : bannerStoreID).push_back(e.bundleID);
      (inter ? interstitialSprites : bannerSprites).push_back(Picture{std::move(texture)});
      Log::info(std::string("CrossPromotion: ") + kindName(inter) + " Image " + std::to_string(counter) +
                " Loaded Successfully.");
      ++counter;
    }
  } catch (const std::exception& ex) {
    // That kind stays not ready for the run; nothing is downloaded instead.
    logException(ex.what());
    return;
  }
  // Reached only when the loop ran to the end of the list; the handler above returns early, so a
  // single unreadable picture keeps the flag unset.
  if (inter) {
    Log::info("CrossPromotion: All Interstitial AD Images Loaded From Local!");
    _isCrossPromotionInterstitialReady = true;
  } else {
    Log::info("CrossPromotion: All Banner AD Images Loaded From Local!");
    _isCrossPromotionBannerReady = true;
    bannerStartTest();
  }
}

bool CrossPromotionManager::IsAppInstalled(const std::string& packageName) {
  try {
    return PackageManager::active().hasLaunchIntent(packageName);
  } catch (const std::exception& e) {
    // A failed query counts as not installed, so the game stays in the list instead of stopping
    // the chain.
    Log::error(std::string("CrossPromotion: Exception") + e.what());
    return false;
  }
}

// ---- the ads manager ----------------------------------------------------------------

bool CrossPromotionManager::otherNetworkHasBanner() {
  AdsManager* ads = AdsManager::Instance.get();
  // True therefore also means that AdsManager::Instance is set, which the click and close handlers
  // rely on when they use it without a test of their own.
  if (!ads) return false;
  IAdsProvider* self = ads->object().getComponent<CrossPromotionAdsProvider>();
  return ads->CheckBannerIsAvailable(self);
}

void CrossPromotionManager::bannerStartTest() {
  if (otherNetworkHasBanner()) {
    Log::info("CrossPromotion: Banner from other network is already loaded...");
    return;
  }
  ShowCrossPromotionBannerAD();
}

// ---- interstitial -------------------------------------------------------------------

void CrossPromotionManager::muteAudio() {
  for (Component* c : engine().liveComponents()) {
    auto* source = dynamic_cast<AudioSource*>(c);
    if (!source) continue;
    // A source already in the list keeps its first entry. One at 0.4 that was muted twice would
    // otherwise be recorded at 0 the second time and stay silent after the restore.
    const bool known = std::any_of(mutedVolumes_.begin(), mutedVolumes_.end(),
                                   [source](const auto& m) { return m.first.is(source); });
    if (!known) mutedVolumes_.emplace_back(source, source->volume);
    source->volume = 0;
  }
}

// Each source gets back the volume it had, not a flat 1: a quiet ambience stays quiet.
void CrossPromotionManager::restoreAudio() {
  for (auto& [source, volume] : mutedVolumes_)
    if (AudioSource* s = source.get()) s->volume = volume;
  // Emptied so that a second restore changes nothing and the next mute records the volumes of that
  // moment.
  mutedVolumes_.clear();
}

void CrossPromotionManager::showInterstitialPanel(bool show) {
  // Panel and flag change together here; the flag is what refuses a second interstitial and tells
  // the click handler whether an ad is open.
  if (Object* panel = interstitialADGameObject.get()) panel->setActive(show);
  interstitialShown_ = show;
}

void CrossPromotionManager::showBannerSurface(bool show) {
  if (Image* surface = _bannerADGameObject.get()) surface->object().setActive(show);
}

bool CrossPromotionManager::ShowCrossPromotionInterstitialAD(StatusCallback onComplete, StatusCallback onSkipped,
                                                             StatusCallback onFailed) {
  // This refusal and those below, down to the panel check, come before the callbacks are stored,
  // so none of them runs and the false result is the only answer.
  if (!_isCrossPromotionInterstitialReady) {
    Log::info("CrossPromotion: CrossPromotion Interstitial is not ready yet!");
    return false;
  }
  try {
    // Checked before anything changes, so a refusal leaves the sound on.
    if (interstitialShown_) {
      Log::info("CrossPromotion: Interstitial is already showing!");
      return false;
    }
    if (interstitialSprites.empty()) {
      Log::info("CrossPromotion: No cross promotion interstitial to show (every game was skipped).");
      return false;
    }
    // Ahead of muteAudio on purpose of order: with no panel to close, nothing would bring the
    // sound back.
    if (!interstitialADGameObject) throw std::runtime_error("interstitialADGameObject is not set");
    _onCompleteInterstitialAdCallBack = std::move(onComplete);
    _onSkippedInterstitialAdCallBack = std::move(onSkipped);
    _onFailedInterstitialAdCallBack = std::move(onFailed);
    muteAudio();
    // An empty list was refused above, so there is at least one index to draw. The index is kept
    // because the click handler needs it to find the store id.
    _currentInterstitialADIndex = Random::shared().range(0, int(interstitialSprites.size()));
    showInterstitialPanel(true);
    if (Image* image = interstitialADImage.get()) {
      image->preserveAspect = true;
      image->setPicture(interstitialSprites[size_t(_currentInterstitialADIndex)].texture);
      image->object().setActive(true);
    }
    // Banners give way to the full-screen ad; the click and close handlers ask for another
    // network's banner again.
    if (AdsManager* ads = AdsManager::Instance.get()) ads->HideBanner();
    return true;
  } catch (const std::exception& e) {
    logException(e.what());
    return false;
  }
}

void CrossPromotionManager::OnCrossPromotionInterstitialADClicked() {
  try {
    restoreAudio();
    // Only a click on an open ad opens the store. The flag is cleared further down, so a second
    // click on the same ad opens nothing, and the index test guards the lookup.
    if (interstitialShown_ && _currentInterstitialADIndex >= 0 &&
        size_t(_currentInterstitialADIndex) < interstitialStoreID.size())
      openStorePage(interstitialStoreID[size_t(_currentInterstitialADIndex)]);
    // Taken out first: the callback may show the next ad, which must keep its own.
    StatusCallback complete = std::exchange(_onCompleteInterstitialAdCallBack, nullptr);
    // Dropped without being run: a click counts as completion, and callbacks left behind would
    // belong to an ad that is over.
    _onSkippedInterstitialAdCallBack = nullptr;
    _onFailedInterstitialAdCallBack = nullptr;
    // Closed before the callback runs, because ShowCrossPromotionInterstitialAD refuses while
    // interstitialShown_ is set and the callback may ask for the next ad.
    showInterstitialPanel(false);
    _isCrossPromotionBannerAlreadyShowing = false;
    if (complete) complete("Cross-promotion Interstitial");
    if (otherNetworkHasBanner()) AdsManager::Instance->ShowBanner({}, {}, {});
  } catch (const std::exception& e) {
    logException(e.what());
  }
}

void CrossPromotionManager::OnCrossPromotionInterstitialADClosed() {
  try {
    // Closing reports completion just as a click does; the skipped and failed callbacks are
    // discarded. The exchange empties the member first, so a repeated close cannot report twice.
    StatusCallback complete = std::exchange(_onCompleteInterstitialAdCallBack, nullptr);
    _onSkippedInterstitialAdCallBack = nullptr;
    _onFailedInterstitialAdCallBack = nullptr;
    restoreAudio();
    showInterstitialPanel(false);
    _isCrossPromotionBannerAlreadyShowing = false;
    Log::info("CrossPromotion: Closing interstitial AD CP");
    if (complete) complete("Cross-promotion Interstitial");
    if (otherNetworkHasBanner()) {
      Log::info("Showing already loaded banner");
      AdsManager::Instance->ShowBanner({}, {}, {});
    }
  } catch (const std::exception& e) {
    logException(e.what());
  }
}

bool CrossPromotionManager::IsCrossPromotionInterstitialIsLoaded() { return _isCrossPromotionInterstitialReady; }

// ---- banner -------------------------------------------------------------------------

bool CrossPromotionManager::ShowCrossPromotionBannerAD() {
  try {
    // A banner already on screen gives false and keeps its picture. Drawing another one takes a
    // direct call of RefreshCrossPromotionBannerAD, which does not test that flag.
    if (_isCrossPromotionBannerReady && !_isCrossPromotionBannerAlreadyShowing) {
      RefreshCrossPromotionBannerAD();
      return !bannerSprites.empty();  // every game skipped: nothing went on screen
    }
    return false;
  } catch (const std::exception& e) {
    logException(e.what());
    return false;
  }
}

void CrossPromotionManager::RefreshCrossPromotionBannerAD() {
  // Another network's banner has priority: this one is taken down, and its showing flag is cleared
  // along with it.
  if (otherNetworkHasBanner()) {
    HideCrossPromotionBanner();
    return;
  }
  if (!_isCrossPromotionBannerReady) return;
  try {
    if (!_bannerADGameObject) throw std::runtime_error("_bannerADGameObject is not set");
    // Hidden first, so that an early return for an empty list leaves no old picture on screen.
    showBannerSurface(false);
    if (bannerSprites.empty()) return;  // every game was skipped: nothing to show
    _currentBannerADIndex = Random::shared().range(0, int(bannerSprites.size()));
    _bannerADGameObject->setPicture(bannerSprites[size_t(_currentBannerADIndex)].texture);
    showBannerSurface(true);
    _isCrossPromotionBannerAlreadyShowing = true;
  } catch (const std::exception& e) {
    logException(e.what());
    // Passed on so that ShowCrossPromotionBannerAD returns false instead of reporting a banner;
    // that method catches it and logs it once more.
    throw;
  }
}

void CrossPromotionManager::HideCrossPromotionBanner() {
  try {
    // A refresh still pending under this name would bring the banner back after it was hidden.
    cancelInvoke("RefreshCrossPromotionBannerAD");
    showBannerSurface(false);
    _isCrossPromotionBannerAlreadyShowing = false;
  } catch (const std::exception& e) {
    logException(e.what());
  }
}

void CrossPromotionManager::OnCrossPromotionBannerClicked() {
  try {
    // The index is set when a picture is drawn. If it does not fit the list, the exception ends in
    // this method's own handler, so the click leaves a log line and opens nothing.
    if (_currentBannerADIndex < 0 || size_t(_currentBannerADIndex) >= bannerStoreID.size())
      throw std::out_of_range("no banner picture is shown");
    const std::string& id = bannerStoreID[size_t(_currentBannerADIndex)];
    Log::info(id);
    openStorePage(id);
  } catch (const std::exception& e) {
    logException(e.what());
  }
}

bool CrossPromotionManager::IsCrossPromotionBannerIsLoaded() { return _isCrossPromotionBannerReady; }

void CrossPromotionManager::openStorePage(const std::string& bundleID) {
  // The lists only ever hold checked ids; checked again because the address goes out.
  if (!PackageManager::isPlainName(bundleID)) {
    Log::warning("CrossPromotion: Not opening the store for \"" + printable(bundleID) + "\"");
    return;
  }
  // The id is joined to the address without escaping, which is another reason for the plain-name
  // check above.
  engine().application().openURL("market://details?id=" + bundleID);
}

// Null while no interstitial is open. The pointer leads into the vector, so it must not be kept:
// the next picture appended can move the elements.
const CrossPromotionManager::Picture* CrossPromotionManager::shownInterstitialPicture() const {
  if (!interstitialShown_ || _currentInterstitialADIndex < 0 ||
      size_t(_currentInterstitialADIndex) >= interstitialSprites.size())
    return nullptr;
  return &interstitialSprites[size_t(_currentInterstitialADIndex)];
}

// Follows the banner's showing flag in the same way, and the same limit applies to keeping the
// pointer.
const CrossPromotionManager::Picture* CrossPromotionManager::shownBannerPicture() const {
  if (!_isCrossPromotionBannerAlreadyShowing || _currentBannerADIndex < 0 ||
      size_t(_currentBannerADIndex) >= bannerSprites.size())
    return nullptr;
  return &bannerSprites[size_t(_currentBannerADIndex)];
}

// Data refers to the orientations by these names, so renaming a string breaks whatever was stored
// under the old one.
RR_ENUM(ScreenOrientation, {{"Portrait", ScreenOrientation::Portrait},
                            {"PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown},
                            {"LandscapeLeft", ScreenOrientation::LandscapeLeft},
                            {"LandscapeRight", ScreenOrientation::LandscapeRight}});

// Scenes reach fields and operations through these strings, not through the C++ names. A member
// may be renamed in code as long as its string stays; the handlers for clicks and closing have to
// be listed here to be bound.
RR_REFLECT(CrossPromotionManager) {
  using M = CrossPromotionManager;
  t.staticField("Instance", &M::Instance);
  t.staticField("screenOrientation", &M::screenOrientation);
  t.field("_plistLink", &M::_plistLink);
  t.field("_accountName", &M::_accountName);
  t.field("_crossPromotionCommonLinkPath", &M::_crossPromotionCommonLinkPath);
  t.field("interstitialStoreID", &M::interstitialStoreID);
  t.field("bannerStoreID", &M::bannerStoreID);
  t.field("_interstitialADCounter", &M::_interstitialADCounter);
  t.field("_bannerADCounter", &M::_bannerADCounter);
  t.field("_currentInterstitialADIndex", &M::_currentInterstitialADIndex);
  t.field("_currentBannerADIndex", &M::_currentBannerADIndex);
  t.field("_isCrossPromotionInterstitialReady", &M::_isCrossPromotionInterstitialReady);
  t.field("_isCrossPromotionBannerReady", &M::_isCrossPromotionBannerReady);
  t.field("_isCrossPromotionBannerAlreadyShowing", &M::_isCrossPromotionBannerAlreadyShowing);
  t.field("_loadingTries", &M::_loadingTries);
  t.field("interstitialADGameObject", &M::interstitialADGameObject);
  t.field("interstitialADImage", &M::interstitialADImage);
  t.field("_bannerADGameObject", &M::_bannerADGameObject);
  t.operation("Initialize", &M::Initialize);
  t.operation("LoadDataFileFromLocal", &M::LoadDataFileFromLocal);
  t.operation("LoadCrossPromotionInterstitialADFromServer", &M::LoadCrossPromotionInterstitialADFromServer);
  t.operation("LoadCrossPromotionBannerADFromServer", &M::LoadCrossPromotionBannerADFromServer);
  t.operation("OnCrossPromotionInterstitialADClicked", &M::OnCrossPromotionInterstitialADClicked);
  t.operation("OnCrossPromotionInterstitialADClosed", &M::OnCrossPromotionInterstitialADClosed);
  t.operation("RefreshCrossPromotionBannerAD", &M::RefreshCrossPromotionBannerAD);
  t.operation("HideCrossPromotionBanner", &M::HideCrossPromotionBanner);
  t.operation("OnCrossPromotionBannerClicked", &M::OnCrossPromotionBannerClicked);
}

}  // namespace rr
