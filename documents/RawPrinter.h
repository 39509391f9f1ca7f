#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

// A raw print job in the spooler's steps: open, start document, start page,
// write, end page, end document, close; each returns success. A name that
// starts with "/" is a file or device (e.g. /dev/usb/lp0) that the bytes are
// appended to; any other name is a CUPS queue that gets a raw job.
class RawPrinter
{
public:
    enum class Step
    {
        None,
        Open,
        StartDocument,
        StartPage,
        Write,
        EndPage,
        EndDocument,
        Close,
        Withdrawn // the check before the bytes said no: nothing written
    };

    RawPrinter();
    ~RawPrinter();
    RawPrinter(const RawPrinter&) = delete;
    RawPrinter& operator=(const RawPrinter&) = delete;

    bool open(const QByteArray& printerName);
    bool startDocument(const QString& documentName);
    bool startPage();
    // True only when every byte was taken.
    bool write(const QByteArray& bytes);
    bool endPage();
    bool endDocument();
    bool close();

    // One whole job; on failure `failedStep` names the step that failed and
    // no later step but the close was tried. `mayWrite`, when given, is
    // asked once the printer is open and its job made, before a byte goes:
    // a no writes nothing (a queue's job is cancelled before it has any).
    static bool printJob(const QByteArray& printerName, const QByteArray& bytes, Step* failedStep = nullptr,
                         const std::function<bool()>& mayWrite = {});

private:
    bool isDevice() const { return m_name.startsWith('/'); }
    void abandonCupsJob();

    QByteArray m_name;
    QFile m_device;
    bool m_opened = false;
    int m_jobId = 0;
    bool m_documentStarted = false;
};
