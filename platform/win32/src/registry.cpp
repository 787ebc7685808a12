// advapi32's registry over one file per user (see sim/registry.h). Open keys
// name their path, not a node, so a key changed or deleted by another process
// is seen as such at the next call.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "paths.h"
#include "regfile.h"
#include "sim/registry.h"
#include "sim/win32.h"
#include "windows.h"

namespace {

using namespace sim::win32::reg;

// Lengths are counted in wchar_t elements, and the limit itself passes: a key part of 255 is
// accepted and one of 256 is refused. The limit applies to each part of a path, not to the whole
// path.
constexpr std::size_t kMaxKeyName = 255;
constexpr std::size_t kMaxValueName = 16383;
// A request for any of these rights is refused on a local machine key, by both the opening and the
// creating function. Reading rights alone pass.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | 0x000C0000u;

// What a handle stands for. It holds no pointer into the tree, because the tree is replaced as a
// whole whenever the text changes, which would leave such a pointer dangling.
struct OpenKey {
  Root root = kCurrentUser;
  Path path;
  REGSAM access = 0;
};

// What was read: a file is read again when any of these differ. Every write
// gives its file a later modification time than the one it replaces, so an
// inode reused within one clock tick cannot pass for the file read before.
struct FileId {
  // False stands for a missing file and for the store kept in memory only. Replacing a file copies
  // its mode and compares against its time only when this is true.
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  mode_t mode = 0;

  // The braces fill the fields in the order they are declared, so moving or adding a field means
  // changing this list too.
  static FileId of(const struct stat& st) {
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_mode};
  }
  bool operator==(const FileId& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

// The state behind every registry function, guarded by its mutex. The helpers below that take a
// Store expect the lock to be held already. The text, tree and id describe the same reading of the
// file and are replaced together, by adopt or setFile.
struct Store {
  std::mutex mutex;
  std::string path;  // empty: in memory only
  bool createFolders = false;
  bool loaded = false;
  Text text;
  Tree tree;
  FileId id;
  std::map<std::uintptr_t, OpenKey> keys;
  std::uintptr_t nextHandle = 0x1000;
  std::set<std::string> told;  // what stderr has been told, so each is told once
  // The machine's product type last put into the tree, which the simulated
  // Windows version may change at any time.
  std::optional<std::wstring> machineProduct;
};

// Never destroyed: keys may be closed during static destruction elsewhere.
Store& store() {
  static Store* s = new Store;
  return *s;
}

// The whole message is the key, so the same file failing for another reason is told again, while a
// repeat of the same failure is silent.
void tellOnce(Store& s, const std::string& message) {
  if (!s.told.insert(message).second) return;
  std::fflush(stdout);
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
}

void reportBadLines(Store& s) {
  std::vector<std::size_t> fresh;
  for (std::size_t line : s.tree.badLines)
    if (s.told.insert(s.path + "\n" + s.text.lines[line]).second) fresh.push_back(line);
  if (fresh.empty()) return;
  std::string message = "Registry file " + s.path + ", line " + std::to_string(fresh[0] + 1);
  if (fresh.size() > 1) message += " (and " + std::to_string(fresh.size() - 1) + " more)";
  message += ": not in the registry editor's format; kept as it is, not read.";
  std::fflush(stdout);
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
}

// The direction matters only for errors not listed here: an EIO becomes ERROR_CANTWRITE when
// writing and ERROR_CANTREAD when reading.
LSTATUS fromErrno(int error, bool writing) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return ERROR_ACCESS_DENIED;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return ERROR_PATH_NOT_FOUND;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return writing ? ERROR_CANTWRITE : ERROR_CANTREAD;
  }
}

// Tells the user once on stderr and gives the caller the Windows code. EINVAL has its own words
// because refresh returns it for something that is neither a folder nor a regular file, such as a
// pipe.
LSTATUS failed(Store& s, int error, bool writing) {
  const char* what = error == EINVAL ? "not a file" : std::strerror(error);
  tellOnce(s, "Registry file " + s.path + (writing ? " cannot be written (" : " cannot be read (") + what +
                  (writing ? "): the change is not kept." : "): settings are not read."));
  return fromErrno(error, writing);
}

