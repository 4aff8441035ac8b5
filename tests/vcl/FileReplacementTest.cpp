// Saves beside the file, for real: a save killed half-way, what other processes and users leave at
// the temporary file's name or swap in for it, saves at the same time, folders that take no new
// file, a file-size limit, and the lock rules of other file systems.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/vcl/Exception.h"
#include "platform/vcl/FileReplacement.h"
#include "platform/vcl/TIniFile.h"
#include "tests/support/LockHolder.h"
#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

// Every read, write, pread, pwrite, fsync, rename and unlink of this test program goes through the
// definitions at the end of this file, which pass it on to the C library. A child process that sets
// these makes a read or write of a regular file fail, as on CIFS, where locks are mandatory, while a
// lock is held on the file through another open file than the descriptor's; makes the sync of a
// folder fail as on a file system that cannot sync one; or looks at the files before and after each
// call (the descriptor is -1 for the calls that take names).
bool MandatoryLocks = false;
bool NoFolderSync = false;
using Hook = std::function<void(std::string_view call, int descriptor)>;
Hook BeforeEachCall;
Hook AfterEachCall;
bool InHook = false;

template <class Function>
Function* Next(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

ssize_t NextRead(int descriptor, void* buffer, size_t size)
{
    static auto* const next = Next<ssize_t(int, void*, size_t)>("read");
    return next(descriptor, buffer, size);
}

std::optional<std::string> TextOf(const char* name)
{
    const int descriptor = open(name, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = NextRead(descriptor, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(descriptor);
    return text;
}

// Whether a lock held on the descriptor's file through another open file, in this process or
// another, keeps this call out, as a byte-range lock of SMB does: an exclusive one every read and
// write, a shared one every write.
bool LockedElsewhere(int descriptor, bool writing)
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // The kernel lists under a descriptor the locks that its open file holds.
    const std::string fd = std::to_string(descriptor);
    if (TextOf(("/proc/self/fdinfo/" + fd).c_str()).value_or("").find("lock:") != std::string::npos)
        return false;
    // A lock held anywhere else that would keep this call out keeps a fresh open file of the same
    // file from the matching lock.
    const int fresh = open(("/proc/self/fd/" + fd).c_str(), O_RDONLY | O_CLOEXEC);
    const bool locked = fresh >= 0 && flock(fresh, (writing ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0;
    if (fresh >= 0)
        close(fresh);
    return locked;
}

void RunHook(const Hook& hook, std::string_view call, int descriptor)
{
    if (!hook)
        return;
    const int error = errno;
    InHook = true;
    hook(call, descriptor);
    InHook = false;
    errno = error;
}

template <class Call>
auto Intercepted(std::string_view name, int descriptor, Call call)
{
    if (InHook)
        return call();
    RunHook(BeforeEachCall, name, descriptor);
    const bool io = descriptor >= 0 && name != "fsync";
    if (MandatoryLocks && io && LockedElsewhere(descriptor, name.ends_with("write"))) {
        errno = EACCES;
        return decltype(call())(-1);
    }
    const auto result = call();
    RunHook(AfterEachCall, name, descriptor);
    return result;
}

bool IsFolder(int descriptor)
{
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
}

// Runs a save in a child process that is killed while it writes.
void KilledSave(const fs::path& name)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RegularFile current;
        ReplaceFile(name, current, [](std::string_view) -> Splice {
            std::raise(SIGKILL);
            return {};
        });
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

std::size_t FilesIn(const fs::path& directory)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory), {}));
}

TEST(FileReplacement, KilledSavesLeaveOneTemporaryThatTheNextSaveTakesOver)
{
    const ScratchDirectory scratch;
    scratch.Write("orvik.ini", "old\n");
    KilledSave("orvik.ini");
    KilledSave("orvik.ini");
    EXPECT_EQ(scratch.Read("orvik.ini"), "old\n");
    EXPECT_EQ(FilesIn("."), 2u) << "the file and one temporary";

    RegularFile current;
    EXPECT_EQ(ReplaceFile("orvik.ini", current, [](std::string_view old) { return Splice{old.size(), old.size(), "new\n"}; }),
              "");
    EXPECT_EQ(scratch.Read("orvik.ini"), "old\nnew\n");
    EXPECT_EQ(FilesIn("."), 1u);
}

// Writes [Screen] FPS through the INI class: the exception's message, empty when it was written.
std::string WriteFps(int value)
{
    try {
        TIniFile ini("./orvik.ini");
        ini.WriteInteger("Screen", "FPS", value);
        return "";
    } catch (const Exception& exception) {
        return exception.Message;
    }
}

