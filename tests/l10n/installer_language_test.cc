#include "l10n/installer_language.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/environment.h"

namespace zelvo {
namespace {

TEST(InstallerLanguageTest, ChineseComesFirst) {
  EXPECT_EQ(static_cast<int>(InstallerLanguage::kZh), 0);
  EXPECT_EQ(static_cast<int>(InstallerLanguage::kEn), 1);
}

TEST(InstallerLanguageTest, RawValueRoundTrips) {
  EXPECT_EQ(RawValue(InstallerLanguage::kZh), "zh");
  EXPECT_EQ(RawValue(InstallerLanguage::kEn), "en");
  for (InstallerLanguage lang : {InstallerLanguage::kZh, InstallerLanguage::kEn}) {
    EXPECT_EQ(InstallerLanguageFromRawValue(RawValue(lang)), lang);
  }
}

TEST(InstallerLanguageTest, FromRawValueIsExactAndCaseSensitive) {
  for (const char* raw :
       {"ZH", "Zh", "zH", "EN", "zh-Hans", "zh ", " zh", "en\n", "", "z", "fr", "english"}) {
    EXPECT_EQ(InstallerLanguageFromRawValue(raw), std::nullopt) << '"' << raw << '"';
  }
  // An embedded NUL does not shorten the comparison.
  EXPECT_EQ(InstallerLanguageFromRawValue(std::string_view("zh\0", 3)), std::nullopt);
}

TEST(InstallerLanguageTest, SystemDefaultLooksOnlyAtTheFirstEntry) {
  struct Case {
    std::vector<std::string> preferred;
    InstallerLanguage expected;
  };
  const Case kCases[] = {
      {{"zh-Hans-CN", "en-US"}, InstallerLanguage::kZh},
      {{"zh-Hant-TW"}, InstallerLanguage::kZh},
      {{"zh"}, InstallerLanguage::kZh},
      {{"ZH-HANS"}, InstallerLanguage::kZh},
      {{"Zh_CN"}, InstallerLanguage::kZh},
      {{"zhx"}, InstallerLanguage::kZh},  // a plain prefix test, nothing parsed
      {{"en-CN", "zh-Hans-CN"}, InstallerLanguage::kEn},
      {{"ja-JP"}, InstallerLanguage::kEn},
      {{}, InstallerLanguage::kEn},
      {{"", "zh"}, InstallerLanguage::kEn},
      {{"z"}, InstallerLanguage::kEn},
      {{"yue-Hant-HK"}, InstallerLanguage::kEn},
      {{"cmn"}, InstallerLanguage::kEn},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(SystemDefault(c.preferred), c.expected)
        << (c.preferred.empty() ? "(empty)" : c.preferred.front());
  }
}

class ListEnvironment final : public Environment {
 public:
  std::vector<std::string> PreferredLanguages() const override {
    ++reads;
    return languages;
  }
  std::string HomeDirectory() const override { return "/home/test"; }
  std::vector<std::string> languages;
  mutable int reads = 0;
};

TEST(InstallerLanguageTest, SystemDefaultReadsTheEnvironmentAfreshEachTime) {
  ListEnvironment env;
  env.languages = {"zh-Hans-CN"};
  EXPECT_EQ(SystemDefault(env), InstallerLanguage::kZh);
  env.languages = {"en-GB"};
  EXPECT_EQ(SystemDefault(env), InstallerLanguage::kEn);
  EXPECT_EQ(env.reads, 2);
}

TEST(InstallerLanguageTest, NotificationName) {
  EXPECT_STREQ(kInstallerLanguageChanged.name, "installerLanguageChanged");
}

}  // namespace
}  // namespace zelvo
