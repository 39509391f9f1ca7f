/*
 * Drives one raw print job through open, startDocument, startPage, write, endPage, endDocument and
 * close. The bytes go either to a path beginning with "/" through a QFile, or to a CUPS queue
 * through the CUPS job calls. For a queue, progress lives in m_jobId (nonzero while a job exists
 * and is not yet finished) and m_documentStarted (true between a started document and its finish).
 * A step called out of that order returns false. close() cancels whatever queue job is left
 * unfinished, and printJob() runs the steps in order and stops at the first failure.
 */
#include "documents/RawPrinter.h"

#include <QFileInfo>

#include <cups/cups.h>

namespace {

// Each CUPS document is sent in the raw format, so the queue is asked to pass the bytes through
// unfiltered.
const char* const jobFormat = CUPS_FORMAT_RAW;

} // namespace

RawPrinter::RawPrinter() = default;

RawPrinter::~RawPrinter()
{
    // Destruction closes too, so a job left unfinished is cancelled and the file is closed.
    close();
}

bool RawPrinter::open(const QByteArray& printerName)
{
    // Reopening first closes the previous target, which cancels any job still in progress on it.
    close();
    m_name = printerName;
    if (m_name.isEmpty())
        return false;
    if (isDevice()) {
        m_device.setFileName(QFile::decodeName(m_name));
        // A file takes every job after the last, like paper; a device is
        // written as it stands.
        const QFileInfo info(m_device.fileName());
        // A path that does not exist yet counts as a file and is created in append mode; an
        // existing non-regular file, such as a character device, is opened without Append.
        const bool device = info.exists() && !info.isFile();
        m_opened = m_device.open(device ? QIODevice::WriteOnly | QIODevice::Unbuffered
                                        : QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        return m_opened;
    }
    // For a queue, open only checks that the named destination exists; the lookup result is freed
    // at once, and no connection or job is kept.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, m_name.constData(), nullptr);
    if (!dest)
        return false;
    cupsFreeDests(1, dest);
    m_opened = true;
    return true;
}

bool RawPrinter::startDocument(const QString& documentName)
{
    if (!m_opened)
        return false;
    if (isDevice())
        return true;
    // The job is created with no options; an id of 0 or below means creation failed, and startPage
    // then refuses to run.
    m_jobId =
        cupsCreateJob(CUPS_HTTP_DEFAULT, m_name.constData(), documentName.toUtf8().constData(), 0, nullptr);
    return m_jobId > 0;
}

bool RawPrinter::startPage()
{
    if (!m_opened)
        return false;
    if (isDevice())
        return true;
    if (m_jobId <= 0)
        return false;
    // The final argument marks this single document as the last one, so finishing it completes the
    // job; CUPS answers HTTP_STATUS_CONTINUE when it is ready for the data.
    const http_status_t status =
        cupsStartDocument(CUPS_HTTP_DEFAULT, m_name.constData(), m_jobId, "Velkora", jobFormat, 1);
    m_documentStarted = status == HTTP_STATUS_CONTINUE;
    return m_documentStarted;
}

bool RawPrinter::write(const QByteArray& bytes)
{
    if (!m_opened)
        return false;
    if (isDevice()) {
        // The loop goes on while the file takes only part of the bytes; a return of 0 or below
        // stops it with false.
        qsizetype done = 0;
        while (done < bytes.size()) {
            const qint64 n = m_device.write(bytes.constData() + done, bytes.size() - done);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    if (!m_documentStarted)
        return false;
    // An empty write to a queue succeeds without sending a request.
    if (bytes.isEmpty())
        return true;
    return cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) ==
           HTTP_STATUS_CONTINUE;
}

bool RawPrinter::endPage()
{
    if (!m_opened)
        return false;
    if (isDevice())
        return true;
    if (!m_documentStarted)
        return false;
    m_documentStarted = false;
    // m_documentStarted is already cleared, so a failed finish is not repeated by close, which
    // still cancels the job because m_jobId stays set.
    const bool ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, m_name.constData()) == IPP_STATUS_OK;
    if (ok)
        m_jobId = 0; // the job is complete and belongs to the queue now
    return ok;
}

bool RawPrinter::endDocument()
{
    if (!m_opened)
        return false;
    if (isDevice())
        return true;
    // For a queue this is true only while no job id is held, which after a started job means
    // endPage finished it.
    return m_jobId == 0;
}

void RawPrinter::abandonCupsJob()
{
    if (m_documentStarted) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, m_name.constData());
        m_documentStarted = false;
    }
    if (m_jobId > 0) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_name.constData(), m_jobId, 0);
        m_jobId = 0;
    }
}

bool RawPrinter::close()
{
    if (!m_opened)
        return true;
    m_opened = false;
    if (isDevice()) {
        // The error state is read before closing, so a write error recorded on the file makes
        // close report failure.
        const bool clean = m_device.error() == QFileDevice::NoError;
        m_device.close();
        return clean;
    }
    // Success needs no pending job and no open document; whatever is left is abandoned either way.
    const bool complete = m_jobId == 0 && !m_documentStarted;
    abandonCupsJob();
    return complete;
}

bool RawPrinter::printJob(const QByteArray& printerName, const QByteArray& bytes, Step* failedStep,
                          const std::function<bool()>& mayWrite)
{
    RawPrinter printer;
    Step failed = Step::None;
    if (!printer.open(printerName))
        failed = Step::Open;
    else if (!printer.startDocument(QStringLiteral("Velkora")))
        failed = Step::StartDocument;
    else if (mayWrite && !mayWrite())
        failed = Step::Withdrawn;
    else if (!printer.startPage())
        failed = Step::StartPage;
    else if (!printer.write(bytes))
        failed = Step::Write;
    else if (!printer.endPage())
        failed = Step::EndPage;
    else if (!printer.endDocument())
        failed = Step::EndDocument;
    else if (!printer.close())
        failed = Step::Close;
    // After a full run the chain already closed and this does nothing; after an earlier failure it
    // closes the file or cancels the pending queue job, including the job left when mayWrite
    // refuses.
    printer.close();
    if (failedStep)
        *failedStep = failed;
    return failed == Step::None;
}
