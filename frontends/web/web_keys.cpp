#include "frontends/web/web_keys.h"

#include "core/cp866.h"
#include "textui/keys.h"

namespace {

struct NamedKey {
  std::string_view name;
  uint16_t key;
};
constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", ExtendedKey(kScanUp)},
    {"ArrowDown", ExtendedKey(kScanDown)},
    {"ArrowLeft", ExtendedKey(kScanLeft)},
    {"ArrowRight", ExtendedKey(kScanRight)},
    {"Home", ExtendedKey(kScanHome)},
    {"End", ExtendedKey(kScanEnd)},
    {"PageUp", ExtendedKey(kScanPgUp)},
    {"PageDown", ExtendedKey(kScanPgDn)},
    {"F1", ExtendedKey(kScanF1)},
    {"F2", ExtendedKey(kScanF2)},
    {"Enter", kKeyEnter},
    {"Escape", kKeyEsc},
    {"Backspace", kKeyBackspace},
    {"Tab", kKeyTab},
    {"Delete", kKeyDelete},
    {" ", kKeySpace},
};

}  // namespace

uint16_t WebKey(std::string_view key, KeyModifiers mods) {
  // Ctrl alone and Meta make the browser's shortcuts (copy, reload, new tab); Ctrl
  // with Alt is AltGr on some systems, which types characters.
  if (mods.meta || (mods.ctrl && !mods.alt)) return 0;
  for (const NamedKey& n : kNamedKeys) {
    if (key != n.name) continue;
    // Alt or AltGr with a named key is the browser's (Alt+Left goes back a page).
    if (mods.alt || mods.ctrl) return 0;
    if (mods.shift && n.key == kKeyTab) return 0;
    return n.key;
  }
  // One character: its code page 866 byte, when it has one. Names of other keys
  // ("Shift", "Dead", "F5") are longer than one character.
  if (key.empty()) return 0;
  std::size_t i = 0;
  char32_t cp = cp866::DecodeUtf8(key, i);
  if (i != key.size() || cp == 0xFFFD || cp < 0x20) return 0;
  int b = cp866::FromCodePoint(cp);
  return b > 0 ? static_cast<uint16_t>(b) : 0;
}
