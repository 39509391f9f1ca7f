/*
 * Relays TCP connections from a loopback listening port to a target host and port on a thread of
 * its own, and on command makes the relay go silent or resets every connection. The test thread
 * posts a command with tell(), which writes a byte on a pipe to wake the poll loop in run(), then
 * blocks until the loop has handled it. Each accepted connection becomes a Link, whose two sockets
 * are polled together; bytes one side could not yet take wait in the Link's buffers. A stall with
 * a lift time later resets all links and resumes forwarding by itself.
 */
#include "TcpForwarder.h"

#include <QHostAddress>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

long long nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void closeWithReset(int socket)
{
    // Linger on with a zero timeout makes close() send RST instead of FIN, so the peer sees the
    // connection reset rather than ended.
    const linger abortive{1, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(socket);
}

constexpr size_t kChunk = 65536;

} // namespace

// One connection: the till's end, the server's end, and what each side
// sent that the other has not taken yet.
struct TcpForwarder::Link
{
    int till = -1;
    int server = -1;
    // A stalled link is left out of poll, so neither socket is read or written and bytes wait in
    // kernel buffers, as on a silent network.
    bool stalled = false;
    std::string toServer;
    std::string toTill;
};

TcpForwarder::TcpForwarder(const QString& host, int port) : m_host(host), m_targetPort(port) {}