// A function run in a child process, at the same time as this one; Result waits for what it returned.
class Child {
public:
    explicit Child(const std::function<std::string()>& run)
    {
        int result[2];
        if (pipe(result) != 0)
            throw std::runtime_error("no pipe for the child");
        pid = fork();
        if (pid == 0) {
            close(result[0]);
            const std::string text = run();
            _exit(write(result[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
        }
        close(result[1]);
        from = result[0];
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // A child whose result nobody waited for is ended.
    ~Child()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(from);
    }

    // Waits until the child has stopped itself, true when it has.
    bool Stopped()
    {
        int status = 0;
        return waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
    }
    void Continue() { kill(pid, SIGCONT); }

    std::string Result()
    {
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = read(from, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        close(from);
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            text += Died;
        pid = -1;
        return text;
    }

    static constexpr const char* Died = "(the child did not end well)";

private:
    pid_t pid = -1;
    int from = -1;
};

constexpr uid_t OrdinaryUser = 65534;

// As root, the folder's mode stops nobody: the write runs as an ordinary user then.
std::string AsOrdinaryUser(const std::function<std::string()>& run)
{
    const bool drop = geteuid() == 0;
    if (drop && seteuid(OrdinaryUser) != 0)
        return "cannot become an ordinary user";
    std::string result = run();
    if (drop && seteuid(0) != 0)
        result += "(cannot become the superuser again)";
    return result;
}

bool WriteText(const char* name, const std::string& text)
{
    const int descriptor = open(name, O_WRONLY | O_CLOEXEC);
    const bool written = descriptor >= 0 && write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (descriptor >= 0)
        close(descriptor);
    return written;
}

// A namespace of this process's own (CLONE_NEWNS: mounts of its own; CLONE_NEWNET: another machine's
// sockets, and with them its locks): an ordinary user makes it inside a user namespace of its own,
// the superuser needs none (and may make none in a chroot).
bool OwnNamespace(int kind)
{
    if (geteuid() == 0)
        return unshare(kind) == 0;
    const uid_t user = getuid();
    const gid_t group = getgid();
    return unshare(CLONE_NEWUSER | kind) == 0 && WriteText("/proc/self/setgroups", "deny") &&
        WriteText("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1") &&
        WriteText("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1");
}

// ./orvik.ini as a container has it: another file mounted over it alone, in a mount namespace of a
// child.
std::string InSingleFileMount(const std::function<std::string()>& run)
{
    Child child([&] {
        if (!OwnNamespace(CLONE_NEWNS))
            return std::string("cannot make a mount namespace: ") + std::strerror(errno);
        // Keeps the mount below from the other namespaces. In a chroot the root is no mount point and
        // this fails; the unmount at the end then takes the mount away wherever it went.
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        if (mount("mounted.ini", "orvik.ini", nullptr, MS_BIND, nullptr) != 0)
            return std::string("cannot mount over orvik.ini: ") + std::strerror(errno);
        std::string result = run();
        if (umount2("orvik.ini", MNT_DETACH) != 0)
            result += std::string("(cannot unmount orvik.ini: ") + std::strerror(errno) + ")";
        return result;
    });
    return child.Result();
}

// The new value is shorter: a write in place must cut the file to its new length.
const std::string OldIni = "[Screen]\nFPS=100\n";
const std::string NewIni = "[Screen]\nFPS=2\n";

// 1.4 MB whose first key comes first: a longer value moves every byte after it.
std::string LargeIni()
{
    std::string text = OldIni + "[Pad]\n";
    for (int key = 0; text.size() < 1'400'000; ++key)
        text += "Key" + std::to_string(key) + "=" + std::to_string(key * 7) + "\n";
    return text;
}

// The save in a child process, once `setUp` has set the child's rules.
std::string InChild(const std::function<void()>& setUp, const std::function<std::string()>& run)
{
    Child child([&] {
        setUp();
        return run();
    });
    return child.Result();
}

// Under a file-size limit (ulimit -f), with SIGXFSZ ignored as the programs ignore it, so that a
// write past the limit fails instead of ending the process.
std::string UnderFileSizeLimit(rlim_t bytes, const std::function<std::string()>& run)
{
    return InChild(
        [bytes] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        },
        run);
}

// With lock calls that follow another file system's rules.
std::string UnderLockRules(int (*rules)(int, int), const std::function<std::string()>& run)
{
    return InChild([rules] { SaveLockCall = rules; }, run);
}

// Where locks are mandatory.
std::string UnderMandatoryLocks(const std::function<std::string()>& run)
{
    return InChild([] { MandatoryLocks = true; }, run);
}

// Calling `before` and `after` around each intercepted call.
std::string Watched(const Hook& before, const Hook& after, const std::function<std::string()>& run)
{
    return InChild(
        [&] {
            BeforeEachCall = before;
            AfterEachCall = after;
        },
        run);
}

// Where the folder cannot be synced.
std::string WithoutFolderSync(const std::function<std::string()>& run)
{
    return InChild([] { NoFolderSync = true; }, run);
}

// Where a wait on what stays unchanged could last an hour: a save that waits is ended by the alarm,
// long before, and its result says so.
std::string WithoutWaiting(const std::function<std::string()>& run)
{
    return InChild(
        [] {
            LongestIdleLock = std::chrono::hours(1);
            alarm(60);
        },
        run);
}

// For the time of a test, the waits for what does not change are short, and so are the tests that
// meet them.
class IdleLimit {
public:
    explicit IdleLimit(std::chrono::milliseconds limit) : saved(std::exchange(LongestIdleLock, limit)) {}
    ~IdleLimit() { LongestIdleLock = saved; }
    IdleLimit(const IdleLimit&) = delete;
    IdleLimit& operator=(const IdleLimit&) = delete;

private:
    std::chrono::milliseconds saved;
};

// NFS: an exclusive lock only through a descriptor open for writing, a shared one only through a
// descriptor open for reading.
int NfsLocks(int descriptor, int operation)
{
    const int access = fcntl(descriptor, F_GETFL) & O_ACCMODE;
    if (((operation & LOCK_EX) != 0 && access == O_RDONLY) || ((operation & LOCK_SH) != 0 && access == O_WRONLY)) {
        errno = EBADF;
        return -1;
    }
    return flock(descriptor, operation);
}

// CIFS: locks are mandatory, and a lock that another holds is refused with EACCES.
int CifsLocks(int descriptor, int operation)
{
    if (flock(descriptor, operation) == 0)
        return 0;
    if (errno == EWOULDBLOCK)
        errno = EACCES;
    return -1;
}

// A mount without a lock service (ENOLCK), or one that takes no locks (Lustre without flock: ENOSYS;
// others: EOPNOTSUPP, EINVAL).
template <int Error>
int Refused(int, int)
{
    errno = Error;
    return -1;
}

// The lock records run out when the save locks the file it has just made.
int NoLockRecordsForTheNewFile(int descriptor, int operation)
{
    if ((fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_WRONLY) {
        errno = ENOLCK;
        return -1;
    }
    return flock(descriptor, operation);
}

struct stat StatusOf(const char* name)
{
    struct stat status {};
    stat(name, &status);
    return status;
}

// Each row is one save from OldIni: it must fail with the message given (empty: it saves NewIni), and
// it leaves nothing at the temporary file's name (but a holder's file).
struct SaveCase {
    const char* name;
    std::function<void()> make;
    std::function<std::string()> save;
    std::string failure;
    const char* written;  // the file the save writes, holding OldIni before; nullptr: the case checks
    std::function<void()> check;
};

TEST(FileReplacement, SavesWhateverIsAtTheTemporaryFileAndWhateverTheFolder)
{
    const IdleLimit idle(std::chrono::milliseconds(200));
    std::optional<ScratchDirectory> scratch;
    std::optional<LockHolder> holder;
    ino_t inode = 0;
    auto refusingFolder = [&] {
        fs::permissions("orvik.ini", static_cast<fs::perms>(0666));
        inode = StatusOf("orvik.ini").st_ino;
        fs::permissions(".", static_cast<fs::perms>(0555));
    };
    auto writtenInPlace = [&] {
        fs::permissions(".", fs::perms::owner_all);
        EXPECT_EQ(StatusOf("orvik.ini").st_ino, inode) << "written in place";
    };
    // What a save killed while it wrote leaves.
    auto leftover = [&] { scratch->Write("orvik.ini.saving", "[Screen]\nFP"); };
    auto swapForALink = [] {
        fs::remove("orvik.ini.saving");
        fs::create_symlink("secret", "orvik.ini.saving");
    };
    // Swapped while the save edits, between making the temporary file and renaming it.
    auto swappedWhileEdited = [&] {
        RegularFile current;
        return ReplaceFile("./orvik.ini", current, [&](std::string_view old) {
            swapForALink();
            return Splice{old.size(), old.size(), "[Etc]\nHiScore=1\n"};
        });
    };
    // Swapped between the save's last look at the temporary file and its rename; `after` also runs
    // after each call.
    auto swappedAtTheRename = [&](const Hook& after) {
        return Watched(
            [&, first = true](std::string_view call, int) mutable {
                if (call == "rename" && std::exchange(first, false))
                    swapForALink();
            },
            after, [] { return WriteFps(2); });
    };
    const std::string swapped = "./orvik.ini.saving was replaced by another process before it took the file's place";
    auto refusedOverALeftover = [&](const char* name, int (*rules)(int, int)) {
        return SaveCase{name, leftover, [rules] { return UnderLockRules(rules, [] { return WriteFps(2); }); }, "",
                        "orvik.ini", [] {}};
    };
    auto refusedInPlace = [&](const char* name, int (*rules)(int, int)) {
        return SaveCase{name, refusingFolder,
                        [rules] { return UnderLockRules(rules, [] { return AsOrdinaryUser([] { return WriteFps(2); }); }); },
                        "", "orvik.ini", writtenInPlace};
    };
    const SaveCase cases[] = {
        {"a hard link to another file planted as the temporary file",
         [&] {
             scratch->Write("secret", "secret\n");
             fs::permissions("secret", fs::perms::owner_read | fs::perms::owner_write);
             fs::create_hard_link("secret", "orvik.ini.saving");
         },
         [] { return WriteFps(2); }, "", "orvik.ini",
         [&] {
             EXPECT_EQ(scratch->Read("secret"), "secret\n");
             EXPECT_EQ(fs::status("secret").permissions(), fs::perms::owner_read | fs::perms::owner_write);
             EXPECT_EQ(fs::hard_link_count("secret"), 1u);
         }},
        {"the temporary file locked by a process that never lets go", [&] { holder.emplace("orvik.ini.saving"); },
         [] { return WriteFps(2); },
         "Unable to write to ./orvik.ini: ./orvik.ini.saving has been locked by another process for 0.2 seconds",
         "orvik.ini", [] {}},
        {"a writable file in a folder that takes no new file", refusingFolder,
         [] { return AsOrdinaryUser([] { return WriteFps(2); }); }, "", "orvik.ini", writtenInPlace},
        {"a write in place that fails half-way", refusingFolder,
         [] {
             // The file may grow by one byte: the longer value is cut off in the middle.
             return UnderFileSizeLimit(OldIni.size() + 1, [] { return AsOrdinaryUser([] { return WriteFps(123456); }); });
         },
         "Unable to write to ./orvik.ini: File too large", "orvik.ini",
         [] { fs::permissions(".", fs::perms::owner_all); }},
        {"a file larger than the file-size limit", [&] { scratch->Write("orvik.ini", LargeIni()); },
         [] { return UnderFileSizeLimit(1'024'000, [] { return WriteFps(123456); }); },
         "Unable to write to ./orvik.ini: ./orvik.ini.saving: File too large", "orvik.ini", [] {}},
        {"a file larger than the file-size limit, written in place",
         [&] {
             scratch->Write("orvik.ini", LargeIni());
             refusingFolder();
         },
         [] {
             return UnderFileSizeLimit(1'024'000, [] { return AsOrdinaryUser([] { return WriteFps(123456); }); });
         },
         "Unable to write to ./orvik.ini: File too large", "orvik.ini",
         [] { fs::permissions(".", fs::perms::owner_all); }},
        {"a directory at the temporary file's name", [] { fs::create_directory("orvik.ini.saving"); },
         [] { return WriteFps(2); }, "Unable to write to ./orvik.ini: ./orvik.ini.saving: Is a directory",
         "orvik.ini",
         [] {
             EXPECT_TRUE(fs::is_directory("orvik.ini.saving"));
             fs::remove("orvik.ini.saving");
         }},
        {"the temporary file swapped for a link while the save edits",
         [&] { scratch->Write("secret", "secret\n"); }, swappedWhileEdited,
         swapped + "; the file was left as it was", "orvik.ini",
         [&] { EXPECT_EQ(scratch->Read("secret"), "secret\n"); }},
        {"the file replaced by another process while the save edits", [] {},
         [] {
             RegularFile current;
             return ReplaceFile("./orvik.ini", current, [](std::string_view old) {
                 std::ofstream("other.ini") << "[Other]\n";
                 fs::rename("other.ini", "orvik.ini");
                 return Splice{old.size(), old.size(), "[Etc]\nHiScore=1\n"};
             });
         },
         "./orvik.ini was replaced by another process during the save; it was left as it is", nullptr,
         [&] { EXPECT_EQ(scratch->Read("orvik.ini"), "[Other]\n"); }},
        {"the temporary file swapped for a link at the rename",
         [&] {
             scratch->Write("secret", "secret\n");
             fs::permissions("orvik.ini", static_cast<fs::perms>(0640));
         },
         [&] {
             // After every step the name holds the old file or what was swapped in, whole.
             std::string seen;
             auto look = [&](std::string_view call, int) {
                 const std::optional<std::string> text = TextOf("orvik.ini");
                 if (seen.empty() && text != OldIni && text != "secret\n")
                     seen = " (after " + std::string(call) + ", ./orvik.ini held " +
                         (text ? "\"" + *text + "\"" : "no file") + ")";
             };
             return swappedAtTheRename(look) + seen;
         },
         "Unable to write to ./orvik.ini: " + swapped + "; the file was put back as it was", "orvik.ini",
         [&] {
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("orvik.ini")));
             EXPECT_EQ(fs::status("orvik.ini").permissions(), static_cast<fs::perms>(0640));
             EXPECT_EQ(scratch->Read("secret"), "secret\n");
         }},
        {"the temporary file swapped for a link at the rename, and the file put back swapped as well",
         [&] { scratch->Write("secret", "secret\n"); },
         [&] {
             // Swapped again once the put-back's temporary file is being written, after the first rename.
             return swappedAtTheRename([renamed = false, again = false](std::string_view call, int) mutable {
                 renamed = renamed || call == "rename";
                 if (renamed && !again && call == "pwrite") {
                     again = true;
                     fs::remove("orvik.ini.saving");
                     fs::create_symlink("secret", "orvik.ini.saving");
                 }
             });
         },
         "Unable to write to ./orvik.ini: " + swapped + "; the file could not be put back: " + swapped +
             "; what took the file's place was taken away: there is no file",
         nullptr,
         [&] {
             EXPECT_FALSE(fs::exists(fs::symlink_status("orvik.ini")));
             EXPECT_EQ(scratch->Read("secret"), "secret\n");
         }},
        {"the temporary file of a first save swapped for a link at the rename",
         [&] {
             scratch->Write("secret", "secret\n");
             fs::remove("orvik.ini");
         },
         [&] { return swappedAtTheRename(nullptr); },
         "Unable to write to ./orvik.ini: " + swapped +
             "; what took the file's place was taken away: there is no file, as before the save",
         nullptr,
         [&] {
             EXPECT_FALSE(fs::exists(fs::symlink_status("orvik.ini")));
             EXPECT_EQ(scratch->Read("secret"), "secret\n");
         }},
        {"the folder synced after the rename", [] {},
         [] {
             std::string said = " (no sync of the folder after the rename)";
             auto look = [&, renamed = false](std::string_view call, int descriptor) mutable {
                 renamed = renamed || call == "rename";
                 if (renamed && call == "fsync" && IsFolder(descriptor))
                     said.clear();
             };
             return Watched(nullptr, look, [&] { return WriteFps(2) + said; });
         },
         "", "orvik.ini", [] {}},
        {"a folder that cannot be synced", [] {}, [] { return WithoutFolderSync([] { return WriteFps(2); }); }, "",
         "orvik.ini", [] {}},
        {"an exclusive lock refused to a read-only descriptor, and a killed save's leftover", leftover,
         [] { return UnderLockRules(NfsLocks, [] { return WriteFps(2); }); }, "", "orvik.ini", [] {}},
        {"an exclusive lock refused to a read-only descriptor, and a leftover we may not open for writing",
         [&] {
             leftover();
             fs::permissions("orvik.ini.saving", fs::perms::owner_read);
             fs::permissions("orvik.ini", static_cast<fs::perms>(0666));
             inode = StatusOf("orvik.ini").st_ino;
             // The leftover is the ordinary user's own, in a folder that takes the user's new files.
             if (geteuid() == 0) {
                 ASSERT_EQ(chown("orvik.ini.saving", OrdinaryUser, OrdinaryUser), 0);
                 fs::permissions(".", fs::perms::all);
             }
         },
         [] { return UnderLockRules(NfsLocks, [] { return AsOrdinaryUser([] { return WriteFps(2); }); }); }, "",
         "orvik.ini", [&] { EXPECT_NE(StatusOf("orvik.ini").st_ino, inode) << "written in place"; }},
        refusedOverALeftover("no lock service, and a killed save's leftover", Refused<ENOLCK>),
        refusedInPlace("no lock service, written in place", Refused<ENOLCK>),
        refusedOverALeftover("locks not implemented, and a killed save's leftover", Refused<ENOSYS>),
        refusedInPlace("locks not implemented, written in place", Refused<ENOSYS>),
        refusedOverALeftover("locks not supported, and a killed save's leftover", Refused<EOPNOTSUPP>),
        refusedInPlace("locks not supported, written in place", Refused<EOPNOTSUPP>),
        refusedOverALeftover("locks refused as invalid, and a killed save's leftover", Refused<EINVAL>),
        refusedInPlace("locks refused as invalid, written in place", Refused<EINVAL>),
        {"no lock records left for the new temporary file's lock", [] {},
         [] { return UnderLockRules(NoLockRecordsForTheNewFile, [] { return WriteFps(2); }); }, "", "orvik.ini",
         [] {}},
        {"mandatory locks, and a killed save's leftover", leftover,
         [] { return UnderMandatoryLocks([] { return WriteFps(2); }); }, "", "orvik.ini", [] {}},
        {"mandatory locks, written in place", refusingFolder,
         [] { return UnderMandatoryLocks([] { return AsOrdinaryUser([] { return WriteFps(2); }); }); }, "",
         "orvik.ini", writtenInPlace},
        {"CIFS's locks, and a killed save's leftover", leftover,
         [] { return UnderLockRules(CifsLocks, [] { return UnderMandatoryLocks([] { return WriteFps(2); }); }); }, "",
         "orvik.ini", [] {}},
        {"another user's leftover in the user's own folder",
         [&] {
             leftover();
             // The superuser's, from a save run with sudo; without the superuser, one of ours we may
             // not open either.
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(".", OrdinaryUser, OrdinaryUser), 0);
                 ASSERT_EQ(chown("orvik.ini", OrdinaryUser, OrdinaryUser), 0);
                 fs::permissions("orvik.ini.saving", fs::perms::owner_read | fs::perms::owner_write);
             } else {
                 fs::permissions("orvik.ini.saving", fs::perms::none);
             }
             inode = StatusOf("orvik.ini").st_ino;
         },
         [] { return AsOrdinaryUser([] { return WriteFps(2); }); }, "", "orvik.ini",
         [&] { EXPECT_NE(StatusOf("orvik.ini").st_ino, inode) << "written in place"; }},
        {"a single file mounted over the file", [&] { scratch->Write("mounted.ini", OldIni); },
         [] { return InSingleFileMount([] { return WriteFps(2); }); }, "", "mounted.ini",
         [&] { EXPECT_EQ(scratch->Read("orvik.ini"), OldIni) << "the file under the mount"; }},
        {"a link to a pipe",
         [&] {
             fs::create_directory("pipes");
             ASSERT_EQ(mkfifo("pipes/fifo", 0644), 0);
             fs::remove("orvik.ini");
             fs::create_symlink("pipes/fifo", "orvik.ini");
             const struct timespec epoch[2] = {};
             ASSERT_EQ(utimensat(AT_FDCWD, "pipes", epoch, 0), 0);
         },
         [] { return WriteFps(2); }, "Unable to write to ./orvik.ini: Invalid argument", nullptr,
         [] { EXPECT_EQ(StatusOf("pipes").st_mtim.tv_sec, 0) << "something was made beside the pipe"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.emplace();
        scratch->Write("orvik.ini", OldIni);
        c.make();
        const std::string before = c.written != nullptr ? scratch->Read(c.written) : "";
        EXPECT_EQ(c.save(), c.failure);
        c.check();
        if (c.written != nullptr) {
            EXPECT_EQ(scratch->Read(c.written), c.failure.empty() ? NewIni : before);
        }
        EXPECT_EQ(fs::exists(fs::symlink_status("orvik.ini.saving")), holder.has_value())
            << "a temporary file of ours was left";
        holder.reset();
        scratch.reset();
    }
}

// In a shared folder (mode 1777), another user's leftover is not the player's to remove: the save
// goes in place at once, whatever its lock tells, and leaves it there.
TEST(FileReplacement, AnotherUsersLeftoverInAStickyFolderCostsNoWait)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser, to make the files of two other users";
    constexpr uid_t AnotherUser = OrdinaryUser - 1;
    for (const auto mode : {fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read,
                            fs::perms::owner_read | fs::perms::owner_write}) {
        SCOPED_TRACE((mode & fs::perms::others_read) != fs::perms::none ? "readable to the player"
                                                                        : "unreadable to the player");
        const ScratchDirectory scratch;
        scratch.Write("orvik.ini", OldIni);
        scratch.Write("orvik.ini.saving", "[Screen]\nFP");
        ASSERT_EQ(chown("orvik.ini", OrdinaryUser, OrdinaryUser), 0);
        ASSERT_EQ(chown("orvik.ini.saving", AnotherUser, AnotherUser), 0);
        fs::permissions("orvik.ini.saving", mode);
        fs::permissions(".", fs::perms::all | fs::perms::sticky_bit);
        const ino_t inode = StatusOf("orvik.ini").st_ino;
        EXPECT_EQ(WithoutWaiting([] { return AsOrdinaryUser([] { return WriteFps(2) + WriteFps(2); }); }), "");
        EXPECT_EQ(scratch.Read("orvik.ini"), NewIni);
        EXPECT_EQ(StatusOf("orvik.ini").st_ino, inode) << "written in place";
        EXPECT_EQ(scratch.Read("orvik.ini.saving"), "[Screen]\nFP");
    }
}

// A start that finds the file there but cannot read it: the file locked by a writer on another
// machine, where the mount enforces locks that this client cannot take, or a mode that lets nobody
// read it. It reads again while a writer may yet let go; where it still cannot read, it runs on the
// defaults, says why, and writes nothing over the file.
TEST(FileReplacement, AStartThatCannotReadTheFileRunsOnDefaultsAndWritesNothingOverIt)
{
    const std::string refused =
        "1|Permission denied|Unable to write to ./orvik.ini: it could not be read (Permission denied), so it is left as it is";
    // The value read, why the file could not be read, and the save's message.
    auto start = [] {
        const TIniFile ini("./orvik.ini");
        const int fps = ini.ReadInteger("Screen", "FPS", 1);
        return std::to_string(fps) + "|" + ini.ReadFailure() + "|" + WriteFps(2);
    };
    auto lockedElsewhere = [&] {
        return UnderLockRules(Refused<ENOLCK>, [&] { return UnderMandatoryLocks(start); });
    };
    const struct {
        const char* name;
        std::optional<std::chrono::milliseconds> held;  // how long another machine's writer holds it
        std::chrono::milliseconds idle;
        std::function<std::string()> run;
        std::string result;
        const std::string& file;
    } rows[] = {
        {"locked by another machine's writer for 0.2 seconds", std::chrono::milliseconds(200),
         std::chrono::seconds(5), lockedElsewhere, "100||", NewIni},
        {"locked by another machine's writer that never lets go", std::chrono::hours(1),
         std::chrono::milliseconds(200), lockedElsewhere, refused, OldIni},
        {"a mode that lets nobody read it", std::nullopt, std::chrono::hours(1),
         [&] { return WithoutWaiting([&] { return AsOrdinaryUser(start); }); }, refused, OldIni},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ScratchDirectory scratch;
        scratch.Write("orvik.ini", OldIni);
        const IdleLimit idle(row.idle);
        std::optional<LockHolder> holder;
        if (row.held) {
            holder.emplace("orvik.ini");
        } else {
            fs::permissions(".", static_cast<fs::perms>(0755));
            fs::permissions("orvik.ini", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
        }
        std::thread release([&] {
            if (row.held && *row.held < std::chrono::minutes(1)) {
                std::this_thread::sleep_for(*row.held);
                holder.reset();
            }
        });
        EXPECT_EQ(row.run(), row.result);
        release.join();
        holder.reset();
        fs::permissions("orvik.ini", fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(scratch.Read("orvik.ini"), row.file);
    }
}

// Two programs saving the same file, as the game and the settings dialog ending together: each reads
// its settings at start and at its end saves its own keys and writes back the ones it read, as the
// programs do. Every way of saving, under every lock rule, and the ways two programs meet, on one
// machine, and on two where the mount has locks.
enum class Way { ByRename, InPlace };
enum class Meeting { TwoAtOnce, OneStopped, OneKilled, StartUpRead };

struct LockRule {
    const char* name;
    int (*first)(int, int);
    int (*second)(int, int);
    bool mandatory;
};

constexpr LockRule LockRules[] = {
    {"Local", flock, flock, false},
    {"NfsRule", NfsLocks, NfsLocks, false},
    {"CifsRule", CifsLocks, CifsLocks, true},
    {"LocksNotImplemented", Refused<ENOSYS>, Refused<ENOSYS>, false},
    {"NoLockService", Refused<ENOLCK>, Refused<ENOLCK>, false},
    // A lock service that fails for one client.
    {"NoLockServiceForOne", Refused<ENOLCK>, flock, false},
};
// The rules of the mounts with locks, which order the saves of two machines.
constexpr std::size_t RulesWithLocks = 3;

struct Crossing {
    Way way;
    LockRule rule;
    Meeting meeting;
    bool twoMachines;
};

std::vector<Crossing> Crossings()
{
    std::vector<Crossing> crossings;
    for (const bool twoMachines : {false, true})
        for (const Way way : {Way::ByRename, Way::InPlace})
            for (std::size_t rule = 0; rule < (twoMachines ? RulesWithLocks : std::size(LockRules)); ++rule)
                for (const Meeting meeting :
                     {Meeting::TwoAtOnce, Meeting::OneStopped, Meeting::OneKilled, Meeting::StartUpRead})
                    crossings.push_back({way, LockRules[rule], meeting, twoMachines});
    return crossings;
}

std::string CrossingName(const Crossing& c)
{
    constexpr const char* Meetings[] = {"TwoAtOnce", "OneStopped", "OneKilled", "StartUpRead"};
    return std::string(c.way == Way::ByRename ? "ByRename" : "InPlace") + "_" + c.rule.name + "_" +
        Meetings[static_cast<int>(c.meeting)] + (c.twoMachines ? "_TwoMachines" : "");
}

constexpr int Keys = 4;
// The lines no save changes: each read must find them all, whole.
const std::string Kept = "[Keep]\nKey0=10\nKey1=11\nKey2=12\nKey3=13\n; a line that every save keeps\n[Screen]\nFPS=100\n";

// The programs' own keys at a round, in the order the file holds them. Their lengths change from
// round to round, so that a write in place moves every byte after them.
std::string Section(const char* section, int value)
{
    std::string text;
    text.append("[").append(section).append("]\n");
    for (int key = 0; key < Keys; ++key)
        text.append("Key").append(std::to_string(key)).append("=").append(std::to_string(value)).append("\n");
    return text;
}

int ValueAt(int round)
{
    constexpr int Values[] = {7, 1234567, 42, 99999};
    return Values[round % 4] + round;
}

// One program: its start-up read and its save at exit. The message of the write that failed, empty
// when all went in.
std::string Program(const char* section, int value)
{
    try {
        const TIniFile start("./orvik.ini");
        int read[Keys];
        for (int key = 0; key < Keys; ++key)
            read[key] = start.ReadInteger("Keep", "Key" + std::to_string(key), -1);
        TIniFile ini("./orvik.ini");
        for (int key = 0; key < Keys; ++key)
            ini.WriteInteger(section, "Key" + std::to_string(key), value);
        for (int key = 0; key < Keys; ++key)
            ini.WriteInteger("Keep", "Key" + std::to_string(key), read[key]);
        return "";
    } catch (const Exception& exception) {
        return exception.Message;
    }
}

class TwoPrograms : public testing::TestWithParam<Crossing> {
protected:
    // The two programs' place in the cross product: the first is the one stopped or killed, or the one
    // whose save the second starts in.
    struct Role {
        int (*lockCall)(int, int);
        bool ownMachine;
        Hook before;
    };

    // Runs `run` in a child as a program of this row: its lock rule, its machine, its user.
    std::string InProgram(const Role& role, const std::function<std::string()>& run) const
    {
        const Crossing& c = GetParam();
        if (role.ownMachine && !OwnNamespace(CLONE_NEWNET))
            return std::string("cannot make a network namespace: ") + std::strerror(errno);
        SaveLockCall = role.lockCall;
        MandatoryLocks = c.rule.mandatory;
        LongestIdleLock = Idle();
        BeforeEachCall = role.before;
        return c.way == Way::InPlace ? AsOrdinaryUser(run) : run();
    }

    std::chrono::milliseconds Idle() const
    {
        const Meeting meeting = GetParam().meeting;
        return meeting == Meeting::OneStopped || meeting == Meeting::OneKilled ? std::chrono::milliseconds(300)
                                                                               : std::chrono::seconds(5);
    }

    // What a reader beside the programs finds wrong, in a process of its own, until stopped: by name
    // where the file is replaced whole, and between saves, as a program's start reads it, where it is
    // written in place. Empty when every read found the kept lines whole.
    class Reader {
    public:
        explicit Reader(const TwoPrograms& row)
        {
            void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
            if (memory == MAP_FAILED)
                throw std::runtime_error("no shared memory for the reader");
            shared = new (memory) Shared{};
            pid = fork();
            if (pid == 0) {
                const bool inPlace = row.GetParam().way == Way::InPlace;
                SaveLockCall = row.GetParam().rule.first;
                MandatoryLocks = row.GetParam().rule.mandatory;
                LongestIdleLock = row.Idle();
                while (shared->stop.load() == 0) {
                    std::string why;
                    const std::optional<std::string> text = inPlace ? ReadWhole(why) : TextOf("orvik.ini");
                    if (why.empty() && (!text || text->find(Kept) == std::string::npos)) {
                        std::snprintf(shared->found, sizeof shared->found, " (a reader found %s)",
                                      text ? ("\"" + text->substr(0, 80) + "\"").c_str() : "no file");
                        break;
                    }
                    usleep(500);
                }
                _exit(0);
            }
        }
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        ~Reader()
        {
            Stop();
            munmap(shared, sizeof(Shared));
        }

        std::string Stop()
        {
            shared->stop.store(1);
            if (pid > 0)
                waitpid(pid, nullptr, 0);
            pid = -1;
            return shared->found;
        }

    private:
        static std::optional<std::string> ReadWhole(std::string& why)
        {
            const RegularFile file = ReadBetweenSaves("./orvik.ini", why);
            if (file.Result != FileRead::Read)
                return std::nullopt;
            return std::string(file.Text());
        }

        struct Shared {
            std::atomic<int> stop;
            char found[160];
        };
        Shared* shared = nullptr;
        pid_t pid = -1;
    };

    // One round: both programs end as the row's meeting has it. Empty when all went as the rules say.
    std::string Round(int round) const
    {
        const Crossing& c = GetParam();
        const int value = ValueAt(round);
        auto slowed = [](std::string_view call, int) {
            if (call == "pwrite")
                usleep(300);
        };
        // At the first write of its first save, which it holds then.
        auto atFirstWrite = [](const std::function<void()>& then) {
            return [then, first = true](std::string_view call, int) mutable {
                if (call == "pwrite" && std::exchange(first, false))
                    then();
            };
        };
        // The first program on this machine, with what is done to it in its save.
        auto firstWith = [&](const Hook& before) {
            return [&, before] { return InProgram({c.rule.first, false, before}, [&] { return Program("First", value); }); };
        };
        const Role secondRole{c.rule.second, c.twoMachines, slowed};
        auto second = [&] { return InProgram(secondRole, [&] { return Program("Second", value); }); };
        std::string first;
        std::string other;
        switch (c.meeting) {
        case Meeting::TwoAtOnce: {
            Child a(firstWith(slowed));
            Child b(second);
            first = a.Result();
            other = b.Result();
            break;
        }
        case Meeting::OneStopped: {
            Child a(firstWith(atFirstWrite([] { raise(SIGSTOP); })));
            if (!a.Stopped())
                return "the first program did not stop";
            Child b(second);
            std::this_thread::sleep_for(3 * Idle());
            a.Continue();
            first = a.Result();
            other = b.Result();
            break;
        }
        case Meeting::OneKilled: {
            Child a(firstWith(atFirstWrite([] { raise(SIGKILL); })));
            first = a.Result();
            Child b(second);
            other = b.Result();
            break;
        }
        case Meeting::StartUpRead: {
            int started[2];
            if (pipe(started) != 0)
                return "no pipe";
            // Tells that it is inside its save, and stays there a while.
            Child a(firstWith(atFirstWrite([&] {
                if (write(started[1], "", 1) == 1)
                    usleep(50'000);
            })));
            close(started[1]);
            char byte = 0;
            const bool inSave = read(started[0], &byte, 1) == 1;
            close(started[0]);
            Child b(second);
            first = a.Result();
            other = b.Result();
            if (!inSave)
                return "the first program did not save: " + first;
            break;
        }
        }
        const std::string text = TextOf("orvik.ini").value_or("");
        std::string wrong;
        auto expect = [&](bool holds, const std::string& what) {
            if (!holds)
                wrong += " " + what + ";";
        };
        expect(text.find(Kept) != std::string::npos, "the kept lines are not whole");
        expect(!fs::exists(fs::symlink_status("orvik.ini.saving")), "a file is left at the temporary name");
        if (c.meeting == Meeting::OneKilled)
            expect(first == Child::Died, "the killed program ended otherwise: " + first);
        else if (first.empty())
            expect(text.find(Section("First", value)) != std::string::npos, "the first program's keys are missing");
        else
            expect(false, "the first program failed: " + first);
        // Only a program that met another stopped inside its save may fail, and must say why.
        if (other.empty())
            expect(text.find(Section("Second", value)) != std::string::npos, "the second program's keys are missing");
        else
            expect(c.meeting == Meeting::OneStopped && other.find("has been locked by another process") != std::string::npos,
                   "the second program failed: " + other);
        return wrong.empty() ? "" : "round " + std::to_string(round) + ":" + wrong + " the file holds \"" + text + "\"";
    }
};

TEST_P(TwoPrograms, SaveOneAfterTheOtherAndTheFileStaysWhole)
{
    const Crossing& c = GetParam();
    const int rounds = c.meeting == Meeting::TwoAtOnce ? 40 : c.meeting == Meeting::StartUpRead ? 10 : 2;
    const ScratchDirectory scratch;
    scratch.Write("orvik.ini", Section("First", 0) + Section("Second", 0) + Kept);
    if (c.way == Way::InPlace) {
        fs::permissions("orvik.ini", static_cast<fs::perms>(0666));
        fs::permissions(".", static_cast<fs::perms>(0555));
    }
    const ino_t inode = StatusOf("orvik.ini").st_ino;
    std::string wrong;
    {
        Reader reader(*this);
        for (int round = 0; round < rounds && wrong.empty(); ++round)
            wrong = Round(round);
        wrong += reader.Stop();
    }
    EXPECT_EQ(wrong, "");
    if (c.way == Way::InPlace) {
        EXPECT_EQ(StatusOf("orvik.ini").st_ino, inode) << "written in place";
    }
    fs::permissions(".", fs::perms::owner_all);
}

void PrintTo(const Crossing& crossing, std::ostream* out)
{
    *out << CrossingName(crossing);
}

INSTANTIATE_TEST_SUITE_P(Crossings, TwoPrograms, testing::ValuesIn(Crossings()),
                         [](const testing::TestParamInfo<Crossing>& info) { return CrossingName(info.param); });

}

// The C library's calls, each through Intercepted above; declared as the C library declares them.
extern "C" {

ssize_t read(int descriptor, void* buffer, size_t size)
{
    return Intercepted("read", descriptor, [&] { return NextRead(descriptor, buffer, size); });
}

ssize_t write(int descriptor, const void* buffer, size_t size)
{
    static auto* const next = Next<ssize_t(int, const void*, size_t)>("write");
    return Intercepted("write", descriptor, [&] { return next(descriptor, buffer, size); });
}

ssize_t pread(int descriptor, void* buffer, size_t size, off_t offset)
{
    static auto* const next = Next<ssize_t(int, void*, size_t, off_t)>("pread");
    return Intercepted("pread", descriptor, [&] { return next(descriptor, buffer, size, offset); });
}

ssize_t pwrite(int descriptor, const void* buffer, size_t size, off_t offset)
{
    static auto* const next = Next<ssize_t(int, const void*, size_t, off_t)>("pwrite");
    return Intercepted("pwrite", descriptor, [&] { return next(descriptor, buffer, size, offset); });
}

int rename(const char* from, const char* to) noexcept
{
    static auto* const next = Next<int(const char*, const char*)>("rename");
    return Intercepted("rename", -1, [&] { return next(from, to); });
}

int fsync(int descriptor)
{
    static auto* const next = Next<int(int)>("fsync");
    return Intercepted("fsync", descriptor, [&] {
        if (NoFolderSync && IsFolder(descriptor)) {
            errno = EINVAL;
            return -1;
        }
        return next(descriptor);
    });
}

int unlink(const char* name) noexcept
{
    static auto* const next = Next<int(const char*)>("unlink");
    return Intercepted("unlink", -1, [&] { return next(name); });
}

}
