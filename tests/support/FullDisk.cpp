/*
 * Registers, as SQLite's default, a file layer that wraps the one SQLite had and forwards every
 * call to it. While a marker file exists, it refuses writes that would grow a file, returning
 * SQLITE_FULL. The marker's path is fixed in an environment variable, so child processes started
 * afterwards share the same full or free state. Connections opened after install() go through the
 * wrapper. The wrapper also counts refused writes and the time SQLite asks to sleep.
 */
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

const char* const kMarkerVariable = "BROVANEL_TEST_FULL_DISK";

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
QByteArray g_marker;
std::atomic<int> g_refused{0};
std::atomic<qint64> g_sleptMicroseconds{0};

bool diskFull()
{
    // Checked on every write, so fill() and free() act at once, even in another process; before
    // install() the marker is empty and the disk is never full.
    return !g_marker.isEmpty() && ::access(g_marker.constData(), F_OK) == 0;
}

// The file as SQLite sees it, with the real file behind it in the same
// allocation.
struct ShimFile
{
    // base must be the first member, since SQLite hands back the same pointer it allocated and the
    // shim casts it to ShimFile.
    sqlite3_file base;
    // Points into the same allocation, just past this struct (see szOsFile in install).
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<ShimFile*>(file)->real;
}

const sqlite3_io_methods* methodsOf(sqlite3_file* file)
{
    return realOf(file)->pMethods;
}

int shimClose(sqlite3_file* file)
{
    return methodsOf(file)->xClose(realOf(file));
}

int shimRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    return methodsOf(file)->xRead(realOf(file), buffer, amount, offset);
}

int shimWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (diskFull()) {
        sqlite3_int64 size = 0;
        // Overwriting bytes already in the file is allowed; growing it is refused. For a 4096-byte
        // file, 1024 bytes at offset 3072 end at 4096 and pass, but the same write at offset 4096
        // ends at 5120 and is refused. A file whose size cannot be read is refused too.
        if (methodsOf(file)->xFileSize(realOf(file), &size) != SQLITE_OK || offset + amount > size) {
            ++g_refused;
            return SQLITE_FULL;
        }
    }
    return methodsOf(file)->xWrite(realOf(file), buffer, amount, offset);
}

int shimTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    // Truncation only shrinks a file, so it is never refused.
    return methodsOf(file)->xTruncate(realOf(file), size);
}

int shimSync(sqlite3_file* file, int flags)
{
    return methodsOf(file)->xSync(realOf(file), flags);
}

int shimFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return methodsOf(file)->xFileSize(realOf(file), size);
}

int shimLock(sqlite3_file* file, int lock)
{
    return methodsOf(file)->xLock(realOf(file), lock);
}

int shimUnlock(sqlite3_file* file, int lock)
{
    return methodsOf(file)->xUnlock(realOf(file), lock);
}

int shimCheckReservedLock(sqlite3_file* file, int* result)
{
    return methodsOf(file)->xCheckReservedLock(realOf(file), result);
}

int shimFileControl(sqlite3_file* file, int operation, void* argument)
{
    return methodsOf(file)->xFileControl(realOf(file), operation, argument);
}

int shimSectorSize(sqlite3_file* file)
{
    return methodsOf(file)->xSectorSize(realOf(file));
}

int shimDeviceCharacteristics(sqlite3_file* file)
{
    return methodsOf(file)->xDeviceCharacteristics(realOf(file));
}

int shimShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** memory)
{
    return methodsOf(file)->xShmMap(realOf(file), page, size, extend, memory);
}

int shimShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    return methodsOf(file)->xShmLock(realOf(file), offset, count, flags);
}

void shimShmBarrier(sqlite3_file* file)
{
    methodsOf(file)->xShmBarrier(realOf(file));
}

int shimShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return methodsOf(file)->xShmUnmap(realOf(file), deleteFlag);
}

int shimFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page)
{
    return methodsOf(file)->xFetch(realOf(file), offset, amount, page);
}

int shimUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    return methodsOf(file)->xUnfetch(realOf(file), offset, page);
}

// Version 3 of the method table, so SQLite may call the shared-memory and fetch members, each
// forwarded unchanged.
const sqlite3_io_methods kMethods = {3,
                                     shimClose,
                                     shimRead,
                                     shimWrite,
                                     shimTruncate,
                                     shimSync,
                                     shimFileSize,
                                     shimLock,
                                     shimUnlock,
                                     shimCheckReservedLock,
                                     shimFileControl,
                                     shimSectorSize,
                                     shimDeviceCharacteristics,
                                     shimShmMap,
                                     shimShmLock,
                                     shimShmBarrier,
                                     shimShmUnmap,
                                     shimFetch,
                                     shimUnfetch};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(file);
    // The memory right after ShimFile is the real file's space, which SQLite allocated because
    // szOsFile includes it.
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    const int result = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    // A file that did not open has nothing to close.
    shim->base.pMethods = shim->real->pMethods ? &kMethods : nullptr;
    return result;
}

