#include "core/db/AnswerWatch.h"

#include "core/db/ConnectionKeeper.h"
#include "core/db/SessionLimits.h"

#include <QHash>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>

#include <libpq-events.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

// What the kernel tells of a TCP socket; nullopt for another kind of
// socket (a server on this computer's Unix socket) or a kernel that does
// not count the bytes sent.
std::optional<tcp_info> tcpInfo(int socket)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (socket < 0 || ::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_sent) + sizeof info.tcpi_bytes_sent)
        return std::nullopt;
    return info;
}

// The socket's inode: libpq closes the socket just before it says the
// connection is gone, and the number may meanwhile name another file.
ino_t inodeOf(int socket)
{
    struct stat status = {};
    return ::fstat(socket, &status) == 0 && S_ISSOCK(status.st_mode) ? status.st_ino : 0;
}

struct Line
{
    int socket = -1;
    ino_t inode = 0;
    quint64 sentAtAnswer = 0; // the socket's bytes sent when the last answer came
};

class Watcher
{
public:
    void watch(PGconn* connection)
    {
        const int socket = PQsocket(connection);
        const std::optional<tcp_info> info = tcpInfo(socket);
        // (A connection is registered once: a second call changes nothing.)
        if (!info || !PQregisterEventProc(connection, &Watcher::event, "brovanel answer watch", this))
            return;
        std::lock_guard lock(m_mutex);
        m_lines.insert(connection, {socket, inodeOf(socket), info->tcpi_bytes_sent});
        if (!m_started) {
            m_started = true;
            std::thread([this] { run(); }).detach();
        }
    }

private:
    // Called by libpq on the thread that runs the connection.
    static int event(PGEventId id, void* info, void* self)
    {
        auto* watcher = static_cast<Watcher*>(self);
        switch (id) {
        case PGEVT_RESULTCREATE:
            watcher->answered(static_cast<PGEventResultCreate*>(info)->conn);
            break;
        case PGEVT_CONNRESET:
            watcher->answered(static_cast<PGEventConnReset*>(info)->conn);
            break;
        case PGEVT_CONNDESTROY: {
            // Before libpq closes the socket and frees the connection.
            PGconn* connection = static_cast<PGEventConnDestroy*>(info)->conn;
            ConnectionKeeper::sessionEnded(connection);
            std::lock_guard lock(watcher->m_mutex);
            watcher->m_lines.remove(connection);
            break;
        }
        default:
            break;
        }
        return 1;
    }

    void answered(PGconn* connection)
    {
        std::lock_guard lock(m_mutex);
        const auto line = m_lines.find(connection);
        if (line == m_lines.end())
            return;
        line->socket = PQsocket(connection);
        line->inode = inodeOf(line->socket);
        if (const std::optional<tcp_info> info = tcpInfo(line->socket))
            line->sentAtAnswer = info->tcpi_bytes_sent;
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const int answerMs = SessionLimits::answerSeconds() * 1000;
            // A quarter of the limit late at most, and never busier than ten
            // looks a second.
            m_wake.wait_for(lock, std::chrono::milliseconds(std::clamp(answerMs / 4, 100, 1000)));
            for (const Line& line : std::as_const(m_lines)) {
                const std::optional<tcp_info> info = tcpInfo(line.socket);
                // Sent since the last answer, and nothing either way since.
                if (info && info->tcpi_bytes_sent > line.sentAtAnswer &&
                    info->tcpi_last_data_sent >= unsigned(answerMs) &&
                    info->tcpi_last_data_recv >= unsigned(answerMs) && inodeOf(line.socket) == line.inode)
                    ::shutdown(line.socket, SHUT_RDWR); // the statement fails; libpq closes the socket
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_started = false;
    QHash<PGconn*, Line> m_lines;
};

} // namespace

void AnswerWatch::watch(pg_conn* connection)
{
    // Never destroyed, nor is its thread stopped: libpq may tell of a
    // connection closed while the process ends.
    static auto* const watcher = new Watcher;
    watcher->watch(connection);
}
