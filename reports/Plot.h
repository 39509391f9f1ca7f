#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QFrame;
class QGridLayout;
class QPainter;
class QPrinter;
class QPushButton;
class VkCanvas;

// The chart of selected report rows: one coloured series per row over six
// months, drawn as lines, or as bars (the first value of each row) for a
// two-column report, on the canvas or a printed page.
class Plot : public QDialog
{
    Q_OBJECT

public:
    explicit Plot(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                  Qt::WindowFlags flags = {});
    ~Plot() override;

    // The top of the value axis for the largest of `values` (at least 1):
    // the smallest of 1, 2, 5 and 10 times a power of ten that reaches it.
    static double axisMaximumFor(const QList<double>& values);
    // Day 1 of the month of a "yyyy-MM" caption; invalid when it is none.
    static QDate monthOf(const QString& caption);
    static QString colourName(int series);

    // Asks for the printer; false when cancelled. Tests set one that prints
    // to a file.
    using PrinterSetup = std::function<bool(QPrinter* printer)>;
    void setPrinterSetup(PrinterSetup setup);

    QString chartTitle;
    QString chartType;
    QDate startDate;
    QStringList legends;
    QList<double> values;
    double axisMaximum = 5.0;

    VkCanvas* Canvas;
    QFrame* Frame3;
    QPushButton* PushButton1;
    QPushButton* PushButton2;

public slots:
    virtual void print();
    virtual void redraw(QPainter* painter);
    virtual void setValues(const QList<double>& newValues);
    virtual void setLegends(const QStringList& newLegends);
    virtual void setStartDate(const QDate& date);
    virtual void setTitle(const QString& title);
    virtual void setType(const QString& type);
    virtual void init();
    virtual void languageChange();

protected:
    QGridLayout* PlotLayout;

private:
    void drawMonthLines(QPainter* painter, const QRect& area);
    void drawValueLines(QPainter* painter, const QRect& area);
    void drawLines(QPainter* painter, const QRect& area);
    void drawBars(QPainter* painter, const QRect& area);
    double valueOf(int series, int month) const;

    PrinterSetup m_printerSetup;
};
