#ifndef ZELVO_APP_INSTALLER_IDENTITY_H_
#define ZELVO_APP_INSTALLER_IDENTITY_H_

#include "l10n/installer_language.h"
#include "platform/application.h"

namespace zelvo {

// The installer as the desktop shows it: named "Zelvo Installer", its icon
// "AppIcon" (the product logo "zelvo-logo" stands in on the About panel when
// the icon is missing). The same in every language.
ApplicationIdentity InstallerIdentity();

// The About panel in `language`: titled as the menu's About item, saying
// "Version <version>\n© 2026 Zelvo" under the name, closed by "OK" (in
// Chinese "关于 Zelvo Installer", "版本 <version>\n© 2026 Zelvo", "确定").
AboutPanelTexts InstallerAboutPanel(InstallerLanguage language);

}  // namespace zelvo

#endif  // ZELVO_APP_INSTALLER_IDENTITY_H_