TcpForwarder::~TcpForwarder()
{
    // The quit flag is followed by a pipe byte, so a poll waiting without a timeout returns and
    // sees the flag.
    if (m_thread.joinable()) {
        m_quit = true;
        const char byte = 0;
        (void)::write(m_wake[1], &byte, 1);
        m_thread.join();
    }
    for (const auto& link : m_links)
        drop(*link, false);
    for (int fd : {m_listener, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

bool TcpForwarder::start()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The pipe is the loop's wake-up; both ends are non-blocking, so the loop drains it without
    // blocking.
    if (m_listener < 0 || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The zeroed port lets bind choose a free loopback port, which getsockname reads back into
    // m_port.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
    return true;
}

void TcpForwarder::stall(int liftAfterMs)
{
    tell(Command::Stall, liftAfterMs);
}

void TcpForwarder::forward()
{
    tell(Command::Forward);
}

void TcpForwarder::reset()
{
    tell(Command::Reset);
}

void TcpForwarder::tell(Command command, int liftAfterMs)
{
    // The mutex is held while the command is posted; wait() releases it so the loop can take it
    // and handle the command. m_command holds one command at a time.
    std::unique_lock lock(m_mutex);
    m_command = command;
    m_liftAfterMs = liftAfterMs;
    m_commandDone = false;
    const char byte = 0;
    (void)::write(m_wake[1], &byte, 1);
    // Done when this returns: nothing more passes once stall() is back.
    m_done.wait(lock, [this] { return m_commandDone; });
}

void TcpForwarder::handle(Command command, int liftAfterMs)
{
    switch (command) {
    case Command::None:
        return;
    case Command::Stall:
        m_stalled = true;
        // A lift time of 0 means the stall lasts until forward() or reset(). Example: stall(500)
        // at t=1000 lifts at t=1500.
        m_liftAt = liftAfterMs > 0 ? nowMs() + liftAfterMs : 0;
        // Forward only clears m_stalled, so links frozen here stay frozen until a reset drops
        // them; connections accepted after forward() pass.
        for (const auto& link : m_links)
            link->stalled = true;
        return;
    case Command::Forward:
        m_stalled = false;
        return;
    case Command::Reset:
        for (const auto& link : m_links)
            drop(*link, true);
        m_links.clear();
        return;
    }
}

void TcpForwarder::run()
{
    while (!m_quit) {
        // The pipe sits at index 0, the listener at 1, then two entries per live link; owners maps
        // each entry back to its link.
        std::vector<pollfd> watched = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        std::vector<Link*> owners = {nullptr, nullptr};
        for (const auto& link : m_links) {
            if (link->stalled)
                continue;
            // POLLOUT is asked for only while bytes wait for that side, so writable sockets do not
            // keep poll returning.
            watched.push_back({link->till, short(POLLIN | (link->toTill.empty() ? 0 : POLLOUT)), 0});
            owners.push_back(link.get());
            watched.push_back({link->server, short(POLLIN | (link->toServer.empty() ? 0 : POLLOUT)), 0});
            owners.push_back(link.get());
        }
        // Poll waits without limit unless a lift is due; then it waits no longer than until the
        // lift, or 0 when that time has passed.
        const int waitMs = m_liftAt > 0 ? int(std::max(0LL, m_liftAt - nowMs())) : -1;
        // An interrupted poll is retried; any other poll error ends the loop and with it the
        // relay.
        if (::poll(watched.data(), watched.size(), waitMs) < 0 && errno != EINTR)
            break;
        // The lift resets every link, stalled ones included, and then resumes forwarding.
        if (m_liftAt > 0 && nowMs() >= m_liftAt) {
            m_liftAt = 0;
            handle(Command::Reset, 0);
            handle(Command::Forward, 0);
            continue; // the links polled are gone
        }
        if (watched[0].revents & POLLIN) {
            char bytes[16];
            // Drained fully, since several wake bytes may have arrived.
            while (::read(m_wake[0], bytes, sizeof bytes) > 0) {
            }
            std::lock_guard lock(m_mutex);
            handle(m_command, m_liftAfterMs);
            m_command = Command::None;
            m_commandDone = true;
            m_done.notify_all();
            continue; // links may be stalled or gone now
        }
        // One connection per round; poll reports the listener again while more are waiting.
        if (watched[1].revents & POLLIN)
            acceptOne();
        for (size_t at = 2; at < watched.size(); ++at) {
            Link* link = owners[at];
            // Skips a link dropped earlier in this round (till set to -1) when its other entry
            // comes up.
            if (watched[at].revents == 0 || link->till < 0)
                continue;
            // The entry's socket gives the direction: readiness on the till's socket passes bytes
            // from the till to the server.
            pass(*link, watched[at].fd == link->till);
        }
        // Dropped links are removed only after the round, so the pointers in owners stay valid
        // during it.
        std::erase_if(m_links, [](const std::unique_ptr<Link>& link) { return link->till < 0; });
    }
}

void TcpForwarder::acceptOne()
{
    const int till = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (till < 0)
        return;
    ++m_accepted;
    auto link = std::make_unique<Link>();
    link->till = till;
    // While stalled, the till's connection is accepted but no server connection is made, and
    // nothing ever answers it.
    if (m_stalled) {
        link->stalled = true; // a connection into a silent network
        m_links.push_back(std::move(link));
        return;
    }
    // The server socket connects while still blocking, so the link is kept only once the connect
    // has succeeded; non-blocking mode is set afterwards.
    link->server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(m_targetPort));
    address.sin_addr.s_addr = htonl(QHostAddress(m_host).toIPv4Address());
    if (link->server < 0 ||
        ::connect(link->server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // A failed connect resets the till's side, so the till sees its connection reset.
        drop(*link, true);
        return;
    }
    ::fcntl(link->server, F_SETFL, ::fcntl(link->server, F_GETFL) | O_NONBLOCK);
    m_links.push_back(std::move(link));
}

void TcpForwarder::pass(Link& link, bool fromTill)
{
    const int from = fromTill ? link.till : link.server;
    const int to = fromTill ? link.server : link.till;
    std::string& pending = fromTill ? link.toServer : link.toTill;
    std::string& owed = fromTill ? link.toTill : link.toServer; // what `from` is to be sent
    // Bytes owed to `from` are retried first, since readiness may mean the socket can take them
    // now.
    if (!owed.empty()) {
        const ssize_t sent = ::send(from, owed.data(), owed.size(), MSG_NOSIGNAL);
        if (sent > 0)
            owed.erase(0, size_t(sent));
    }
    char bytes[kChunk];
    const ssize_t read = ::recv(from, bytes, sizeof bytes, 0);
    // recv returning 0 is an orderly end; any error other than no data also drops both sides,
    // without a reset.
    if (read == 0 || (read < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        drop(link, false); // one side ended: so does the other
        return;
    }
    if (read < 0)
        return;
    // New bytes go behind those still pending, keeping their order; whatever send does not take
    // waits for POLLOUT on `to`.
    pending.append(bytes, size_t(read));
    const ssize_t sent = ::send(to, pending.data(), pending.size(), MSG_NOSIGNAL);
    if (sent > 0)
        pending.erase(0, size_t(sent));
}

void TcpForwarder::drop(Link& link, bool withReset)
{
    // Both sockets are closed and set to -1; till at -1 is what the loop uses to remove the link.
    for (int* fd : {&link.till, &link.server}) {
        if (*fd < 0)
            continue;
        if (withReset)
            closeWithReset(*fd);
        else
            ::close(*fd);
        *fd = -1;
    }
}
