#pragma once

struct pg_conn;

// The till's own deadline for an answer where the client library has none
// (PostgreSQL's waits for good): a thread looks at each watched
// connection's socket now and then, and shuts down one that sent a
// statement and has heard nothing back for SessionLimits::answerSeconds().
// The statement waiting on it then fails as a lost connection.
//
// A statement is on its way when the socket has sent bytes since the last
// answer came (the kernel counts them, TCP_INFO; libpq tells of each
// answer as it arrives). An idle connection is never touched, however long
// it stays idle, nor is one whose answer is still coming in. A network
// merely cut, whose peer no longer acknowledges, is found sooner by the
// keepalives (SessionLimits); this catches a peer that acknowledges and
// never answers (a proxy or a firewall that stopped passing, a server that
// hangs).
class AnswerWatch
{
public:
    // Watches a connection just opened, until it closes.
    static void watch(pg_conn* connection);
};
