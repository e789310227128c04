// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/event_sound.h"

#include <canberra.h>
#include <dlfcn.h>

#include <string>

#include "toolkit/dialogs/dialog_layout.h"
#include "toolkit/startup/settings.h"

namespace osv::ui {
namespace {

struct SoundContext {
  ca_context* context = nullptr;
  bool unavailable = false;
  std::uint32_t last_handle = 0;
};

SoundContext& Sound() {
  static SoundContext sound;
  return sound;
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card alsa-lib writes its complaints to standard error on
// every attempt to play. canberra's ALSA driver has loaded the library by the
// time the context is open; when another driver is in use it is not there.
void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
  dlclose(alsa);
}

// Opened on the first sound only, and given up for the run when no driver
// opens, so that a machine without sound pays nothing on later dialogs.
ca_context* Context() {
  SoundContext& sound = Sound();
  if (sound.context || sound.unavailable) return sound.context;
  ca_context* context = nullptr;
  if (ca_context_create(&context) != CA_SUCCESS) {
    sound.unavailable = true;
    return nullptr;
  }
  ca_context_change_props(context, CA_PROP_APPLICATION_NAME, kApplicationTitle, CA_PROP_APPLICATION_ID, "osv", nullptr);
  if (ca_context_open(context) != CA_SUCCESS) {
    ca_context_destroy(context);
    sound.unavailable = true;
    return nullptr;
  }
  QuietAlsa();
  sound.context = context;
  return context;
}

}  // namespace

std::uint32_t PlayEventSound(const std::vector<std::string_view>& event_ids) {
  if (event_ids.empty()) return 0;
  ca_context* context = Context();
  if (!context) return 0;
  SoundContext& sound = Sound();
  std::uint32_t handle = ++sound.last_handle;
  if (handle == 0) handle = ++sound.last_handle;  // 0 means "nothing plays"
  // libcanberra looks an event up in the theme and its parents only; an
  // event the theme lacks must be asked for under another name.
  const std::string_view played = PlayFirstFound(event_ids, [&](std::string_view event_id) {
    const std::string id(event_id);
    switch (ca_context_play(context, handle, CA_PROP_EVENT_ID, id.c_str(), nullptr)) {
      case CA_SUCCESS:
        return SoundOutcome::kPlayed;
      case CA_ERROR_NOTFOUND:
        return SoundOutcome::kNotFound;
      default:
        return SoundOutcome::kFailed;
    }
  });
  return played.empty() ? 0 : handle;
}

void StopEventSound(std::uint32_t handle) {
  if (handle == 0 || !Sound().context) return;
  ca_context_cancel(Sound().context, handle);
}

}  // namespace osv::ui
