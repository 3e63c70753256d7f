#pragma once
// Cross promotion: the maker's own games shown as a full-screen picture and a banner
// picture, each opening the promoted game's store page when tapped. The list of games
// and their picture addresses come from a data file on the publisher's server; the file
// and the pictures are cached under the data folder so later starts work offline. The
// app itself and games already installed are never promoted.
//
// Everything outside can be hostile: a bundle id that is not a plain package name (or an
// account name that is not a plain folder name) is skipped with a log line and never
// reaches a path or the store launcher; a broken file or picture is logged, not thrown.
// A picture is tried three times a growing pause apart and then given up for the run, so
// one bad address holds up no other game; pictures are decoded off the main thread, at
// most 2048 x 2048 pixels each, and a run fetches at most 32 MiB of them.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/cross_promotion_data.h"
#include "ads/i_ads_provider.h"
#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "net/png_codec.h"

namespace rr {

class AudioSource;
class ContinuationQueue;
class Image;
class Object;

// How the device is held. The picture address depends on it: portrait pictures for
// Portrait, landscape pictures for everything else.
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class CrossPromotionManager : public Component {
 public:
  // A picture made from a whole texture, pivot at its centre.
  struct Picture {
    std::shared_ptr<const RgbaImage> texture;
    Vec2 pivot{0.5f, 0.5f};
  };

  // The first manager of the run, surviving scene changes; a copy made while it lives
  // removes itself.
  static inline Registration<CrossPromotionManager> Instance;

  // The device orientation as the platform reports it; the desktop window is landscape.
  static inline ScreenOrientation screenOrientation = ScreenOrientation::LandscapeLeft;

  // When set (the app's service queue), a finished download is handed over through it
  // rather than noticed by polling; a waiting queue then makes every download land in
  // the frame after it began, as headless runs need. The caller keeps it alive.
  static inline ContinuationQueue* resultQueue = nullptr;

  // At most this many downloads of the data file per run.
  static constexpr int maxDataFileDownloads = 10;

  // Settings (scene data).
  std::string _plistLink;    // address of the data file
  std::string _accountName;  // cache folder name

  std::string _crossPromotionCommonLinkPath;  // the cached data file, set when loading
  std::shared_ptr<CrossPromotionData> crossPromotionData;  // null until a file was read

  std::vector<Picture> interstitialSprites;
  std::vector<std::string> interstitialStoreID;  // bundle id of each picture, same index
  std::vector<Picture> bannerSprites;
  std::vector<std::string> bannerStoreID;

  int _interstitialADCounter = 0;  // next entry index to load
  int _bannerADCounter = 0;
  int _currentInterstitialADIndex = 0;  // picture on screen
  int _currentBannerADIndex = 0;
  bool _isCrossPromotionInterstitialReady = false;  // every entry has been processed
  bool _isCrossPromotionBannerReady = false;
  bool _isCrossPromotionBannerAlreadyShowing = false;
  int _loadingTries = 0;  // failed downloads of the data file

  StatusCallback _onCompleteInterstitialAdCallBack;
  StatusCallback _onSkippedInterstitialAdCallBack;
  StatusCallback _onFailedInterstitialAdCallBack;

  // Scene data.
  Ref<Object> interstitialADGameObject;  // the full-screen panel
  Ref<Image> interstitialADImage;        // the picture inside it
  Ref<Image> _bannerADGameObject;        // the banner surface

  ~CrossPromotionManager() override;

  void Initialize();
  // Reads the cached data file and pictures; without a readable cache, downloads.
  void LoadDataFileFromLocal();
  Routine LoadDataFileFromServer();
  Routine TryLoadDataFromServer();
  void LoadCrossPromotionInterstitialADFromServer();
  void LoadCrossPromotionBannerADFromServer();

  bool ShowCrossPromotionInterstitialAD(StatusCallback onComplete, StatusCallback onSkipped,
                                        StatusCallback onFailed);
  void OnCrossPromotionInterstitialADClicked();
  void OnCrossPromotionInterstitialADClosed();
  bool IsCrossPromotionInterstitialIsLoaded();

  bool ShowCrossPromotionBannerAD();
  void RefreshCrossPromotionBannerAD();
  void HideCrossPromotionBanner();
  void OnCrossPromotionBannerClicked();
  bool IsCrossPromotionBannerIsLoaded();

  // Null, with a log line, when `json` is not a readable data file.
  std::shared_ptr<CrossPromotionData> JsonConverter(const std::string& json);
  bool IsAppInstalled(const std::string& packageName);

  // The picture the interstitial panel / the banner surface shows now, for drawing;
  // null while hidden.
  const Picture* shownInterstitialPicture() const;
  const Picture* shownBannerPicture() const;

  // P + "/CrossPromotionData/" + A; throws when the data folder is unset or the account
  // name is not a plain folder name.
  std::string cacheFolder() const;

 protected:
  void onCreated() override;
  void onDestroyed() override;

 private:
  struct Download;
  enum class Kind { Interstitial, Banner };
  // Kept across a picture chain's waits, so its coroutine frame holds them: they need the
  // class's linkage, not a file's.
  struct Entry;
  struct ChainRunning;

  Routine LoadingCrossPromotionInterstitialADImageFromServer();
  Routine LoadingCrossPromotionBannerADImageFromServer();
  Routine loadPicturesFromServer(Kind kind);
  void LoadingCrossPromotionInterstitialADImageFromLocal();
  void LoadingCrossPromotionBannerADImageFromLocal();
  void loadPicturesFromLocal(Kind kind);

  // `picture`: decoded (and encoded for the cache) on the download's own thread.
  std::shared_ptr<Download> startDownload(const std::string& address, size_t maxBytes, bool picture = false);
  static WaitUntil arrival(const std::shared_ptr<Download>& download);
  void stopDownloads();
  // Entries that are not promoted: not a plain package name (logged), installed, or us.
  bool skipEntry(Kind kind, int index, const std::string& bundleID);
  void bannerStartTest();
  bool otherNetworkHasBanner();
  void openStorePage(const std::string& bundleID);
  void muteAudio();
  void restoreAudio();
  void showInterstitialPanel(bool show);
  void showBannerSurface(bool show);

  std::vector<std::shared_ptr<Download>> downloads_;
  std::vector<std::pair<Ref<AudioSource>, float>> mutedVolumes_;
  int dataFileDownloads_ = 0;
  size_t pictureBytesThisRun_ = 0;
  bool interstitialChainRunning_ = false;
  bool bannerChainRunning_ = false;
  bool interstitialShown_ = false;
};

}  // namespace rr