int shimDelete(sqlite3_vfs*, const char* name, int syncDirectory)
{
    return g_real->xDelete(g_real, name, syncDirectory);
}

int shimAccess(sqlite3_vfs*, const char* name, int flags, int* result)
{
    return g_real->xAccess(g_real, name, flags, result);
}

int shimFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_real->xFullPathname(g_real, name, size, out);
}

void* shimDlOpen(sqlite3_vfs*, const char* name)
{
    return g_real->xDlOpen(g_real, name);
}

void shimDlError(sqlite3_vfs*, int size, char* message)
{
    g_real->xDlError(g_real, size, message);
}

void (*shimDlSym(sqlite3_vfs*, void* library, const char* symbol))(void)
{
    return g_real->xDlSym(g_real, library, symbol);
}

void shimDlClose(sqlite3_vfs*, void* library)
{
    g_real->xDlClose(g_real, library);
}

int shimRandomness(sqlite3_vfs*, int size, char* out)
{
    return g_real->xRandomness(g_real, size, out);
}

int shimSleep(sqlite3_vfs*, int microseconds)
{
    // SQLite calls this when it waits, for example on a lock held by another connection; waitedMs
    // reports the total.
    g_sleptMicroseconds += microseconds;
    return g_real->xSleep(g_real, microseconds);
}

int shimCurrentTime(sqlite3_vfs*, double* now)
{
    return g_real->xCurrentTime(g_real, now);
}

int shimGetLastError(sqlite3_vfs*, int size, char* message)
{
    return g_real->xGetLastError(g_real, size, message);
}

int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    return g_real->xCurrentTimeInt64(g_real, now);
}

} // namespace

bool FullDisk::install()
{
    // A second call changes nothing, so every caller may call it.
    if (g_real)
        return true;
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    // The wrapper declares version 2 and forwards xCurrentTimeInt64, which exists only from
    // version 2 on.
    if (!real || real->iVersion < 2)
        return false;
    // The marker is fixed once here; diskFull reads this copy on every write rather than the
    // environment.
    g_marker = markerPath().toLocal8Bit();
    // Zeroing leaves every member the wrapper does not set at null.
    std::memset(&g_vfs, 0, sizeof g_vfs);
    g_vfs.iVersion = 2;
    // Room for the ShimFile and the real file's own state in one allocation.
    g_vfs.szOsFile = int(sizeof(ShimFile)) + real->szOsFile;
    g_vfs.mxPathname = real->mxPathname;
    g_vfs.zName = "brovanel-full-disk";
    g_vfs.xOpen = shimOpen;
    g_vfs.xDelete = shimDelete;
    g_vfs.xAccess = shimAccess;
    g_vfs.xFullPathname = shimFullPathname;
    g_vfs.xDlOpen = shimDlOpen;
    g_vfs.xDlError = shimDlError;
    g_vfs.xDlSym = shimDlSym;
    g_vfs.xDlClose = shimDlClose;
    g_vfs.xRandomness = shimRandomness;
    g_vfs.xSleep = shimSleep;
    g_vfs.xCurrentTime = shimCurrentTime;
    g_vfs.xGetLastError = shimGetLastError;
    g_vfs.xCurrentTimeInt64 = shimCurrentTimeInt64;
    // Set before registering, since a connection may open through the wrapper as soon as it is the
    // default.
    g_real = real;
    // The 1 makes it SQLite's default, so connections opened without naming a layer use it.
    if (sqlite3_vfs_register(&g_vfs, 1) != SQLITE_OK) {
        // Cleared so that a later call tries again rather than returning true.
        g_real = nullptr;
        return false;
    }
    return true;
}

QString FullDisk::markerPath()
{
    // The first process names the marker; the tills it starts inherit it.
    if (!qEnvironmentVariableIsSet(kMarkerVariable))
        qputenv(kMarkerVariable, QDir::temp()
                                     .filePath(QStringLiteral("brovanel-full-disk-") +
                                               QUuid::createUuid().toString(QUuid::Id128))
                                     .toLocal8Bit());
    return qEnvironmentVariable(kMarkerVariable);
}

void FullDisk::fill()
{
    QFile marker(markerPath());
    // Opening for writing creates the empty file; its existence alone is what diskFull checks.
    marker.open(QIODevice::WriteOnly);
}

void FullDisk::free()
{
    // Removing the marker lets the next write grow a file again.
    QFile::remove(markerPath());
}

bool FullDisk::isFull()
{
    return diskFull();
}

int FullDisk::refusedWrites()
{
    // Counts from process start in this process only and is never reset.
    return g_refused;
}

qint64 FullDisk::waitedMs()
{
    // Whole milliseconds, rounded down: 1500 microseconds give 1.
    return g_sleptMicroseconds / 1000;
}
