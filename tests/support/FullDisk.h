#pragma once

#include <QString>

// A full disk under the SQLite files of this process and of the tills it
// starts, as SQLite meets one: while the disk is full, every write that
// would make a file grow (a journal begun, a page added to the database)
// fails with SQLITE_FULL, as a write the file system refuses for want of
// room does; writes within a file's size and every read go on. It sits
// between SQLite and the files as the default VFS, so it must be installed
// before the first connection opens (in main(), or initTestCase()).
//
// The disk is full while a marker file exists, named in the environment
// the child tills inherit: one disk for every till of a test.
//
// It also sums the time SQLite slept in this process waiting for another
// connection's lock (its busy wait sleeps through the VFS), as SQLite
// counts it: what a till waited, whatever the machine's speed.
class FullDisk
{
public:
    // Installs the VFS in this process (once); false when SQLite refused it.
    static bool install();
    static void fill();
    static void free();
    static bool isFull();
    // The writes refused in this process since it started.
    static int refusedWrites();
    // The milliseconds SQLite waited for other connections' locks in this
    // process since it started.
    static qint64 waitedMs();

private:
    static QString markerPath();
};
