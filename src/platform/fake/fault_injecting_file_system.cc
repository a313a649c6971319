#include "platform/fake/fault_injecting_file_system.h"

#include <cerrno>
#include <utility>

namespace zelvo {
namespace {

bool Covers(const std::string& rule_path, const std::string& path) {
  if (path.compare(0, rule_path.size(), rule_path) != 0) return false;
  return path.size() == rule_path.size() || path[rule_path.size()] == '/' ||
         (!rule_path.empty() && rule_path.back() == '/');
}

}  // namespace

void FaultInjectingFileSystem::Fail(Op op, std::string path, int err) {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.push_back(Rule{op, std::move(path), err});
}

void FaultInjectingFileSystem::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  rules_.clear();
  owners_.clear();
  effective_user_id_.reset();
}

void FaultInjectingFileSystem::ReportOwner(std::string path, uint32_t owner) {
  std::lock_guard<std::mutex> lock(mutex_);
  owners_[std::move(path)] = owner;
}

void FaultInjectingFileSystem::ReportEffectiveUserId(uint32_t uid) {
  std::lock_guard<std::mutex> lock(mutex_);
  effective_user_id_ = uid;
}

void FaultInjectingFileSystem::Disguise(const std::string& path, FileInfo* info) const {
  if (info == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto lie = owners_.find(path);
  if (lie != owners_.end()) info->owner = lie->second;
}

std::vector<std::string> FaultInjectingFileSystem::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void FaultInjectingFileSystem::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

int FaultInjectingFileSystem::Record(const char* name, const std::string& path, const Op* op) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(std::string(name) + " " + path);
  if (op == nullptr) return 0;
  for (const Rule& rule : rules_) {
    if (rule.op == *op && Covers(rule.path, path)) return rule.err;
  }
  return 0;
}

Status FaultInjectingFileSystem::CreateExclusive(const std::string& path, unsigned mode,
                                                 FileInfo* created) {
  const Op op = Op::kCreate;
  if (const int err = Record("create", path, &op)) return Status::FromErrno(path, err);
  const Status status = FileSystemWrapper::CreateExclusive(path, mode, created);
  if (status.ok()) Disguise(path, created);
  return status;
}

Status FaultInjectingFileSystem::WriteFileAtomically(const std::string& path,
                                                     std::string_view contents) {
  const Op op = Op::kWrite;
  if (const int err = Record("write", path, &op)) return Status::FromErrno(path, err);
  return FileSystemWrapper::WriteFileAtomically(path, contents);
}

Status FaultInjectingFileSystem::SetPermissions(const std::string& path, unsigned mode) {
  const Op op = Op::kSetPermissions;
  if (const int err = Record("chmod", path, &op)) return Status::FromErrno(path, err);
  return FileSystemWrapper::SetPermissions(path, mode);
}

Status FaultInjectingFileSystem::ReadFile(const std::string& path, std::size_t max_bytes,
                                          std::string* contents, FileInfo* read_from) {
  const Op op = Op::kRead;
  if (const int err = Record("read", path, &op)) return Status::FromErrno(path, err);
  const Status status = FileSystemWrapper::ReadFile(path, max_bytes, contents, read_from);
  Disguise(path, read_from);
  return status;
}

FileInfo FaultInjectingFileSystem::GetInfo(const std::string& path, FollowLinks follow) {
  const Op op = Op::kGetInfo;
  if (const int err = Record("info", path, &op)) {
    FileInfo none;
    none.error = err;
    return none;
  }
  FileInfo info = FileSystemWrapper::GetInfo(path, follow);
  if (info.kind != FileKind::kNone) Disguise(path, &info);
  return info;
}

uint32_t FaultInjectingFileSystem::EffectiveUserId() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (effective_user_id_) return *effective_user_id_;
  }
  return FileSystemWrapper::EffectiveUserId();
}

Presence FaultInjectingFileSystem::PresenceOf(const std::string& path) {
  const Op op = Op::kLookup;
  if (const int err = Record("presence", path, &op)) {
    return err == ENOENT || err == ENOTDIR ? Presence::kAbsent : Presence::kUnknown;
  }
  return FileSystemWrapper::PresenceOf(path);
}

bool FaultInjectingFileSystem::IsExecutableFile(const std::string& path) {
  Record("executable", path, nullptr);
  return FileSystemWrapper::IsExecutableFile(path);
}

Status FaultInjectingFileSystem::Remove(const std::string& path) {
  const Op op = Op::kRemove;
  if (const int err = Record("remove", path, &op)) return Status::FromErrno(path, err);
  return FileSystemWrapper::Remove(path);
}

Status FaultInjectingFileSystem::RemoveAll(const std::string& path) {
  const Op op = Op::kRemove;
  if (const int err = Record("remove_all", path, &op)) return Status::FromErrno(path, err);
  return FileSystemWrapper::RemoveAll(path);
}

}  // namespace zelvo
