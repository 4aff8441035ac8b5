// Saves beside the file, for real: a save killed half-way, what other processes and users leave at
// the temporary file's name or swap in for it, saves at the same time, folders that take no new
// file, a file-size limit, and the lock rules of other file systems.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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

// Every read, write, rename and unlink of this test program goes through the definitions at the end
// of this file, which pass it on to the C library. A child process that sets these makes a read or
// write of a regular file fail, as on CIFS, where locks are mandatory, while a lock is held on the
// file through another open file than the descriptor's; or it looks at the files after each call.
bool MandatoryLocks = false;
std::function<void(std::string_view call)> AfterEachCall;
bool InAfterEachCall = false;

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

// Whether a lock is held on the descriptor's file through another open file, in this process or
// another.
bool LockedElsewhere(int descriptor)
{
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // The kernel lists under a descriptor the locks that its open file holds.
    const std::string fd = std::to_string(descriptor);
    if (TextOf(("/proc/self/fdinfo/" + fd).c_str()).value_or("").find("lock:") != std::string::npos)
        return false;
    // A lock held anywhere else keeps a fresh open file of the same file from an exclusive lock.
    const int fresh = open(("/proc/self/fd/" + fd).c_str(), O_RDONLY | O_CLOEXEC);
    const bool locked = fresh >= 0 && flock(fresh, LOCK_EX | LOCK_NB) != 0;
    if (fresh >= 0)
        close(fresh);
    return locked;
}

