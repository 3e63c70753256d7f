/*
 * Keeps one persistent set of ad switches in step with the remote configuration. The first
 * controller created claims the class-wide Instance, and its first frame subscribes it to the
 * manager's loaded event. Each raise then runs DelayLoad, which copies the configuration's answers
 * into plain booleans, so code that tests a switch needs no service call. Destruction gives back
 * both the subscription and the claim.
 */
#include "services/my_remote_config_controller.h"

#include "core/object.h"
#include "scene/reflection.h"
#include "services/remote_config_manager.h"

namespace rr {

void MyRemoteConfigController::onCreated() {
  // A second controller (the start scene entered again) leaves the registered one alone
  // and goes, rather than keeping a stale set of switches of its own.
  if (!Instance.claimIfFree(this)) {
    Object::destroy(this);
    return;
  }
  // Reached just by the controller that won the claim; a losing copy has returned before it can be
  // marked.
  object().markPersistent();
}

void MyRemoteConfigController::onFirstFrame() {
  // The callback tests a Ref instead of using a bare this, so a raise that finds the controller
  // gone does nothing.
  Ref<MyRemoteConfigController> self(this);
  subscription_ = RemoteConfigManager::FirebaseRemoteConfigLoadedEvent.add([self](RemoteConfigService* config) {
    if (MyRemoteConfigController* c = self.get()) c->DelayLoad(config);
  });
}

void MyRemoteConfigController::onDestroyed() {
  // If destruction comes before the first frame, the id is still 0. Real ids start at 1, so the
  // call then removes nothing.
  RemoteConfigManager::FirebaseRemoteConfigLoadedEvent.remove(subscription_);
  Instance.release(this);
}

// Runs inside the raise of the loaded event. A null configuration is recorded, but the switches
// keep what they had: a playBtnValue of true stays true after a load that brought nothing.
void MyRemoteConfigController::DelayLoad(RemoteConfigService* config) {
  remoteConfigObject = config;
  if (!config) return;
  // A key the service does not have reads false.
  auto read = [config](const std::string& key) { return config->getValue(key).asBool(); };
  // The key is taken from its field at the moment of the load, so a key changed in between counts
  // from the next load on. Every switch is overwritten: one that was true turns false when the new
  // configuration lacks its key.
  playBtnValue = read(playBtnRemoteKey);
  selectModeValue = read(selectModesRemoteKey);
  selectLevelValue = read(selectLevelRemoteKey);
  levelLoadingValue = read(levelLoadingRemoteKey);
  pauseBtnValue = read(pauseBtnRemoteKey);
  homeBtnValue = read(homeBtnRemoteKey);
  restartBtnValue = read(restartBtnRemoteKey);
  levelFinishedValue = read(levelFinishedRemoteKey);
  reviveFallValue = read(reviveFallRemoteKey);
  targetKillValue = read(targetKillRemoteKey);
  exitBtnValue = read(exitBtnRemoteKey);
  selectModeBackBtnValue = read(selectModeBackBtnRemoteKey);
  selectLevelBackBtnValue = read(selectLevelBackBtnRemoteKey);
  profileCongratsValue = read(profileCongratsRemoteKey);
}

// The strings are the names reflection knows the members by, and they do not follow a rename of
// the member. The subscription id and the configuration pointer are left out, being runtime state.
RR_REFLECT(MyRemoteConfigController) {
  t.staticField("Instance", &MyRemoteConfigController::Instance);
  t.field("playBtnRemoteKey", &MyRemoteConfigController::playBtnRemoteKey);
  t.field("selectModesRemoteKey", &MyRemoteConfigController::selectModesRemoteKey);
  t.field("selectLevelRemoteKey", &MyRemoteConfigController::selectLevelRemoteKey);
  t.field("levelLoadingRemoteKey", &MyRemoteConfigController::levelLoadingRemoteKey);
  t.field("pauseBtnRemoteKey", &MyRemoteConfigController::pauseBtnRemoteKey);
  t.field("homeBtnRemoteKey", &MyRemoteConfigController::homeBtnRemoteKey);
  t.field("restartBtnRemoteKey", &MyRemoteConfigController::restartBtnRemoteKey);
  t.field("levelFinishedRemoteKey", &MyRemoteConfigController::levelFinishedRemoteKey);
  t.field("reviveFallRemoteKey", &MyRemoteConfigController::reviveFallRemoteKey);
  t.field("targetKillRemoteKey", &MyRemoteConfigController::targetKillRemoteKey);
  t.field("exitBtnRemoteKey", &MyRemoteConfigController::exitBtnRemoteKey);
  t.field("selectModeBackBtnRemoteKey", &MyRemoteConfigController::selectModeBackBtnRemoteKey);
  t.field("selectLevelBackBtnRemoteKey", &MyRemoteConfigController::selectLevelBackBtnRemoteKey);
  t.field("profileCongratsRemoteKey", &MyRemoteConfigController::profileCongratsRemoteKey);
  // Listing the switches as well as the keys lets scene data give them a value to hold until the
  // first load.
  t.field("playBtnValue", &MyRemoteConfigController::playBtnValue);
  t.field("selectModeValue", &MyRemoteConfigController::selectModeValue);
  t.field("selectLevelValue", &MyRemoteConfigController::selectLevelValue);
  t.field("levelLoadingValue", &MyRemoteConfigController::levelLoadingValue);
  t.field("pauseBtnValue", &MyRemoteConfigController::pauseBtnValue);
  t.field("homeBtnValue", &MyRemoteConfigController::homeBtnValue);
  t.field("restartBtnValue", &MyRemoteConfigController::restartBtnValue);
  t.field("levelFinishedValue", &MyRemoteConfigController::levelFinishedValue);
  t.field("reviveFallValue", &MyRemoteConfigController::reviveFallValue);
  t.field("targetKillValue", &MyRemoteConfigController::targetKillValue);
  t.field("exitBtnValue", &MyRemoteConfigController::exitBtnValue);
  t.field("selectModeBackBtnValue", &MyRemoteConfigController::selectModeBackBtnValue);
  t.field("selectLevelBackBtnValue", &MyRemoteConfigController::selectLevelBackBtnValue);
  t.field("profileCongratsValue", &MyRemoteConfigController::profileCongratsValue);
}

}  // namespace rr
