/*
 * Resolves the data, package and cache folders and performs whole-file reads, writes and
 * deletions. Each folder lookup tries the override, then the environment, then a fixed default,
 * and is worked out afresh on every call. The overrides are process-wide and share one mutex,
 * which is released before the environment is read. Writes go through a temporary file that is
 * synced and then renamed over the target.
 */
#include "platform/Folders.h"

#include "platform/Environment.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace platform
{
namespace fs = std::filesystem;

namespace
{

// Guards the three overrides below; the getters copy a path out while holding it, so no reference
// escapes the lock.
std::mutex gOverrideMutex;
std::optional<fs::path> gDataOverride;
std::optional<fs::path> gPackageOverride;
std::optional<fs::path> gCacheOverride;

// write may accept fewer bytes than asked, so the loop goes on from where it stopped: of 10 bytes
// with 4 accepted, 6 remain. On false, errno still describes the failed write.
bool WriteAll(int inFd, const std::uint8_t* inData, std::size_t inSize)
{
    while (inSize > 0)
    {
        ssize_t written = ::write(inFd, inData, inSize);
        if (written < 0)
        {
            // A signal interrupted the call before anything was written, so the same data is tried
            // again.
            if (errno == EINTR)
                continue;
            return false;
        }
        inData += written;
        inSize -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

fs::path Folders::PersistentDataPath()
{
    {
        std::lock_guard lock(gOverrideMutex);
        if (gDataOverride)
            return *gDataOverride;
    }
    if (auto dir = EnvironmentValue("KELPO_DATA_DIR"))
        return fs::path(*dir);
    // This variable names a base folder shared by applications, so a subfolder is added; the
    // variable above names the folder itself.
    if (auto xdg = EnvironmentValue("XDG_DATA_HOME"))
        return fs::path(*xdg) / "kelpo";
    if (auto home = EnvironmentValue("HOME"))
        return fs::path(*home) / ".local" / "share" / "kelpo";
    // Without a home folder the path is relative to the working folder.
    return fs::path(".local") / "share" / "kelpo";
}

fs::path Folders::PackagePath()
{
    {
        std::lock_guard lock(gOverrideMutex);
        if (gPackageOverride)
            return *gPackageOverride;
    }
    if (auto dir = EnvironmentValue("KELPO_PACKAGE_DIR"))
        return fs::path(*dir);
#ifdef KELPO_DEFAULT_PACKAGE_DIR
    return fs::path(KELPO_DEFAULT_PACKAGE_DIR);
#else
    return fs::path("package");
#endif
}

void Folders::OverridePersistentDataPath(fs::path inPath)
{
    std::lock_guard lock(gOverrideMutex);
    gDataOverride = std::move(inPath);
}

fs::path Folders::TemporaryCachePath()
{
    {
        std::lock_guard lock(gOverrideMutex);
        if (gCacheOverride)
            return *gCacheOverride;
    }
    if (auto dir = EnvironmentValue("KELPO_CACHE_DIR"))
        return fs::path(*dir);
    if (auto xdg = EnvironmentValue("XDG_CACHE_HOME"))
        return fs::path(*xdg) / "kelpo";
    if (auto home = EnvironmentValue("HOME"))
        return fs::path(*home) / ".cache" / "kelpo";
    return fs::path(".cache") / "kelpo";
}

void Folders::OverrideTemporaryCachePath(fs::path inPath)
{
    std::lock_guard lock(gOverrideMutex);
    gCacheOverride = std::move(inPath);
}

void Folders::OverridePackagePath(fs::path inPath)
{
    std::lock_guard lock(gOverrideMutex);
    gPackageOverride = std::move(inPath);
}

void Folders::ClearOverrides()
{
    std::lock_guard lock(gOverrideMutex);
    gDataOverride.reset();
    gPackageOverride.reset();
    gCacheOverride.reset();
}

std::optional<Files::Bytes> Files::ReadBytes(const fs::path& inPath)
{
    std::error_code ec;
    // Stops folders as well as missing paths: opening a folder as a stream can succeed on Linux,
    // and its size would mean nothing.
    if (!fs::is_regular_file(inPath, ec))
        return std::nullopt;
    std::ifstream in(inPath, std::ios::binary);
    if (!in)
        return std::nullopt;
    Bytes bytes;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which would turn into a huge size in the cast below.
    if (size < 0)
        return std::nullopt;
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<std::size_t>(size));
    // An empty file skips the read and yields an empty vector, distinct from none. A file that
    // shrank since it was measured fails here.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> Files::ReadText(const fs::path& inPath)
{
    auto bytes = ReadBytes(inPath);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Files::WriteAtomic(const fs::path& inPath, std::span<const std::uint8_t> inBytes)
{
    return static_cast<bool>(Write(inPath, inBytes));
}

Files::WriteResult Files::Write(const fs::path& inPath, std::span<const std::uint8_t> inBytes)
{
    // Together with the process id this gives each write its own temporary name, so threads
    // writing the same target do not share a temporary file.
    static std::atomic<unsigned> counter{0};
    int error = 0;
    // Captures error by reference and so reports its value at the time of the call. Zero means no
    // system call failed, as for a path without a file name.
    const auto failed = [&error]() -> WriteResult
    {
        if (error == ENOSPC || error == EDQUOT)
            return {WriteResult::Failure::NoSpace, std::string("Disk full: ") + std::strerror(error)};
        return {WriteResult::Failure::Other, error ? std::strerror(error) : "Cannot write the file"};
    };
    if (inPath.filename().empty())
        return failed();
    // The temporary file lives in the target's folder: rename is atomic only within one file system.
    fs::path temp = inPath;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = errno;
        return failed();
    }
    // Keeps the first error only. It must run right after the call it checks, before another call
    // can change errno.
    const auto step = [&error](bool inOk)
    {
        if (!inOk && !error)
            error = errno;
        return inOk;
    };
    bool ok = step(WriteAll(fd, inBytes.data(), inBytes.size()));
    // The calls stand left of && so that fsync and close run even after a failed write; otherwise
    // the descriptor would leak. Syncing before the rename keeps the new name from pointing at
    // unwritten data after a crash.
    ok = step(::fsync(fd) == 0) && ok;
    ok = step(::close(fd) == 0) && ok;
    // Skipped after any failure, which leaves the old target untouched.
    if (ok)
        ok = step(::rename(temp.c_str(), inPath.c_str()) == 0);
    if (!ok)
    {
        ::unlink(temp.c_str());
        // The reason was saved in error earlier, so the unlink above cannot alter it.
        return failed();
    }
    // Make the rename itself durable.
    fs::path folder = inPath.parent_path();
    if (folder.empty())
        folder = ".";
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place, so a failure to open or sync the folder does not fail
    // the write.
    if (dirFd >= 0)
    {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

bool Files::WriteAtomic(const fs::path& inPath, std::string_view inText)
{
    return WriteAtomic(inPath, std::span(reinterpret_cast<const std::uint8_t*>(inText.data()), inText.size()));
}

bool Files::Exists(const fs::path& inPath)
{
    std::error_code ec;
    return fs::is_regular_file(inPath, ec);
}

bool Files::FolderExists(const fs::path& inPath)
{
    std::error_code ec;
    return fs::is_directory(inPath, ec);
}

std::optional<std::uint64_t> Files::Length(const fs::path& inPath)
{
    std::error_code ec;
    if (!fs::is_regular_file(inPath, ec))
        return std::nullopt;
    auto size = fs::file_size(inPath, ec);
    // The file can vanish after the check above, so the size query is tested on its own.
    if (ec)
        return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

bool Files::Delete(const fs::path& inPath)
{
    std::error_code ec;
    // Nothing at the path counts as success; a folder is left alone and gives false.
    if (!fs::is_regular_file(inPath, ec))
        return !fs::exists(inPath, ec);
    fs::remove(inPath, ec);
    return !ec;
}

std::vector<std::string> Files::List(const fs::path& inFolder)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(inFolder, ec);
    if (ec)
        return names;
    // An error midway ends the listing with the names found so far.
    for (const fs::directory_iterator end; it != end; it.increment(ec))
    {
        if (ec)
            break;
        // A separate code, so an entry whose type cannot be read is skipped without ending the
        // loop.
        std::error_code typeEc;
        if (it->is_regular_file(typeEc))
            names.push_back(it->path().filename().string());
    }
    return names;
}

bool Files::CreateFolder(const fs::path& inPath)
{
    std::error_code ec;
    fs::create_directories(inPath, ec);
    // The check decides the result, because create_directories returns false for a folder that
    // already exists.
    return fs::is_directory(inPath, ec);
}

bool Files::DeleteFolder(const fs::path& inPath)
{
    std::error_code ec;
    if (!fs::exists(inPath, ec))
        return true;
    if (!fs::is_directory(inPath, ec))
        return false;
    fs::remove_all(inPath, ec);
    // remove_all can stop partway, so the folder is looked up once more.
    return !ec && !fs::exists(inPath, ec);
}

}  // namespace platform
