#include "app/installer_identity.h"

#include "build_config.h"

namespace zelvo {

ApplicationIdentity InstallerIdentity() {
  return ApplicationIdentity{
      .name = "Zelvo Installer",
      .about_details = "Version " ZELVO_VERSION "\n© 2026 Zelvo",
      .icon_names = {"AppIcon", "zelvo-logo"},
  };
}

}  // namespace zelvo
