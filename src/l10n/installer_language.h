#ifndef ZELVO_L10N_INSTALLER_LANGUAGE_H_
#define ZELVO_L10N_INSTALLER_LANGUAGE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/notification_center.h"

namespace zelvo {

class Environment;

// The language of every text the installer shows. Exactly two values, Chinese
// first. A holder of a language always holds one of them; "no language" exists
// only as the result of InstallerLanguageFromRawValue.
enum class InstallerLanguage { kZh, kEn };

// "zh" -> kZh, "en" -> kEn, anything else -> nullopt. Exact and case-sensitive:
// no trimming, no lower-casing, no script or region suffixes.
std::optional<InstallerLanguage> InstallerLanguageFromRawValue(std::string_view raw);

// The two-letter code, "zh" or "en": the only textual form of a language.
std::string_view RawValue(InstallerLanguage lang);

// The starting language from the user's preferred languages, most preferred
// first. Only the first entry counts: lower-cased (ASCII), it gives kZh when it
// begins with "zh", else kEn. An empty list gives kEn. Pure; any thread.
InstallerLanguage SystemDefault(const std::vector<std::string>& preferred);

// The same rule applied to env.PreferredLanguages(), read afresh at each call.
InstallerLanguage SystemDefault(const Environment& env);

// The in-process notification by which the installer view tells the delegate
// that the user switched the language. Its payload is the new language.
// Delivered synchronously on the main thread.
inline constexpr NotificationName<InstallerLanguage> kInstallerLanguageChanged{
    "installerLanguageChanged"};

}  // namespace zelvo

#endif  // ZELVO_L10N_INSTALLER_LANGUAGE_H_
