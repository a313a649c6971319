#ifndef ZELVO_PLATFORM_FAKE_FAKE_WORKSPACE_H_
#define ZELVO_PLATFORM_FAKE_FAKE_WORKSPACE_H_

#include <string>
#include <vector>

#include "platform/workspace.h"

namespace zelvo {

// Records the files it was asked to open and answers `open_result`.
class FakeWorkspace final : public Workspace {
 public:
  bool OpenFile(const std::string& absolute_path) override {
    opened_.push_back(absolute_path);
    return open_result;
  }
  const std::vector<std::string>& files_opened() const { return opened_; }
  bool open_result = true;

 private:
  std::vector<std::string> opened_;
};

// Records the AppleScript sources it was asked to run.
class FakeAppleScriptRunner final : public AppleScriptRunner {
 public:
  void Execute(const std::string& source) override { sources_.push_back(source); }
  const std::vector<std::string>& sources_run() const { return sources_; }

 private:
  std::vector<std::string> sources_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_FAKE_WORKSPACE_H_
