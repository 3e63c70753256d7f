/*
 * Turns each named sound request into a call on an audio source. The public methods are thin
 * wrappers over three helpers: `once` plays a given clip as a one-shot, `restart` plays the source
 * itself and `stop` ends it. Each helper first goes through `need`, so a missing source costs a
 * log line and silence. onFirstFrame claims the shared `instance` through which other classes
 * reach the manager, and fills `ac`, the source behind the button sounds and PlayAnySound.
 */
#include "gameflow/sound_manager.h"

#include "core/log.h"
#include "core/object.h"
#include "core/random.h"
#include "scene/reflection.h"

namespace rr {

// The scene is meant to set every source and pool; one that is missing is a scene-data
// error, said once per call rather than a crash.
AudioSource* SoundManager::need(const Ref<AudioSource>& source, const char* sourceName) {
  AudioSource* s = source.get();
  if (!s) Log::error("SoundManager " + object().path() + ": " + sourceName + " is not set");
  return s;
}

// The source is checked before the clip, so when both are missing only the source is reported.
void SoundManager::once(const Ref<AudioSource>& source, const char* sourceName, const AssetRef<AudioClip>& clip,
                        const char* clipName) {
  AudioSource* s = need(source, sourceName);
  if (!s) return;
  if (clip.empty()) {
    Log::error("SoundManager " + object().path() + ": " + clipName + " is not set");
    return;
  }
  s->playOneShot(clip);
}

void SoundManager::once(const Ref<AudioSource>& source, const char* sourceName,
                        const std::vector<AssetRef<AudioClip>>& pool, const char* poolName) {
  AudioSource* s = need(source, sourceName);
  if (!s) return;
  if (pool.empty()) {
    Log::error("SoundManager " + object().path() + ": " + poolName + " is empty");
    return;
  }
  // The index has to lie between 0 and size - 1, for a pool of three 0, 1 or 2; an empty pool has
  // no valid index, which is why it is turned away above.
  s->playOneShot(pool[Random::shared().range(0, static_cast<int>(pool.size()))]);
}

// No clip is passed here, because the source plays the one it was set up with.
void SoundManager::restart(const Ref<AudioSource>& source, const char* sourceName) {
  if (AudioSource* s = need(source, sourceName)) s->play();
}

void SoundManager::stop(const Ref<AudioSource>& source, const char* sourceName) {
  if (AudioSource* s = need(source, sourceName)) s->stop();
}

void SoundManager::onFirstFrame() {
  // The first manager of the run's current scenes keeps the registration; a duplicate
  // removes itself. A manager of an unloaded scene reads as absent, so the next scene's wins.
  if (!instance.claimIfFree(this)) Object::destroy(&object());
  // This replaces whatever the scene stored in the reflected `ac`. A duplicate gets here too,
  // since the destroy call does not leave the method. If the object has no AudioSource, the sounds
  // that use `ac` only log an error.
  ac = getComponent<AudioSource>();
}

void SoundManager::ButtonSound() { once(ac, "ac", playbtnClick, "playbtnClick"); }
void SoundManager::PlayButtonSound() { once(ac, "ac", btnClick, "btnClick"); }
void SoundManager::PlayAnySound(const AssetRef<AudioClip>& clipToPlay) { once(ac, "ac", clipToPlay, "clipToPlay"); }
// Wraps the path in an asset reference and goes on to the overload above, so both forms share its
// checks and its error text.
void SoundManager::PlayAnySound(const std::string& clipToPlay) { PlayAnySound(AssetRef<AudioClip>(clipToPlay)); }
// This and the next two pass a vector, which selects the pool overload of `once`; a pool with a
// single clip gives the same sound each time.
void SoundManager::PlayerDamageSound() { once(playerDamageAS, "playerDamageAS", playerDamageClips, "playerDamageClips"); }
void SoundManager::EnemyDamageSound() { once(enemyDamageAS, "enemyDamageAS", enemyDamageClips, "enemyDamageClips"); }
void SoundManager::EnemyChaseSound() { once(enemyChaseAS, "enemyChaseAS", enemyChasingClips, "enemyChasingClips"); }
void SoundManager::PunchSoundPlay() { restart(punchSound, "punchSound"); }
void SoundManager::GameWin() { restart(winAudioSource, "winAudioSource"); }
void SoundManager::GameFail() { restart(failAudioSource, "failAudioSource"); }
void SoundManager::StarSoundPlay() { restart(startSoundSource, "startSoundSource"); }
void SoundManager::ConfettiSoundPlay() { restart(confettiSoundSource, "confettiSoundSource"); }
// Has to name the same source as GameWin, or the jingle would play on.
void SoundManager::GameWinSoundStop() { stop(winAudioSource, "winAudioSource"); }
void SoundManager::GameFailSoundStop() { stop(failAudioSource, "failAudioSource"); }

RR_REFLECT(SoundManager) {
  // The registration belongs to the class and not to one manager, hence the static form.
  t.staticField("instance", &SoundManager::instance);
  t.field("ac", &SoundManager::ac);
  t.field("playerDamageAS", &SoundManager::playerDamageAS);
  t.field("enemyDamageAS", &SoundManager::enemyDamageAS);
  t.field("enemyChaseAS", &SoundManager::enemyChaseAS);
  t.field("playbtnClick", &SoundManager::playbtnClick);
  t.field("btnClick", &SoundManager::btnClick);
  t.field("winAudioSource", &SoundManager::winAudioSource);
  t.field("failAudioSource", &SoundManager::failAudioSource);
  t.field("playerDamageClips", &SoundManager::playerDamageClips);
  t.field("enemyDamageClips", &SoundManager::enemyDamageClips);
  t.field("enemyChasingClips", &SoundManager::enemyChasingClips);
  t.field("punchSound", &SoundManager::punchSound);
  t.field("startSoundSource", &SoundManager::startSoundSource);
  t.field("confettiSoundSource", &SoundManager::confettiSoundSource);
  t.field("okButnSource", &SoundManager::okButnSource);
  // The quoted names are kept apart from the C++ ones: renaming a method does not change the name
  // it is registered under.
  t.operation("ButtonSound", &SoundManager::ButtonSound);
  t.operation("PlayButtonSound", &SoundManager::PlayButtonSound);
  // PlayAnySound has two overloads, so the cast picks the one that takes a path; the bare member
  // pointer would be ambiguous.
  t.operation("PlayAnySound", static_cast<void (SoundManager::*)(const std::string&)>(&SoundManager::PlayAnySound));
  t.operation("PlayerDamageSound", &SoundManager::PlayerDamageSound);
  t.operation("EnemyDamageSound", &SoundManager::EnemyDamageSound);
  t.operation("EnemyChaseSound", &SoundManager::EnemyChaseSound);
  t.operation("PunchSoundPlay", &SoundManager::PunchSoundPlay);
  t.operation("GameWin", &SoundManager::GameWin);
  t.operation("GameFail", &SoundManager::GameFail);
  t.operation("GameWinSoundStop", &SoundManager::GameWinSoundStop);
  t.operation("GameFailSoundStop", &SoundManager::GameFailSoundStop);
  t.operation("StarSoundPlay", &SoundManager::StarSoundPlay);
  t.operation("ConfettiSoundPlay", &SoundManager::ConfettiSoundPlay);
}

}  // namespace rr
