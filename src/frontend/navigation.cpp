/*
 * Switches between two pages, turning the other one off when a page is opened, and passes scene
 * loading and quitting on to the engine. Asking for a page that is already on changes nothing.
 */
#include "frontend/navigation.h"

#include "core/engine.h"
#include "core/log.h"
#include "input/input.h"
#include "scene/reflection.h"

namespace rr {

namespace {

// Used for the page being opened, which has to exist. The page being closed is read with get()
// directly, so a scene without it gets no error.
Object* need(const Navigation& n, const Ref<Object>& page, const char* field) {
  Object* o = page.get();
  if (!o) Log::error("Navigation " + n.object().path() + ": " + field + " is not set");
  return o;
}

}  // namespace

void Navigation::onFirstFrame() {
  Input& input = Input::current();
  input.setCursorLocked(false);
  input.setCursorVisible(true);
}

void Navigation::showMenu() {
  Object* m = need(*this, menu, "menu");
  if (!m || m->activeSelf()) return;
  m->setActive(true);
  if (Object* a = about.get(); a && a->activeSelf()) a->setActive(false);
}

void Navigation::showAbout() {
  Object* a = need(*this, about, "about");
  if (!a || a->activeSelf()) return;
  if (Object* m = menu.get(); m && m->activeSelf()) m->setActive(false);
  a->setActive(true);
}

// The scene is given by number, so this depends on the order of the scene list.
void Navigation::LoadDemoGame() { engine().scenes().loadScene(1); }

void Navigation::ExitGame() { engine().application().quit(); }

RR_REFLECT(Navigation) {
  t.field("menu", &Navigation::menu);
  t.field("about", &Navigation::about);
  t.operation("showMenu", &Navigation::showMenu);
  t.operation("showAbout", &Navigation::showAbout);
  t.operation("LoadDemoGame", &Navigation::LoadDemoGame);
  t.operation("ExitGame", &Navigation::ExitGame);
}

}  // namespace rr
