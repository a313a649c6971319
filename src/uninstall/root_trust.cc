#include "uninstall/root_trust.h"

#include <optional>

#include "uninstall/trusted_path.h"

namespace zelvo {
namespace {

constexpr uint32_t kRoot = 0;

// Ok unless the walk found something root cannot trust; a missing entry is ok
// when `absent_ok`.
Status FromResult(const TrustedPath::Result& result, const std::string& path, bool absent_ok) {
  switch (result.verdict) {
    case TrustedPath::Verdict::kTrusted:
      return Status::Ok();
    case TrustedPath::Verdict::kAbsent:
      return absent_ok ? Status::Ok() : Status::Error(path + ": Not found");
    case TrustedPath::Verdict::kUntrusted:
      break;
  }
  return Status::Error(result.reason);
}

class PosixRootTrust final : public RootTrust {
 public:
  Status CheckHome(const std::string& home) override {
    const TrustedPath::Result result =
        TrustedPath::Check(home, TrustedPath::Final::kFollowed, kRoot);
    if (Status status = FromResult(result, home, /*absent_ok=*/false); !status.ok()) return status;
    const std::optional<FileIdentity> roots = TrustedPath::HomeDirectoryOf(kRoot);
    if (!roots) return Status::Error(home + ": Root's home directory cannot be looked up");
    if (*roots != result.identity) return Status::Error(home + ": Not root's home directory");
    return Status::Ok();
  }

  Status CheckWayTo(const std::string& path) override {
    return FromResult(TrustedPath::Check(path, TrustedPath::Final::kNotLookedAt, kRoot), path,
                      /*absent_ok=*/true);
  }

  Status CheckProgram(const std::string& path) override {
    return FromResult(TrustedPath::Check(path, TrustedPath::Final::kFollowed, kRoot), path,
                      /*absent_ok=*/true);
  }
};

}  // namespace

RootTrust& RootTrust::Default() {
  static PosixRootTrust* trust = new PosixRootTrust();
  return *trust;
}

}  // namespace zelvo