// What Windows NT keeps of its edition under HKEY_LOCAL_MACHINE, a key of the
// machine rather than of the file; a value the file sets itself wins.
void applyMachineKeys(Store& s) {
  s.machineProduct = sim::win32::machineProductType();
  Key* k = &s.tree.roots[kLocalMachine];
  for (const wchar_t* name : {L"SYSTEM", L"CurrentControlSet", L"Control", L"ProductOptions"}) {
    // Keys that the file has already made are kept with their values; only the missing steps of
    // the path are added. Marking those as builtin makes RegDeleteKeyW refuse them.
    auto& slot = k->children[fold(name)];
    if (!slot) {
      slot = std::make_unique<Key>();
      slot->name = name;
      slot->builtin = true;
    }
    k = slot.get();
  }
  const std::wstring valueName = L"ProductType";
  auto it = k->values.find(fold(valueName));
  // Spans tell the two origins apart: a value read from the file has at least one line, while the
  // one put in below has none. So a value from an earlier run of this function is replaced or
  // erased, but the file's own is left alone.
  if (it != k->values.end() && !it->second.spans.empty()) return;
  if (!s.machineProduct) {
    if (it != k->values.end()) k->values.erase(it);
    return;
  }
  Value v;
  v.name = valueName;
  v.type = REG_SZ;
  const std::wstring& text = *s.machineProduct;
  // The data includes the terminating null: a text of 5 characters takes 6 * sizeof(WCHAR) bytes.
  v.data.resize((text.size() + 1) * sizeof(WCHAR));
  std::memcpy(v.data.data(), text.c_str(), v.data.size());
  k->values[fold(valueName)] = std::move(v);
}

// Replaces everything the store knows at once. Key and Value pointers taken from the tree before
// this call are invalid after it, so callers look their key up again. The text is moved in first
// because parse must see the copy whose line numbers the tree will refer to.
void adopt(Store& s, Text text, const FileId& id) {
  s.text = std::move(text);
  s.tree = parse(s.text);
  s.id = id;
  s.loaded = true;
  applyMachineKeys(s);
}

bool readAll(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
}