template <class Call>
auto Intercepted(std::string_view name, int descriptor, Call call)
{
    if (InAfterEachCall)
        return call();
    if (MandatoryLocks && descriptor >= 0 && LockedElsewhere(descriptor)) {
        errno = EACCES;
        return decltype(call())(-1);
    }
    const auto result = call();
    if (AfterEachCall) {
        const int error = errno;
        InAfterEachCall = true;
        AfterEachCall(name);
        InAfterEachCall = false;
        errno = error;
    }
    return result;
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

    std::string Result()
    {
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = read(from, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        close(from);
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            text += "(the child did not end well)";
        return text;
    }

private:
    pid_t pid = -1;
    int from = -1;
};

// Reads the file by name over and over, in a process of its own, until stopped: a reader must find a
// whole file at every moment of a save.
class NameWatcher {
public:
    explicit NameWatcher(const char* name)
    {
        void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::runtime_error("no shared memory for the watcher");
        shared = new (memory) Shared{};
        pid = fork();
        if (pid == 0) {
            while (shared->stop.load() == 0) {
                const std::optional<std::string> text = TextOf(name);
                if (!text || text->empty()) {
                    std::snprintf(shared->found, sizeof shared->found, " (a reader found %s at %s)",
                                  text ? "an empty file" : "no file", name);
                    break;
                }
            }
            _exit(0);
        }
    }
    NameWatcher(const NameWatcher&) = delete;
    NameWatcher& operator=(const NameWatcher&) = delete;
    ~NameWatcher() { munmap(shared, sizeof(Shared)); }

    // What it found, empty when every read found a whole file.
    std::string Stop()
    {
        shared->stop.store(1);
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        pid = -1;
        return shared->found;
    }

private:
    struct Shared {
        std::atomic<int> stop;
        char found[128];
    };
    Shared* shared = nullptr;
    pid_t pid = -1;
};

// Two processes saving the same file, many rounds, their writes slowed so that the saves overlap:
// every write of each lands, none fails, and a reader finds the whole file at every moment.
std::string TwoWritersAtOnce()
{
    constexpr int Rounds = 40;
    constexpr int Keys = 8;
    NameWatcher watcher("orvik.ini");
    for (int round = 0; round < Rounds; ++round) {
        auto writer = [round](const std::string& section) {
            return [round, section] {
                AfterEachCall = [](std::string_view call) {
                    if (call == "pwrite")
                        usleep(300);
                };
                try {
                    TIniFile ini("./orvik.ini");
                    for (int key = 0; key < Keys; ++key)
                        ini.WriteInteger(section, "Key" + std::to_string(key), round);
                    return std::string();
                } catch (const Exception& exception) {
                    return exception.Message;
                }
            };
        };
        Child first(writer("First"));
        Child second(writer("Second"));
        const std::string failure = first.Result() + second.Result();
        if (!failure.empty())
            return "round " + std::to_string(round) + ": " + failure + watcher.Stop();
        const TIniFile ini("./orvik.ini");
        for (const char* section : {"First", "Second"})
            for (int key = 0; key < Keys; ++key)
                if (ini.ReadInteger(section, "Key" + std::to_string(key), -1) != round)
                    return "round " + std::to_string(round) + ": a write was lost" + watcher.Stop();
    }
    return watcher.Stop();
}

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

// A mount namespace of this process's own, where it may mount: an ordinary user makes it inside a
// user namespace of its own, the superuser needs none (and may make none in a chroot).
bool OwnMountNamespace()
{
    if (geteuid() == 0)
        return unshare(CLONE_NEWNS) == 0;
    const uid_t user = getuid();
    const gid_t group = getgid();
    return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteText("/proc/self/setgroups", "deny") &&
        WriteText("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1") &&
        WriteText("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1");
}

// ./orvik.ini as a container has it: another file mounted over it alone, in a mount namespace of a
// child.
std::string InSingleFileMount(const std::function<std::string()>& run)
{
    Child child([&] {
        if (!OwnMountNamespace())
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

// The save in a child process under a file-size limit (ulimit -f), with SIGXFSZ ignored as the programs
// ignore it, so that a write past the limit fails instead of ending the process.
std::string UnderFileSizeLimit(rlim_t bytes, const std::function<std::string()>& run)
{
    Child child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        return run();
    });
    return child.Result();
}

// The save in a child process whose lock calls follow another file system's rules.
std::string UnderLockRules(int (*rules)(int, int), const std::function<std::string()>& run)
{
    Child child([&] {
        SaveLockCall = rules;
        return run();
    });
    return child.Result();
}

// The save in a child process where locks are mandatory.
std::string UnderMandatoryLocks(const std::function<std::string()>& run)
{
    Child child([&] {
        MandatoryLocks = true;
        return run();
    });
    return child.Result();
}

// The save in a child process that calls `look` after each read, write, rename and unlink.
std::string Watched(const std::function<void(std::string_view call)>& look, const std::function<std::string()>& run)
{
    Child child([&] {
        AfterEachCall = look;
        return run();
    });
    return child.Result();
}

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
    // Swapped while the save edits, between making the temporary file and renaming it.
    auto swappedSave = [] {
        RegularFile current;
        return ReplaceFile("./orvik.ini", current, [](std::string_view old) {
            fs::remove("orvik.ini.saving");
            fs::create_symlink("secret", "orvik.ini.saving");
            return Splice{old.size(), old.size(), "[Etc]\nHiScore=1\n"};
        });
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
         "Unable to write to ./orvik.ini: ./orvik.ini.saving has been locked by another process for 5 seconds",
         "orvik.ini", [] {}},
        {"two processes saving at once", [] {}, TwoWritersAtOnce, "", nullptr, [] {}},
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
        {"the temporary file swapped for a link before it takes the file's place",
         [&] {
             scratch->Write("secret", "secret\n");
             fs::permissions("orvik.ini", static_cast<fs::perms>(0640));
         },
         [&] {
             // After every step the name holds the old file or what was swapped in, whole.
             std::string seen;
             auto look = [&](std::string_view call) {
                 const std::optional<std::string> text = TextOf("orvik.ini");
                 if (seen.empty() && text != OldIni && text != "secret\n")
                     seen = " (after " + std::string(call) + ", ./orvik.ini held " +
                         (text ? "\"" + *text + "\"" : "no file") + ")";
             };
             return Watched(look, [&] { return swappedSave() + seen; });
         },
         swapped + "; the file was put back as it was", "orvik.ini",
         [&] {
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("orvik.ini")));
             EXPECT_EQ(fs::status("orvik.ini").permissions(), static_cast<fs::perms>(0640));
             EXPECT_EQ(scratch->Read("secret"), "secret\n");
         }},
        {"the temporary file swapped for a link, and the file put back swapped as well",
         [&] { scratch->Write("secret", "secret\n"); },
         [&] {
             // Swapped again once the put-back's temporary file is being written, after the first rename.
             bool renamed = false;
             bool again = false;
             auto look = [&](std::string_view call) {
                 renamed = renamed || call == "rename";
                 if (renamed && !again && call == "pwrite") {
                     again = true;
                     fs::remove("orvik.ini.saving");
                     fs::create_symlink("secret", "orvik.ini.saving");
                 }
             };
             return Watched(look, swappedSave);
         },
         swapped + "; the file could not be put back: " + swapped +
             "; what took the file's place was taken away: there is no file",
         nullptr,
         [&] {
             EXPECT_FALSE(fs::exists(fs::symlink_status("orvik.ini")));
             EXPECT_EQ(scratch->Read("secret"), "secret\n");
         }},
        {"the temporary file of a first save swapped for a link",
         [&] {
             scratch->Write("secret", "secret\n");
             fs::remove("orvik.ini");
         },
         swappedSave,
         swapped + "; what took the file's place was taken away: there is no file, as before the save",
         nullptr,
         [&] {
             EXPECT_FALSE(fs::exists(fs::symlink_status("orvik.ini")));
             EXPECT_EQ(scratch->Read("secret"), "secret\n");
         }},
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
        {"two processes saving at once, an exclusive lock only to writers", [] {},
         [] { return UnderLockRules(NfsLocks, TwoWritersAtOnce); }, "", nullptr, [] {}},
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
        {"two processes saving at once, mandatory locks", [] {}, [] { return UnderMandatoryLocks(TwoWritersAtOnce); },
         "", nullptr, [] {}},
        {"two processes saving at once, CIFS's locks", [] {},
         [] { return UnderLockRules(CifsLocks, [] { return UnderMandatoryLocks(TwoWritersAtOnce); }); }, "", nullptr,
         [] {}},
        {"two processes saving at once, locks not implemented", [] {},
         [] { return UnderLockRules(Refused<ENOSYS>, TwoWritersAtOnce); }, "", nullptr, [] {}},
        {"two processes saving at once, no lock service", [] {},
         [] { return UnderLockRules(Refused<ENOLCK>, TwoWritersAtOnce); }, "", nullptr, [] {}},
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

int unlink(const char* name) noexcept
{
    static auto* const next = Next<int(const char*)>("unlink");
    return Intercepted("unlink", -1, [&] { return next(name); });
}

}
