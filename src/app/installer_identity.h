#ifndef ZELVO_APP_INSTALLER_IDENTITY_H_
#define ZELVO_APP_INSTALLER_IDENTITY_H_

#include "platform/application.h"

namespace zelvo {

// The installer as the desktop shows it: named "Zelvo Installer", its About
// panel saying "Version <version>\n© 2026 Zelvo", its icon "AppIcon" (the
// product logo "zelvo-logo" stands in on the About panel when the icon is
// missing). The same in every language.
ApplicationIdentity InstallerIdentity();

}  // namespace zelvo

#endif  // ZELVO_APP_INSTALLER_IDENTITY_H_
