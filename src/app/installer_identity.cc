#include "app/installer_identity.h"

#include "build_config.h"
#include "l10n/l10n.h"

namespace zelvo {

ApplicationIdentity InstallerIdentity() {
  return ApplicationIdentity{
      .name = "Zelvo Installer",
      .icon_names = {"AppIcon", "zelvo-logo"},
  };
}

AboutPanelTexts InstallerAboutPanel(InstallerLanguage language) {
  const L10n l(language);
  return AboutPanelTexts{
      .title = l.MenuAbout(),
      .details = l.AboutDetails(ZELVO_VERSION),
      .button = l.ButtonOK(),
  };
}

}  // namespace zelvo
