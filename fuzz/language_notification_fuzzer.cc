// Fuzzes the delegate's observer of the language notification: the object of a
// notification may be anything another part of the process posts. Reads the
// input as a sequence of notifications, each an object of one of several kinds
// built from the bytes, posts them to an AppDelegate on the fake desktop, and
// checks after each one that the menu and the window's title changed exactly
// when the object was the text "zh" or "en" naming another language than the
// current one.

#include <any>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_delegate.h"
#include "app/fake_desktop.h"
#include "l10n/installer_language.h"
#include "l10n/l10n.h"

namespace {

using zelvo::InstallerLanguage;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "language notification fuzzer: %s\n", what);
    std::abort();
  }
}

// Takes the next record: a kind byte, a length byte, then that many bytes (or
// what is left).
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  bool Next(std::uint8_t* kind, std::string* bytes) {
    if (size < 2) return false;
    *kind = data[0];
    std::size_t length = data[1];
    data += 2, size -= 2;
    if (length > size) length = size;
    bytes->assign(reinterpret_cast<const char*>(data), length);
    data += length, size -= length;
    return true;
  }
};

// The object a record stands for, and the text the delegate should see in it
// (none when the object is not text).
struct Object {
  std::any value;
  std::optional<std::string> text;
  // Keeps the bytes that a pointer object points into.
  std::shared_ptr<std::string> storage;
};

Object MakeObject(std::uint8_t kind, const std::string& bytes) {
  Object o;
  switch (kind % 11) {
    case 0:
      o.value = bytes;
      o.text = bytes;
      break;
    case 1:
      o.storage = std::make_shared<std::string>(bytes);
      o.value = std::string_view(*o.storage);
      o.text = bytes;
      break;
    case 2:  // a C string ends at its first NUL
      o.storage = std::make_shared<std::string>(bytes);
      o.value = static_cast<const char*>(o.storage->c_str());
      o.text = std::string(o.storage->c_str());
      break;
    case 3:
      o.storage = std::make_shared<std::string>(bytes);
      o.value = o.storage->data();
      o.text = std::string(o.storage->c_str());
      break;
    case 4:
      o.value = static_cast<const char*>(nullptr);
      break;
    case 5:
      break;  // no object at all
    case 6:
      o.value = static_cast<int>(bytes.empty() ? 0 : bytes[0]);
      break;
    case 7:
      o.value = std::vector<char>(bytes.begin(), bytes.end());
      break;
    case 8:
      // The language itself rather than its raw value: not text.
      o.value = bytes.size() % 2 ? InstallerLanguage::kZh : InstallerLanguage::kEn;
      break;
    case 9:
      o.value = std::u8string(bytes.begin(), bytes.end());
      break;
    default:
      o.value = std::make_shared<std::string>(bytes);
      break;
  }
  return o;
}

// A menu's titles, actions and keys, depth first, for comparing two menus.
std::string Describe(const zelvo::Menu& menu) {
  std::string out = menu.title + "{";
  for (const zelvo::MenuItem& item : menu.items) {
    out += item.separator ? "-" : item.title + "|" + item.action + "|" + item.key_equivalent;
    if (item.submenu) out += Describe(*item.submenu);
    out += ";";
  }
  return out + "}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zelvo::testing::FakeDesktop fake;
  // The first byte picks the starting language.
  fake.environment.languages = {size > 0 && data[0] % 2 ? "zh-Hans-CN" : "en-US"};
  zelvo::AppDelegate delegate(
      fake.desktop, [] { return std::make_shared<zelvo::testing::RecordingContentView>(); });
  fake.application.SetDelegate(&delegate);
  fake.application.Run();
  Check(fake.application.windows().size() == 1, "one window after launching");
  zelvo::FakeWindow& window = *fake.application.windows()[0];

  InstallerLanguage expected = delegate.current_language();
  std::size_t menus = fake.application.main_menus().size();
  Reader reader{size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0};
  std::uint8_t kind;
  std::string bytes;
  while (reader.Next(&kind, &bytes)) {
    const Object object = MakeObject(kind, bytes);
    fake.notifications.Post(zelvo::kInstallerLanguageChanged, object.value);

    std::optional<InstallerLanguage> named;
    if (object.text == "zh") named = InstallerLanguage::kZh;
    if (object.text == "en") named = InstallerLanguage::kEn;
    const bool changes = named && *named != expected;
    if (changes) expected = *named;

    Check(delegate.current_language() == expected, "current language");
    Check(fake.application.main_menus().size() == menus + (changes ? 1 : 0),
          "the menu is rebuilt exactly on a change");
    menus = fake.application.main_menus().size();
    Check(window.Title() == zelvo::L10n(expected).WindowTitle(), "window title");
    if (changes) {
      const zelvo::Menu rebuilt = zelvo::AppDelegate::MakeMainMenu(expected, &delegate);
      Check(Describe(fake.application.main_menus().back()) == Describe(rebuilt),
            "the menu is the new language's");
    }
  }
  return 0;
}
