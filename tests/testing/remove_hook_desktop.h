#ifndef ZELVO_TESTS_TESTING_REMOVE_HOOK_DESKTOP_H_
#define ZELVO_TESTS_TESTING_REMOVE_HOOK_DESKTOP_H_

#include <functional>
#include <string>

#include "platform/desktop.h"
#include "platform/fake/fault_injecting_file_system.h"
#include "platform/status.h"

namespace zelvo::testing {

// A file system that runs `on_remove` before each removal. A poll tick removes
// the status file once it has read the result and before it queues its
// finding, so a test can queue work ahead of that finding there.
class RemoveHookFileSystem final : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  Status Remove(const std::string& path) override {
    if (on_remove) on_remove();
    return FileSystemWrapper::Remove(path);
  }
  std::function<void()> on_remove;
};

// A desktop with the file system above over the given desktop's.
class RemoveHookDesktop final : public DesktopWrapper {
 public:
  explicit RemoveHookDesktop(Desktop& desktop)
      : DesktopWrapper(desktop), file_system_(&desktop.file_system()) {}
  FileSystem& file_system() override { return file_system_; }
  RemoveHookFileSystem& hooked() { return file_system_; }

 private:
  RemoveHookFileSystem file_system_;
};

}  // namespace zelvo::testing

#endif  // ZELVO_TESTS_TESTING_REMOVE_HOOK_DESKTOP_H_