// Brings the store up to the file: read again when it changed. 0 or an errno;
// a missing file is an empty registry.
int refresh(Store& s) {
  // The product type can change while the file does not, so this comes before the early returns
  // for an unchanged file. A store not yet loaded gets the value through adopt instead.
  if (s.loaded && s.machineProduct != sim::win32::machineProductType()) applyMachineKeys(s);
  if (s.path.empty()) {
    if (!s.loaded) adopt(s, Text{}, FileId{});
    return 0;
  }
  struct stat st;
  if (::stat(s.path.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return errno;
    // The empty registry is taken over only on the first look or when a file has vanished since
    // the last one. While the file stays missing, the tree is kept and nothing is parsed again.
    if (!s.loaded || s.id.exists) adopt(s, Text{}, FileId{});
    return 0;
  }
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  if (s.loaded && FileId::of(st) == s.id) return 0;
  // The file read is the one whose identity is kept: a write in between is seen next time.
  const int fd = ::open(s.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  std::string bytes;
  // The path may have come to name something else between stat and open, so type and identity are
  // taken again from the open descriptor. O_NONBLOCK keeps the open from waiting for a writer if
  // that something is a pipe.
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAll(fd, bytes);
  const int error = ok ? 0 : (errno ? errno : EINVAL);
  ::close(fd);
  if (!ok) return error;
  adopt(s, decode(bytes), FileId::of(st));
  reportBadLines(s);
  return 0;
}

// Gives "." for "a.reg", "/" for "/a.reg" and "/x" for "/x/a.reg", so the result is never empty
// and makeFolders has a place to stop.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Works upwards until a folder exists, then makes the missing ones on the way back. With only /a
// present, /a/b/c first recurses to /a/b, which finds /a and is made, and then c is made.
int makeFolders(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (folder != "/" && folder != ".") {
    if (int e = makeFolders(folderOf(folder))) return e;
  }
  // EEXIST counts as success because another process may make the same folder between the stat and
  // this call.
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// The file a write replaces: a symbolic link's target, so that the link stays.
std::string target(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string out(real);
  std::free(real);
  return out;
}

bool writeAll(int fd, const std::string& bytes) {
  // A write may take only part of the bytes, so the loop goes on from where the last one stopped.
  // An interrupted call is repeated and counts as nothing written.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes text as the whole new file; 0 or an errno. The old file stays until the rename.
int replaceFile(Store& s, const Text& text, FileId& written) {
  const std::string file = target(s.path);
  // The temporary file lies in the same folder as the real one, because rename cannot cross file
  // systems.
  std::string temp = file + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // The error is passed by value, so errno has been read before close and unlink can overwrite it.
  auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return error;
  };
  // mkostemp makes the file readable and writable by its owner alone. A file that existed keeps
  // its permission bits; a new one stays with those of mkostemp.
  if (s.id.exists && ::fchmod(fd, s.id.mode & 07777) != 0) return fail(errno);
  // The data is forced to disk before the rename, so that a crash cannot leave the new name on a
  // file whose content never arrived.
  if (!writeAll(fd, encode(text)) || ::fsync(fd) != 0) return fail(errno);
  timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  if (s.id.exists) {
    timespec after = s.id.mtime;
    // The old time plus one nanosecond is the earliest allowed. The carry turns 7 s and 999999999
    // ns into 8 s and 0 ns. The clock's time is used unless it lies before that, as after the
    // clock was set back.
    if (++after.tv_nsec == 1000000000) after.tv_sec++, after.tv_nsec = 0;
    if (now.tv_sec < after.tv_sec || (now.tv_sec == after.tv_sec && now.tv_nsec < after.tv_nsec)) now = after;
  }
  const timespec times[2] = {now, now};
  struct stat st;
  if (::futimens(fd, times) != 0 || ::fstat(fd, &st) != 0) return fail(errno);
  // The descriptor is gone even when close reports an error, so this path does not go through
  // fail, which would close it a second time.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return error;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return error;
  }
  // The identity was taken before the rename, which keeps device, inode, size and modification
  // time. The next refresh thus recognises the file as its own and does not read it again.
  written = FileId::of(st);
  return 0;
}

// One change: under the lock, against the file as it is now. The edit looks at
// the current keys and changes the text, or returns why it cannot.
using EditFn = std::function<LSTATUS(const Tree&, Text&)>;

// The edit works on a copy of the text, so a refused edit or a failed write leaves the store as it
// was. An edit must check again what its caller found, because the tree it gets may be newer than
// the one the caller saw.
LSTATUS change(Store& s, const EditFn& edit) {
  if (s.path.empty()) {
    refresh(s);
    Text text = s.text;
    const LSTATUS r = edit(s.tree, text);
    // An edit that leaves the lines equal causes no new parse here, and no write in the file case
    // below.
    if (r == ERROR_SUCCESS && text.lines != s.text.lines) adopt(s, std::move(text), FileId{});
    return r;
  }
  // Nothing is replaced that could not be read, nor a file marked read-only,
  // which the rename would replace all the same (and root too).
  if (int e = refresh(s)) return failed(s, e, false);
  // This first check comes before folders and the lock file are made, so a refused change leaves
  // neither behind. The same check is repeated under the lock.
  if (s.id.exists && !(s.id.mode & S_IWUSR)) return failed(s, EACCES, true);
  if (s.createFolders) {
    if (int e = makeFolders(folderOf(target(s.path)))) return failed(s, e, true);
  }
  // The lock is a file of its own because each write replaces the registry file's inode: a process
  // waiting for a lock on the old inode would get it for a file no longer in place. Going through
  // target makes processes that use a link and its target share one lock.
  const std::string lockPath = target(s.path) + ".lock";
  const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) return failed(s, errno, true);
  int rc;
  while ((rc = ::flock(lock, LOCK_EX)) != 0 && errno == EINTR) {
  }
  LSTATUS result = ERROR_SUCCESS;
  if (rc != 0) {
    result = failed(s, errno, true);
  } else if (int e = refresh(s)) {
    result = failed(s, e, false);
  } else if (s.id.exists && !(s.id.mode & S_IWUSR)) {
    result = failed(s, EACCES, true);
  } else {
    // The refresh just before ran with the lock held, so changes made by other processes while
    // this one waited are part of this copy and are not lost.
    Text text = s.text;
    result = edit(s.tree, text);
    if (result == ERROR_SUCCESS && text.lines != s.text.lines) {
      FileId written;
      if (int e2 = replaceFile(s, text, written)) {
        result = failed(s, e2, true);
      } else {
        adopt(s, std::move(text), written);
      }
    }
  }
  ::close(lock);  // releases the lock
  return result;
}

std::uintptr_t handleValue(HKEY key) { return reinterpret_cast<std::uintptr_t>(key); }

bool predefined(HKEY key, OpenKey& out) {
  if (key == HKEY_CURRENT_USER) {
    out = {kCurrentUser, {}, KEY_ALL_ACCESS};
    return true;
  }
  if (key == HKEY_LOCAL_MACHINE) {
    // Read rights only, so setting or deleting a value directly on this root fails at the
    // functions' access check.
    out = {kLocalMachine, {}, KEY_READ};
    return true;
  }
  return false;
}

// Copies the entry out, so callers may go on using it whatever happens to the handle table. Only
// the handle is checked here; whether the key still exists is for current or the edit to find out.
LSTATUS resolve(Store& s, HKEY key, OpenKey& out) {
  if (predefined(key, out)) return ERROR_SUCCESS;
  auto it = s.keys.find(handleValue(key));
  if (it == s.keys.end()) return ERROR_INVALID_HANDLE;
  out = it->second;
  return ERROR_SUCCESS;
}

// A key's name as the functions take it, parts split at backslashes; a
// trailing backslash is allowed.
LSTATUS split(LPCWSTR subKey, Path& out) {
  out.clear();
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  std::wstring_view rest(subKey);
  if (rest.back() == L'\\') rest.remove_suffix(1);
  while (true) {
    const std::size_t sep = rest.find(L'\\');
    const std::wstring_view part = rest.substr(0, sep);
    if (part.empty()) return ERROR_BAD_PATHNAME;
    out.emplace_back(part);
    if (sep == std::wstring_view::npos) return ERROR_SUCCESS;
    rest = rest.substr(sep + 1);
  }
}

Path joined(const Path& a, const Path& b) {
  Path out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// Refuses control characters, surrogates and anything above the last code point, for use in key
// names, which have to fit in a section's header line.
bool printable(std::wstring_view name) {
  for (wchar_t c : name) {
    const auto cp = static_cast<std::uint32_t>(c);
    if (cp < 0x20 || cp == 0x7F || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  }
  return true;
}

bool storableKeyName(const Path& path) {
  for (const auto& part : path)
    if (part.size() > kMaxKeyName || !printable(part)) return false;
  return true;
}

// Value names go on one line of the file.
bool storableValueName(std::wstring_view name) {
  if (name.size() > kMaxValueName) return false;
  for (wchar_t c : name) {
    const auto cp = static_cast<std::uint32_t>(c);
    if (c == L'\r' || c == L'\n' || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  }
  return true;
}

HKEY newHandle(Store& s, OpenKey key) {
  // The counter only goes up, so the first handle is 0x1004, the next 0x1008, and a closed handle
  // does not come to mean another key.
  const std::uintptr_t value = s.nextHandle += 4;
  s.keys.emplace(value, std::move(key));
  return reinterpret_cast<HKEY>(value);
}

// A registry function's body, with the store locked; nothing thrown leaves it.
template <class F>
LSTATUS guarded(F&& body) {
  try {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return body(s);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  } catch (...) {
    return ERROR_CANTREAD;
  }
}

// The key an open key names, in the store as it is now.
LSTATUS current(Store& s, const OpenKey& key, const Key*& out) {
  if (int e = refresh(s)) return failed(s, e, false);
  out = s.tree.find(key.root, key.path);
  return out ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

}  // namespace

LSTATUS WINAPI RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  return guarded([&](Store& s) -> LSTATUS {
    OpenKey base;
    Path rel;
    const Key* k = nullptr;
    if (LSTATUS r = resolve(s, key, base)) return r;
    if (options != 0) return ERROR_INVALID_PARAMETER;
    if (LSTATUS r = split(subKey, rel)) return r;
    if (LSTATUS r = current(s, base, k)) return r;
    OpenKey opened{base.root, joined(base.path, rel), desired};
    // Existence comes before rights: asking to write to a missing local machine key gives
    // ERROR_FILE_NOT_FOUND, not ERROR_ACCESS_DENIED.
    if (!s.tree.find(opened.root, opened.path)) return ERROR_FILE_NOT_FOUND;
    if (opened.root == kLocalMachine && (desired & kWriteRights)) return ERROR_ACCESS_DENIED;
    *result = newHandle(s, std::move(opened));
    return ERROR_SUCCESS;
  });
}

LSTATUS WINAPI RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD options, REGSAM desired,
                               const LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  if (!result || !subKey) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  return guarded([&](Store& s) -> LSTATUS {
    OpenKey base;
    Path rel;
    const Key* k = nullptr;
    if (LSTATUS r = resolve(s, key, base)) return r;
    if (options != REG_OPTION_NON_VOLATILE) return ERROR_INVALID_PARAMETER;
    if (LSTATUS r = split(subKey, rel)) return r;
    if (LSTATUS r = current(s, base, k)) return r;
    OpenKey opened{base.root, joined(base.path, rel), desired};
    const bool writing = (desired & kWriteRights) != 0;
    DWORD how = REG_OPENED_EXISTING_KEY;
    if (!s.tree.find(opened.root, opened.path)) {
      // The right to create is asked of the parent handle, and only when something has to be made.
      // Opening an existing key through this function does not need it.
      if (opened.root == kLocalMachine || !(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
      // Only the new part of the path is checked, since the base was found in the tree.
      if (!storableKeyName(rel)) return ERROR_INVALID_PARAMETER;
      LSTATUS r = change(s, [&](const Tree& tree, Text& text) -> LSTATUS {
        if (!tree.find(base.root, base.path)) return ERROR_KEY_DELETED;
        if (tree.find(opened.root, opened.path)) return ERROR_SUCCESS;  // made meanwhile by another process
        createKeys(text, opened.root, opened.path);
        // Set only where the key is really made, so a key that another process made first is
        // reported as an existing one.
        how = REG_CREATED_NEW_KEY;
        return ERROR_SUCCESS;
      });
      if (r != ERROR_SUCCESS) return r;
    } else if (opened.root == kLocalMachine && writing) {
      return ERROR_ACCESS_DENIED;
    }
    if (disposition) *disposition = how;
    *result = newHandle(s, std::move(opened));
    return ERROR_SUCCESS;
  });
}

LSTATUS WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                LPDWORD size) {
  if (reserved || (data && !size)) return ERROR_INVALID_PARAMETER;
  return guarded([&](Store& s) -> LSTATUS {
    OpenKey open;
    const Key* k = nullptr;
    if (LSTATUS r = resolve(s, key, open)) return r;
    if (!(open.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (LSTATUS r = current(s, open, k)) return r;
    const Value* v = k->value(valueName ? valueName : L"");
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type;
    const auto needed = static_cast<DWORD>(v->data.size());
    if (!data) {
      if (size) *size = needed;
      return ERROR_SUCCESS;
    }
    // The caller's room is read before the size is overwritten. With 8 bytes of room for 12 bytes
    // of data, the caller gets the type, a size of 12 and ERROR_MORE_DATA, and its buffer is
    // untouched.
    const DWORD room = *size;
    *size = needed;
    if (room < needed) return ERROR_MORE_DATA;
    if (needed) std::memcpy(data, v->data.data(), needed);
    return ERROR_SUCCESS;
  });
}

LSTATUS WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!data && size) return ERROR_INVALID_PARAMETER;
  return guarded([&](Store& s) -> LSTATUS {
    OpenKey open;
    if (LSTATUS r = resolve(s, key, open)) return r;
    if (!(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    const std::wstring name = valueName ? valueName : L"";
    if (!storableValueName(name) || !storableData(type, data, size)) return ERROR_INVALID_PARAMETER;
    // A null pointer with size 0 is allowed and gives an empty value.
    const std::vector<BYTE> bytes(data, data + size);
    return change(s, [&](const Tree& tree, Text& text) -> LSTATUS {
      if (!tree.find(open.root, open.path)) return ERROR_KEY_DELETED;
      setValue(text, open.root, open.path, name, type, bytes);
      return ERROR_SUCCESS;
    });
  });
}

LSTATUS WINAPI RegCloseKey(HKEY key) {
  return guarded([&](Store& s) -> LSTATUS {
    OpenKey ignored;
    if (predefined(key, ignored)) return ERROR_SUCCESS;
    // The file is not looked at, so a handle can be closed even when the file cannot be read or
    // the key is gone. Closing the same handle twice gives ERROR_INVALID_HANDLE.
    return s.keys.erase(handleValue(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  });
}

LSTATUS WINAPI RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  return guarded([&](Store& s) -> LSTATUS {
    OpenKey base;
    Path rel;
    const Key* k = nullptr;
    if (LSTATUS r = resolve(s, key, base)) return r;
    if (LSTATUS r = split(subKey, rel)) return r;
    if (LSTATUS r = current(s, base, k)) return r;
    const Path path = joined(base.path, rel);
    const Key* doomed = s.tree.find(base.root, path);
    if (!doomed) return ERROR_FILE_NOT_FOUND;
    // A key with subkeys is refused rather than deleted with them. An empty path would be the root
    // itself.
    if (base.root == kLocalMachine || path.empty() || doomed->builtin || !doomed->children.empty())
      return ERROR_ACCESS_DENIED;
    return change(s, [&](const Tree& tree, Text& text) -> LSTATUS {
      const Key* now = tree.find(base.root, path);
      if (!now) return ERROR_FILE_NOT_FOUND;
      // Another process may have added a subkey since the check above, and deleting now would take
      // it along.
      if (!now->children.empty()) return ERROR_ACCESS_DENIED;
      deleteKey(text, base.root, path);
      return ERROR_SUCCESS;
    });
  });
}

LSTATUS WINAPI RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  return guarded([&](Store& s) -> LSTATUS {
    OpenKey open;
    const Key* k = nullptr;
    if (LSTATUS r = resolve(s, key, open)) return r;
    if (!(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (LSTATUS r = current(s, open, k)) return r;
    const std::wstring name = valueName ? valueName : L"";
    // Answering here spares a missing value the lock and the write checks, so it is reported as
    // missing even when the file is read-only.
    if (!k->value(name)) return ERROR_FILE_NOT_FOUND;
    return change(s, [&](const Tree& tree, Text& text) -> LSTATUS {
      const Key* now = tree.find(open.root, open.path);
      if (!now) return ERROR_KEY_DELETED;
      if (!now->value(name)) return ERROR_FILE_NOT_FOUND;
      deleteValue(text, open.root, open.path, name);
      return ERROR_SUCCESS;
    });
  });
}

namespace sim::registry {

// Nothing is read until the next registry call. Open handles are kept and name the same paths in
// the new file, giving ERROR_KEY_DELETED where it lacks them.
void setFile(const std::string& path, bool createFolders) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  s.path = path.empty() ? std::string() : sim::win32::absoluteHostPath(path);
  s.createFolders = createFolders;
  s.loaded = false;
  s.text = Text{};
  s.tree = Tree{};
  s.id = FileId{};
}

std::string file() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return s.path;
}

std::size_t openKeyCount() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  // The predefined roots have no entry in the table, so they are not counted.
  return s.keys.size();
}

}  // namespace sim::registry
