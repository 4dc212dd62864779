// The one file a run writes: a merge's target, an import's or an edit's.
// It is opened once, through the directory that holds it, locked, and
// what is replaced is what was read (platform/replacement.h replaces it).
#ifndef TARVO_PLATFORM_SCORE_TARGET_H
#define TARVO_PLATFORM_SCORE_TARGET_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Who holds a lock on a file, as /proc/locks tells it: the process, where a
// lock of its kind lists one (an OFD lock lists none), and its user.
struct lock_holder {
  pid_t pid = 0;  // 0 where no process can be told
  bool uid_known = false;
  uid_t uid = 0;
  std::string user;  // its name in /etc/passwd, or empty
};

// What taking the target found.
enum class target_state {
  read,          // a regular file: opened, locked and read
  missing,       // no such file: the run may create it
  not_regular,   // a directory, FIFO, device or socket: refused, not read
                 // (error(): EISDIR for a directory, else EPERM)
  cannot_open,   // it could not be opened, locked or read: error() says why
  lock_timeout,  // another run held its lock for longer than the wait
  moved,         // with `same_route`: the name leads elsewhere, or holds a
                 // symbolic link or what is not a regular file: not read
  foreign,       // another user's file in a sticky directory that all may
                 // write, not the directory owner's either: refused, not
                 // locked nor read (what fs.protected_regular keeps O_CREAT
                 // from, whatever the setting)
};

// A time of a file, as fstat(2) gives it.
struct file_time {
  std::int64_t seconds = 0;
  long nanoseconds = 0;
  bool operator==(const file_time&) const = default;
};

// What a take found of the file it read, taken from the open descriptor
// and the bytes already read: nothing of it costs more for a larger file.
struct file_version {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  file_time modified;              // st_mtim: a user may set it back
  file_time changed;               // st_ctim: set to now by every change
  std::vector<std::uint8_t> head;  // the bytes take() read
};

// Whether the file `now` is as it was `then`. One no longer than what take()
// read is compared whole: the same size and bytes, whatever its inode or
// times. A longer one is compared by its first bytes, size, device, inode,
// and both times to the nanosecond; a write past what was read that keeps
// the size is told only by the change time, which some file systems keep
// coarsely or not at all.
bool unchanged(const file_version& then, const file_version& now);

// How a take reached the file: the links it followed, in order, and the
// directory the chain ended in.
struct target_route {
  std::vector<std::string> links;
  bool has_directory = false;
  std::uint64_t device = 0;  // of the directory
  std::uint64_t inode = 0;
  std::string reached;  // the path the chain ends at, as it was followed
};

// How a replacement ended: what the file holds, and whether it is synced.
// Past the commit point a fault may leave the new bytes in place where the
// old ones cannot be put back; what is said is what the file holds.
enum class replace_result {
  done,              // the new bytes are in place (the commit point was
                     // passed) and synced
  done_after_fault,  // the same, after a fault (error()) that the old bytes
                     // could not be put back after (restore_error(); 0
                     // where they were cut away already): the new bytes
                     // were written again and synced
  unsynced,          // the new bytes are in place, but are not known to be
                     // on disk, nor is their name: error() and
                     // restore_error() say why
  changed,           // the name no longer means the file read, or something
                     // not a regular file now has the name of a missing
                     // one: nothing written
  appeared,          // a regular file took the name of a missing one
                     // meanwhile: nothing written; take() takes it now, as
                     // an existing target
  failed,            // the old bytes are in place (nothing written, or they
                     // were put back): error() says why
  broken,            // neither the old bytes nor the new are whole in the
                     // file: a write cut short (error()), and the old bytes
                     // could not be put back (restore_error())
};

// The names a copy of the file `name` may take, tried in turn: the `n`th
// from 0, until one is "".
using copy_names = std::function<std::string(const std::string& name, int n)>;

class score_target {
 public:
  virtual ~score_target() = default;

  // Opens the target, takes the lock that runs writing the same file take
  // in turn, and reads its first bytes into `prefix` (up to its size);
  // `length` gets the number read. Called once, and again after replace()
  // said `appeared`, when what has the name now is opened without following
  // a link. A missing target holds no lock: it is created only where the
  // name is still free. One whose directory is missing too is `missing`,
  // and replacing it fails (ENOENT).
  virtual target_state take(std::span<std::uint8_t> prefix,
                            std::size_t& length) = 0;

  // The errno value of the last failure.
  virtual int error() const = 0;

  // Why the old bytes could not be put back after the fault a replace()
  // met, where it said done_after_fault, unsynced or broken; 0 otherwise.
  virtual int restore_error() const = 0;

  // Whether take() would find the name holding a file it refuses as
  // `foreign`, told without a lock, reading nothing and keeping nothing
  // open, so that a run may refuse its target before it reads anything
  // else. take() tells it again from the file it opened.
  virtual bool foreign() = 0;

  // How the last take reached the file.
  virtual target_route route() const = 0;

  // What the last take that read the file found of it (see unchanged()).
  virtual file_version version() const = 0;

  // Whether replace() may write as it would: the file itself where it is
  // written in place, its directory where it is replaced or created. 0 or
  // the errno that writing would meet.
  virtual int writable() = 0;

  // Whether keep_copy() may make its copy: the directory it goes in. 0 or
  // the errno that making it would meet.
  virtual int copy_writable() = 0;

  // Keeps the whole file taken, unchanged, beside it under the first of
  // `names` that is free, with the target's owner, group, mode and extended
  // attributes, or as much of them as can be given (platform/replacement.h),
  // copied in blocks. `copy_path` gets the copy's name, also
  // when making it failed, and stays empty when reading the target failed.
  // 0 or the errno.
  virtual int keep_copy(const copy_names& names, std::string& copy_path) = 0;

  // Puts `bytes` in place of the file taken, or creates the file where it
  // was missing: by renaming a new file with the target's owner, mode and
  // extended attributes over it, or, where that would change what the file
  // is (other hard links, an owner or attribute that cannot be given), by
  // writing it in place. A signal held by a save's signal_scope that came
  // before the commit point (the rename or the write in place) cancels it
  // (failed, EINTR); one after it does not.
  virtual replace_result replace(std::span<const std::uint8_t> bytes) = 0;

  // Lets the lock go; nothing is written after this.
  virtual void release() = 0;
};

struct target_options {
  int wait_seconds = 60;  // how long to wait for another run's lock
  // Called once, when a wait begins to show, with who holds the lock as
  // far as it can be told.
  std::function<void(const lock_holder&)> on_wait;
  // Called once where the file system cannot lock: the run goes on without.
  std::function<void()> on_unlocked;
  // An earlier take's route: links are followed only as it followed them,
  // and the file is taken only in the directory it ended in, where the name
  // holds a regular file or nothing; else the take is `moved`.
  std::optional<target_route> same_route;
  // Called where writing a file in place parted its hard links: on
  // overlayfs, a file of a lower layer is copied up under the name written
  // alone, and its other names keep the old file.
  std::function<void()> on_names_parted;
};

// The target at `path` (as given; symbolic links to it are followed), not
// opened yet.
std::unique_ptr<score_target> make_score_target(const std::string& path,
                                                const target_options& options);

}  // namespace platform

#endif
