#pragma once
// The one place that plays the game's short sounds: clicks, hits, the enemy's chase cry,
// the player's pain, the win and fail jingles and the win screen's effects. Any class
// plays a sound with one call on `SoundManager::instance`. Each scene that plays sounds
// carries its own manager; muting is the settings' business (the mixer's "Sound" group,
// through which these sources play).
#include <string>
#include <vector>

#include "audio/audio_clip.h"
#include "audio/audio_source.h"
#include "core/component.h"
#include "scene/asset_ref.h"

namespace rr {

class SoundManager : public Component {
 public:
  static inline Registration<SoundManager> instance;

  Ref<AudioSource> ac;  // the source on the manager's own object, taken before the first frame
  Ref<AudioSource> playerDamageAS;
  Ref<AudioSource> enemyDamageAS;
  Ref<AudioSource> enemyChaseAS;
  AssetRef<AudioClip> playbtnClick;
  AssetRef<AudioClip> btnClick;
  Ref<AudioSource> winAudioSource;
  Ref<AudioSource> failAudioSource;
  std::vector<AssetRef<AudioClip>> playerDamageClips;
  std::vector<AssetRef<AudioClip>> enemyDamageClips;
  std::vector<AssetRef<AudioClip>> enemyChasingClips;
  Ref<AudioSource> punchSound;
  Ref<AudioSource> startSoundSource;
  Ref<AudioSource> confettiSoundSource;
  Ref<AudioSource> okButnSource;  // no operation plays it; scene bindings may

  // One-shots on `ac`: they overlap.
  void ButtonSound();
  void PlayButtonSound();
  void PlayAnySound(const AssetRef<AudioClip>& clipToPlay);
  void PlayAnySound(const std::string& clipToPlay);  // an asset path, for scene bindings
  // One-shots of a clip drawn at random from the pool.
  void PlayerDamageSound();
  void EnemyDamageSound();
  void EnemyChaseSound();
  // Plays the source: a second call restarts it.
  void PunchSoundPlay();
  void GameWin();
  void GameFail();
  void StarSoundPlay();
  void ConfettiSoundPlay();
  void GameWinSoundStop();
  void GameFailSoundStop();

 protected:
  void onFirstFrame() override;

 private:
  void once(const Ref<AudioSource>& source, const char* sourceName, const AssetRef<AudioClip>& clip,
            const char* clipName);
  void once(const Ref<AudioSource>& source, const char* sourceName, const std::vector<AssetRef<AudioClip>>& pool,
            const char* poolName);
  void restart(const Ref<AudioSource>& source, const char* sourceName);
  void stop(const Ref<AudioSource>& source, const char* sourceName);
  AudioSource* need(const Ref<AudioSource>& source, const char* sourceName);
};

}  // namespace rr
