// The install command this build writes into its scripts. Also built on its own
// (zelvo_install_command_tests) in the build with a signer that the end-to-end
// tests make, so that both kinds of build are checked.

#include <algorithm>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "build_config.h"
#include "install/terminal_launcher.h"

namespace zelvo {
namespace {

constexpr std::string_view kBuildSigner = ZELVO_INSTALL_SCRIPT_SIGNER;

// The unverified line unless the build was configured with a signer, and in
// that case the verified one with that very key (as configured, without its
// comment), its refusal in the language at hand. Either way the script keeps
// its 13 lines and the rest of it as it is.
TEST(InstallCommandForBuildTest, FollowsTheBuildsSigner) {
  const std::string url = TerminalLauncher::InstallScriptURL();
  for (InstallerLanguage lang : {InstallerLanguage::kZh, InstallerLanguage::kEn}) {
    const L10n l(lang);
    const std::string command = TerminalLauncher::InstallCommandForBuild(l);
    if (kBuildSigner.empty()) {
      EXPECT_EQ(command, TerminalLauncher::InstallCommand(url));
    } else {
      EXPECT_EQ(command, TerminalLauncher::VerifiedInstallCommand(url, kBuildSigner, l));
      EXPECT_NE(command.find(l.ShellSignatureRefusedLine()), std::string::npos);
      // "<type> <base64 key>": the comment of the .pub line is dropped, and
      // nothing in it could leave the shell word it goes in.
      EXPECT_EQ(std::count(kBuildSigner.begin(), kBuildSigner.end(), ' '), 1);
      EXPECT_EQ(kBuildSigner.find_first_not_of(
                    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+/=@.- "),
                std::string_view::npos);
    }
    const std::string plain = TerminalLauncher::ScriptText(
        "zelvo-install-1", "'/tmp/s'", TerminalLauncher::InstallCommand(url), l);
    const std::string text =
        TerminalLauncher::ScriptText("zelvo-install-1", "'/tmp/s'", command, l);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
    // Only the third line may differ.
    const auto around_third = [](const std::string& s) {
      const size_t start = s.find('\n', s.find('\n') + 1) + 1;
      return std::pair(s.substr(0, start), s.substr(s.find('\n', start)));
    };
    EXPECT_EQ(around_third(text), around_third(plain));
  }
}

}  // namespace
}  // namespace zelvo
