#include "app/app_delegate.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build_config.h"
#include "l10n/installer_language.h"
#include "platform/fake/fake_desktop.h"
#include "platform/menu.h"
#include "testing/recording_content_view.h"

namespace zelvo {
namespace {

using ::zelvo::testing::RecordingContentView;

// One line per item of a menu tree: everything a user or the platform can
// observe of it, so a whole menu compares as a list of lines. Where the actions
// lead is checked by choosing the items.
void Describe(const Menu& menu, const std::string& indent, std::vector<std::string>* out) {
  for (const MenuItem& item : menu.items) {
    std::ostringstream line;
    line << indent;
    if (item.separator) {
      line << "---";
    } else {
      line << "title=\"" << item.title << "\" role="
           << (item.role == MenuRole::kAbout  ? "about"
               : item.role == MenuRole::kQuit ? "quit"
                                              : "none")
           << " action=" << (item.action ? "yes" : "no") << " key=";
      for (unsigned char c : item.key_equivalent) line << "U+" << std::hex << int{c} << std::dec;
      line << " mask=";
      if (item.modifier_mask) {
        line << "0x" << std::hex << *item.modifier_mask << std::dec;
      } else {
        line << "default";
      }
    }
    out->push_back(line.str());
    if (item.submenu) {
      out->push_back(indent + "submenu title=\"" + item.submenu->title + "\"");
      Describe(*item.submenu, indent + "  ", out);
    }
  }
}

std::vector<std::string> Describe(const Menu& menu) {
  std::vector<std::string> lines{"main title=\"" + menu.title + "\""};
  Describe(menu, "", &lines);
  return lines;
}

std::vector<std::string> ExpectedMenu(const std::string& about, const std::string& uninstall,
                                      const std::string& quit) {
  return {
      "main title=\"\"",
      "title=\"\" role=none action=no key= mask=default",
      "submenu title=\"\"",
      "  title=\"" + about + "\" role=about action=yes key= mask=default",
      "  ---",
      "  title=\"" + uninstall + "\" role=none action=yes key=U+7f mask=0x180000",
      "  ---",
      "  title=\"" + quit + "\" role=quit action=yes key=U+71 mask=default",
  };
}

class AppDelegateTest : public ::testing::Test {
 protected:
  // Makes the delegate for the preferred languages and launches it.
  void Launch(std::vector<std::string> languages = {"en-US"}) {
    fake_.environment().languages = std::move(languages);
    delegate_ = std::make_unique<AppDelegate>(fake_, [this] {
      ++views_made_;
      // What had happened when the view was made.
      policies_before_view_ = fake_.application().activation_policies().size();
      menus_before_view_ = fake_.application().main_menus().size();
      windows_before_view_ = fake_.application().windows().size();
      return content_;
    });
    fake_.application().SetDelegate(delegate_.get());
    fake_.application().Run();
  }

  FakeWindow& window() { return *fake_.application().windows().at(0); }
  const Menu& menu() { return fake_.application().main_menus().back(); }

