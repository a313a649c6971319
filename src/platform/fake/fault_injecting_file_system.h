#ifndef ZELVO_PLATFORM_FAKE_FAULT_INJECTING_FILE_SYSTEM_H_
#define ZELVO_PLATFORM_FAKE_FAULT_INJECTING_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace zelvo {

// Forwards every call to `target`, which it does not own and which must outlive
// it. Subclasses override the calls they want to change.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem* target) : target_(target) {}

  FileSystem* target() const { return target_; }

  Status CreateExclusive(const std::string& path, unsigned mode, FileInfo* created) override {
    return target_->CreateExclusive(path, mode, created);
  }
  Status WriteFileAtomically(const std::string& path, std::string_view contents) override {
    return target_->WriteFileAtomically(path, contents);
  }
  Status SetPermissions(const std::string& path, unsigned mode) override {
    return target_->SetPermissions(path, mode);
  }
  Status ReadFile(const std::string& path, std::size_t max_bytes, std::string* contents,
                  FileInfo* read_from) override {
    return target_->ReadFile(path, max_bytes, contents, read_from);
  }
  FileInfo GetInfo(const std::string& path, FollowLinks follow) override {
    return target_->GetInfo(path, follow);
  }
  uint32_t EffectiveUserId() override { return target_->EffectiveUserId(); }
  Presence PresenceOf(const std::string& path) override { return target_->PresenceOf(path); }
  bool IsExecutableFile(const std::string& path) override {
    return target_->IsExecutableFile(path);
  }
  Status Remove(const std::string& path) override { return target_->Remove(path); }
  Status RemoveAll(const std::string& path) override { return target_->RemoveAll(path); }

 private:
  FileSystem* target_;
};

// A wrapper that fails chosen operations on chosen paths with a chosen errno,
// before the target is reached (a failed call changes nothing), and records
// every call as "<op> <path>" so tests can check what was touched.
//
// A rule set for a path applies to that path and to everything under it
// ("/h/a" matches "/h/a" and "/h/a/b", not "/h/ab"). Rules stay until
// ClearFaults(). Any thread may call; calls are serialised by a mutex only while
// the log and the rules are read or written, never around the target's work.
//
// It can also tell chosen lies about ownership, for what only another user
// could make: ReportOwner changes the owner that GetInfo, CreateExclusive and
// ReadFile report for exactly one path, and ReportEffectiveUserId the user the
// process acts as.
//
// Operation names in the log: "create", "write", "chmod", "read", "info",
// "presence", "executable", "remove", "remove_all" (EffectiveUserId is not
// logged).
class FaultInjectingFileSystem : public FileSystemWrapper {
 public:
  enum class Op { kCreate, kWrite, kSetPermissions, kRead, kGetInfo, kRemove, kLookup };

  explicit FaultInjectingFileSystem(FileSystem* target) : FileSystemWrapper(target) {}

  // Makes `op` fail with `err` on `path` and below. kRemove covers both Remove
  // and RemoveAll. kLookup is PresenceOf: the lookup failed with `err`
  // (kAbsent for ENOENT and ENOTDIR, kUnknown for any other, as the real one
  // answers).
  void Fail(Op op, std::string path, int err);
  void FailCreate(std::string path, int err) { Fail(Op::kCreate, std::move(path), err); }
  void FailWrite(std::string path, int err) { Fail(Op::kWrite, std::move(path), err); }
  void FailSetPermissions(std::string path, int err) {
    Fail(Op::kSetPermissions, std::move(path), err);
  }
  void FailRead(std::string path, int err) { Fail(Op::kRead, std::move(path), err); }
  void FailRemove(std::string path, int err) { Fail(Op::kRemove, std::move(path), err); }
  // GetInfo then reports nothing there, with `err`.
  void FailGetInfo(std::string path, int err) { Fail(Op::kGetInfo, std::move(path), err); }
  // Also forgets the lies below.
  void FailLookup(std::string path, int err) { Fail(Op::kLookup, std::move(path), err); }
  void ClearFaults();

  // From now on the file at exactly `path` is reported as owned by `owner`.
  void ReportOwner(std::string path, uint32_t owner);
  // From now on EffectiveUserId() answers `uid`.
  void ReportEffectiveUserId(uint32_t uid);

  // Every call so far, in order, as "<op> <path>".
  std::vector<std::string> calls() const;
  void ClearCalls();

  Status CreateExclusive(const std::string& path, unsigned mode, FileInfo* created) override;
  Status WriteFileAtomically(const std::string& path, std::string_view contents) override;
  Status SetPermissions(const std::string& path, unsigned mode) override;
  Status ReadFile(const std::string& path, std::size_t max_bytes, std::string* contents,
                  FileInfo* read_from) override;
  FileInfo GetInfo(const std::string& path, FollowLinks follow) override;
  uint32_t EffectiveUserId() override;
  Presence PresenceOf(const std::string& path) override;
  bool IsExecutableFile(const std::string& path) override;
  Status Remove(const std::string& path) override;
  Status RemoveAll(const std::string& path) override;

 private:
  struct Rule {
    Op op;
    std::string path;
    int err;
  };

  // Logs the call and returns the errno to fail it with, or 0 to forward it.
  int Record(const char* name, const std::string& path, const Op* op);
  // Applies a ReportOwner lie for `path` to `info`, if there is one.
  void Disguise(const std::string& path, FileInfo* info) const;

  mutable std::mutex mutex_;
  std::vector<Rule> rules_;
  std::vector<std::string> calls_;
  std::map<std::string, uint32_t> owners_;
  std::optional<uint32_t> effective_user_id_;
};

}  // namespace zelvo

#endif  // ZELVO_PLATFORM_FAKE_FAULT_INJECTING_FILE_SYSTEM_H_
