/*
 * Handles the update button by opening the store page of the running app, once the app's own
 * identifier has passed a character check.
 */
#include "ads/game_update.h"

#include "core/engine.h"
#include "scene/reflection.h"

namespace rr {

RR_REFLECT(GameUpdate) { t.operation("OnUpdateButtonPressed", &GameUpdate::OnUpdateButtonPressed); }

namespace {

// Store links carry only plain package identifiers: letters, digits, '.', '_', '-'.
bool plainPackageId(const std::string& id) {
  // The empty test has to come first because id[0] is read after it. A length of 255 passes, 256
  // does not.
  if (id.empty() || id.size() > 255 || id[0] == '-' || id[0] == '.') return false;
  for (unsigned char ch : id) {
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' ||
              ch == '_' || ch == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void GameUpdate::OnUpdateButtonPressed() {
  Application& app = engine().application();
  const std::string& id = app.identifier();
  if (!plainPackageId(id)) {
    Log::error("GameUpdate: the app identifier \"" + id + "\" is not a package id; the store page is not opened");
    return;
  }
  // The check lets no '&', '?' or '%' through, so the identifier stays one query value.
  app.openURL("market://details?id=" + id);
}

}  // namespace rr