  FakeDesktop fake_;
  std::shared_ptr<RecordingContentView> content_ = std::make_shared<RecordingContentView>();
  std::unique_ptr<AppDelegate> delegate_;
  int views_made_ = 0;
  std::size_t policies_before_view_ = 99;
  std::size_t menus_before_view_ = 99;
  std::size_t windows_before_view_ = 99;
};

TEST_F(AppDelegateTest, LaunchMakesTheOneFixedWindowInOrder) {
  Launch();

  // Policy and menu first, then the view, then the window.
  EXPECT_EQ(views_made_, 1);
  EXPECT_EQ(policies_before_view_, 1u);
  EXPECT_EQ(menus_before_view_, 1u);
  EXPECT_EQ(windows_before_view_, 0u);
  EXPECT_EQ(fake_.application().activation_policies(),
            std::vector<ActivationPolicy>{ActivationPolicy::kRegular});
  EXPECT_EQ(fake_.application().main_menus().size(), 1u);

  ASSERT_EQ(fake_.application().windows().size(), 1u);
  FakeWindow& w = window();
  EXPECT_EQ(w.window_spec(), (WindowSpec{.title = "Zelvo Installer",
                                         .content_size = {520, 520},
                                         .closable = true,
                                         .miniaturizable = true}));
  EXPECT_EQ(w.calls(),
            (std::vector<std::string>{"SetContentView", "Center", "MakeKeyAndOrderFront"}));
  EXPECT_EQ(w.Title(), "Zelvo Installer");
  EXPECT_EQ(w.content_view(), content_);
  EXPECT_EQ(w.content_views_set(), 1);
  EXPECT_TRUE(w.visible());
  EXPECT_EQ(fake_.application().activations(), std::vector<bool>{true});
  EXPECT_EQ(delegate_->window(), &w);

  // The view learns its 520 x 520 frame, with the title bar as its unsafe top,
  // before the window exists, and never any other size.
  ASSERT_FALSE(content_->frames.empty());
  for (const RecordingContentView::Frame& frame : content_->frames) {
    EXPECT_EQ(frame, (RecordingContentView::Frame{{520, 520}, 28}));
  }
  EXPECT_TRUE(content_->needs_display);
}

TEST_F(AppDelegateTest, ClosingTheWindowEndsTheApplication) {
  Launch();
  EXPECT_EQ(fake_.application().terminate_count(), 0);
  ASSERT_TRUE(window().SimulateUserClose());
  EXPECT_EQ(fake_.application().last_window_closed_count(), 1);
  EXPECT_EQ(fake_.application().terminate_count(), 1);
}

TEST_F(AppDelegateTest, StartingLanguageComesFromTheFirstPreferredLanguage) {
  struct Case {
    std::vector<std::string> languages;
    InstallerLanguage expected;
    const char* about;
  };
  const Case cases[] = {
      {{"zh-Hans-CN", "en-US"}, InstallerLanguage::kZh, "关于 Zelvo Installer"},
      {{"ZH-HANT"}, InstallerLanguage::kZh, "关于 Zelvo Installer"},
      {{"en-CN", "zh-Hans-CN"}, InstallerLanguage::kEn, "About Zelvo Installer"},
      {{}, InstallerLanguage::kEn, "About Zelvo Installer"},
  };
  for (const Case& c : cases) {
    FakeDesktop fake;
    fake.environment().languages = c.languages;
    AppDelegate delegate(fake, [] { return std::make_shared<RecordingContentView>(); });
    EXPECT_EQ(delegate.current_language(), c.expected);
    // Read at construction: a later change of the user's list does not count.
    fake.environment().languages = {c.expected == InstallerLanguage::kZh ? "en" : "zh"};
    fake.application().SetDelegate(&delegate);
    fake.application().Run();
    EXPECT_EQ(delegate.current_language(), c.expected);
    const Menu& app_menu = *fake.application().main_menus().back().items.at(0).submenu;
    EXPECT_EQ(app_menu.items.at(0).title, c.about);
  }
}

TEST_F(AppDelegateTest, MenuInEachLanguage) {
  struct Case {
    const char* language;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"en-US",
       ExpectedMenu("About Zelvo Installer", "Uninstall Zelvo CLI…", "Quit Zelvo Installer")},
      {"zh-Hans-CN",
       ExpectedMenu("关于 Zelvo Installer", "卸载 Zelvo CLI…", "退出 Zelvo Installer")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    FakeDesktop fake;
    fake.environment().languages = {c.language};
    AppDelegate delegate(fake, [] { return std::make_shared<RecordingContentView>(); });
    fake.application().SetDelegate(&delegate);
    fake.application().Run();
    ASSERT_EQ(fake.application().main_menus().size(), 1u);
    EXPECT_EQ(Describe(fake.application().main_menus().back()), c.expected);
  }
}

TEST_F(AppDelegateTest, MenuItemsReachTheirReceivers) {
  Launch();
  // Command-Q quits; Control-Q and a bare Q do not.
  EXPECT_FALSE(fake_.application().PressKeyEquivalent("q", kModifierControl));
  EXPECT_FALSE(fake_.application().PressKeyEquivalent("q", 0));
  EXPECT_EQ(fake_.application().terminate_count(), 0);
  EXPECT_TRUE(fake_.application().PressKeyEquivalent("q", kModifierCommand));
  EXPECT_EQ(fake_.application().terminate_count(), 1);

  EXPECT_TRUE(fake_.application().ChooseMenuItem("About Zelvo Installer"));
  EXPECT_EQ(fake_.application().about_count(), 1);

  // Command-Option-Delete reaches the delegate's uninstall command: its
  // confirmation comes up (answered with Cancel here).
  fake_.alerts().QueueAnswer(kAlertFirstButtonReturn + 1);
  EXPECT_FALSE(fake_.application().PressKeyEquivalent(kDeleteKeyEquivalent, kModifierCommand));
  EXPECT_TRUE(fake_.alerts().alerts_shown().empty());
  EXPECT_TRUE(fake_.application().PressKeyEquivalent(kDeleteKeyEquivalent,
                                                     kModifierCommand | kModifierOption));
  ASSERT_EQ(fake_.alerts().alerts_shown().size(), 1u);
  EXPECT_EQ(fake_.alerts().alerts_shown()[0].message_text, "Uninstall Zelvo CLI?");
  EXPECT_EQ(fake_.application().items_chosen().back(), "Uninstall Zelvo CLI…");
}

// The About panel speaks the window's language, also after a switch.
TEST_F(AppDelegateTest, AboutPanelFollowsTheLanguage) {
  Launch({"zh-Hans-CN"});
  ASSERT_TRUE(fake_.application().ChooseMenuItem("关于 Zelvo Installer"));
  EXPECT_EQ(fake_.application().about_texts().title, "关于 Zelvo Installer");
  EXPECT_EQ(fake_.application().about_texts().details,
            std::string("版本 ") + ZELVO_VERSION + "\n© 2026 Zelvo");
  EXPECT_EQ(fake_.application().about_texts().button, "确定");
  fake_.notifications().Post(kInstallerLanguageChanged, InstallerLanguage::kEn);
  ASSERT_TRUE(fake_.application().ChooseMenuItem("About Zelvo Installer"));
  EXPECT_EQ(fake_.application().about_texts(),
            (AboutPanelTexts{"About Zelvo Installer",
                             std::string("Version ") + ZELVO_VERSION + "\n© 2026 Zelvo", "OK"}));
}

TEST_F(AppDelegateTest, TheUninstallItemOfAGoneDelegateDoesNothing) {
  Launch();
  const Menu installed = menu();
  delegate_.reset();
  const MenuItem& uninstall = installed.items.at(0).submenu->items.at(2);
  ASSERT_TRUE(uninstall.action);
  uninstall.action();
  EXPECT_TRUE(fake_.alerts().alerts_shown().empty());
}

TEST_F(AppDelegateTest, TheCurrentLanguageAgainChangesNothing) {
  Launch({"en-US"});
  fake_.notifications().Post(kInstallerLanguageChanged, InstallerLanguage::kEn);
  EXPECT_EQ(delegate_->current_language(), InstallerLanguage::kEn);
  EXPECT_EQ(fake_.application().main_menus().size(), 1u);
  EXPECT_TRUE(window().titles_set().empty());
}

TEST_F(AppDelegateTest, SwitchToEnglishRebuildsTheMenuOnce) {
  Launch({"zh-Hans-CN"});
  fake_.notifications().Post(kInstallerLanguageChanged, InstallerLanguage::kEn);
  EXPECT_EQ(delegate_->current_language(), InstallerLanguage::kEn);
  ASSERT_EQ(fake_.application().main_menus().size(), 2u);
  EXPECT_EQ(Describe(menu()),
            ExpectedMenu("About Zelvo Installer", "Uninstall Zelvo CLI…", "Quit Zelvo Installer"));
  EXPECT_EQ(window().titles_set(), (std::vector<std::string>{"Zelvo Installer"}));
  EXPECT_EQ(window().Title(), "Zelvo Installer");

  // The same language again: nothing rebuilt, no title set.
  fake_.notifications().Post(kInstallerLanguageChanged, InstallerLanguage::kEn);
  EXPECT_EQ(fake_.application().main_menus().size(), 2u);
  EXPECT_EQ(window().titles_set().size(), 1u);

  // And back.
  fake_.notifications().Post(kInstallerLanguageChanged, InstallerLanguage::kZh);
  EXPECT_EQ(delegate_->current_language(), InstallerLanguage::kZh);
  ASSERT_EQ(fake_.application().main_menus().size(), 3u);
  EXPECT_EQ(Describe(menu()),
            ExpectedMenu("关于 Zelvo Installer", "卸载 Zelvo CLI…", "退出 Zelvo Installer"));
  EXPECT_EQ(window().Title(), "Zelvo Installer");
}

TEST_F(AppDelegateTest, ObserverIsRegisteredOnlyWhenLaunchingAndOnlyOnce) {
  fake_.environment().languages = {"en-US"};
  delegate_ = std::make_unique<AppDelegate>(fake_, [this] { return content_; });
  // Not launched yet: nobody listens.
  fake_.notifications().Post(kInstallerLanguageChanged, InstallerLanguage::kZh);
  EXPECT_EQ(delegate_->current_language(), InstallerLanguage::kEn);

  fake_.application().SetDelegate(delegate_.get());
  fake_.application().Run();
  fake_.notifications().Post(kInstallerLanguageChanged, InstallerLanguage::kZh);
  EXPECT_EQ(delegate_->current_language(), InstallerLanguage::kZh);
  // One observer: one rebuild per change.
  EXPECT_EQ(fake_.application().main_menus().size(), 2u);
  EXPECT_EQ(window().titles_set().size(), 1u);
}

TEST_F(AppDelegateTest, NotificationAfterTheDelegateIsGoneDoesNothing) {
  Launch({"en-US"});
  delegate_.reset();
  fake_.notifications().Post(kInstallerLanguageChanged, InstallerLanguage::kZh);
  EXPECT_EQ(fake_.application().main_menus().size(), 1u);
}

}  // namespace
}  // namespace zelvo
