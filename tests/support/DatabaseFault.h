#pragma once

#include "ServerOutage.h"

#include <QSqlQuery>
#include <QtTest>

// The database made to fail until lifted: the SQLite file refuses every
// write (a full disk, a file made read-only), a server is out of reach
// (`outage`).
class DatabaseFault
{
public:
    explicit DatabaseFault(ServerOutage* outage) : m_outage(outage) {}
    ~DatabaseFault() { lift(); }

    bool fired() const { return m_fired; }
    void reset()
    {
        m_fired = false;
        m_lifted = false;
    }
    void strike()
    {
        m_fired = true;
        if (m_outage)
            QVERIFY(m_outage->takeDown());
        else
            QVERIFY(QSqlQuery().exec(QStringLiteral("PRAGMA query_only=1")));
    }
    void lift()
    {
        if (!m_fired || m_lifted)
            return;
        m_lifted = true;
        if (m_outage)
            m_outage->bringBack();
        else
            QSqlQuery().exec(QStringLiteral("PRAGMA query_only=0"));
    }

private:
    ServerOutage* m_outage;
    bool m_fired = false;
    bool m_lifted = false;
};
