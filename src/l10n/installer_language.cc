#include "l10n/installer_language.h"

#include "platform/environment.h"

namespace zelvo {

std::optional<InstallerLanguage> InstallerLanguageFromRawValue(std::string_view raw) {
  if (raw == "zh") return InstallerLanguage::kZh;
  if (raw == "en") return InstallerLanguage::kEn;
  return std::nullopt;
}

std::string_view RawValue(InstallerLanguage lang) {
  return lang == InstallerLanguage::kZh ? "zh" : "en";
}

InstallerLanguage SystemDefault(const std::vector<std::string>& preferred) {
  if (preferred.empty()) return InstallerLanguage::kEn;
  const std::string& first = preferred.front();
  // Only the first two characters decide, so lower-casing them is enough.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  if (first.size() >= 2 && lower(first[0]) == 'z' && lower(first[1]) == 'h') {
    return InstallerLanguage::kZh;
  }
  return InstallerLanguage::kEn;
}

InstallerLanguage SystemDefault(const Environment& env) {
  return SystemDefault(env.PreferredLanguages());
}

}  // namespace zelvo
