#pragma once

#include "FullDisk.h"
#include "ServerOutage.h"

#include <QSqlQuery>
#include <QtTest>

// The database made to fail until lifted: the SQLite file refuses every
// write (made read-only), or its disk is full (`fullDisk`: every write that
// would grow a file is refused), a server is out of reach (`outage`).
class DatabaseFault
{
public:
    explicit DatabaseFault(ServerOutage* outage, bool fullDisk = false)
        : m_outage(outage), m_fullDisk(fullDisk)
    {
    }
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
        else if (m_fullDisk)
            FullDisk::fill();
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
        else if (m_fullDisk)
            FullDisk::free();
        else
            QSqlQuery().exec(QStringLiteral("PRAGMA query_only=0"));
    }

private:
    ServerOutage* m_outage;
    bool m_fullDisk;
    bool m_fired = false;
    bool m_lifted = false;
};
