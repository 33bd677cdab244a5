#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

// Writes all of `text` through short writes and signals; 0 or the errno.
int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// The new name on disk too, not only the data; a failure here loses nothing.
void SyncFolder(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ReplaceFile(const std::filesystem::path& file, std::string_view text, std::string* error) {
  // mkostemp opens a name nobody holds yet (O_CREAT|O_EXCL), so no link or
  // file planted beside the target is ever written through.
  std::string name = file.string() + ".XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot write " + file.string() + ": " + std::generic_category().message(errno);
    return false;
  }
  // mkostemp makes it 0600; the file it replaces is an ordinary readable one.
  int cause = ::fchmod(fd, 0644) != 0 ? errno : 0;
  if (cause == 0) cause = WriteAll(fd, text);
  if (cause == 0 && ::fsync(fd) != 0) cause = errno;
  if (::close(fd) != 0 && cause == 0) cause = errno;
  if (cause != 0) {
    ::unlink(name.c_str());
    *error = "cannot write " + name + ": " + std::generic_category().message(cause);
    return false;
  }
  // rename() replaces a symbolic link named like the target, never what it points to.
  if (::rename(name.c_str(), file.c_str()) != 0) {
    cause = errno;
    ::unlink(name.c_str());
    *error = "cannot replace " + file.string() + ": " + std::generic_category().message(cause);
    return false;
  }
  SyncFolder(file);
  return true;
}
