#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A network between a till and its server that a test can cut: a TCP
// forwarder on 127.0.0.1, in a thread of its own, to a server's port.
//   stall()    the network goes silent without a word: every connection
//              stays open and its kernel still acknowledges what arrives
//              (keepalives too), but nothing is passed on any more, ever;
//              connections made meanwhile are accepted and held the same.
//              The server keeps the sessions, and their locks.
//   forward()  connections made from now on are passed on again; the ones
//              cut stay cut, as after a real cut.
//   reset()    every connection ends with a reset, on both sides.
// A stall can lift itself after `liftAfterMs`: what it held is reset and
// new connections pass again, so a test of a till that would wait for good
// ends.
class TcpForwarder
{
public:
    TcpForwarder(const QString& host, int port);
    // Closes every connection (the server then ends their sessions).
    ~TcpForwarder();
    TcpForwarder(const TcpForwarder&) = delete;
    TcpForwarder& operator=(const TcpForwarder&) = delete;

    // Listens on a free loopback port; false when that fails.
    bool start();
    int port() const { return m_port; }

    void stall(int liftAfterMs = 0);
    void forward();
    void reset();

    // Connections accepted so far.
    int accepted() const { return m_accepted; }

private:
    struct Link;
    enum class Command
    {
        None,
        Stall,
        Forward,
        Reset
    };

    void run();
    void tell(Command command, int liftAfterMs = 0);
    void acceptOne();
    void pass(Link& link, bool upstream);
    void drop(Link& link, bool withReset);
    void handle(Command command, int liftAfterMs);

    QString m_host;
    int m_targetPort;
    int m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_done;
    Command m_command = Command::None;
    int m_liftAfterMs = 0;
    bool m_commandDone = true;
    std::atomic<bool> m_quit = false;
    std::atomic<int> m_accepted = 0;
    bool m_stalled = false;
    long long m_liftAt = 0; // milliseconds on the monotonic clock; 0: never
    std::vector<std::unique_ptr<Link>> m_links;
};
