/*
 * Shows a six-month chart in a dialog with Print and Close buttons, and draws it through redraw
 * both when the canvas asks and when printing. The setters fill public fields, and setValues also
 * recomputes the top of the axis. redraw lays out the title and a legend on the right, takes the
 * plotting area from the space left, and draws the month and value grid. It then draws the series
 * as lines when the type is "line" and as bars otherwise. Values are read series by series, six
 * months each, and missing entries count as zero.
 */
#include "reports/Plot.h"

#include "core/base/Globals.h"
#include "documents/VkCanvas.h"

#include "reports/FormButtons.h"
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFrame>

#include <QGridLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextDocument>

#include <cmath>

namespace {

const char* const CreatorName = "Brovanel by Velkora";
constexpr int Months = 6;
constexpr int LeftEdge = 100;
constexpr int BottomMargin = 100;
constexpr int TickLength = 10;

// A rich text laid out for the painter's device.
class RichText
{
public:
    // With no width the text is laid out unwrapped and then narrowed to its ideal width, so
    // width() reports what it needs. The paint device is set first so that the metrics match the
    // screen or printer being drawn on, and the zero margin puts the text's corner at the draw
    // point.
    RichText(QPainter* painter, const QString& html, const QFont& font, qreal width = -1)
    {
        m_document.documentLayout()->setPaintDevice(painter->device());
        m_document.setDocumentMargin(0);
        m_document.setDefaultFont(font);
        m_document.setHtml(html);
        m_document.setTextWidth(width);
        if (width < 0)
            m_document.setTextWidth(m_document.idealWidth());
    }

    int width() const { return qCeil(m_document.size().width()); }
    int height() const { return qCeil(m_document.size().height()); }

    void draw(QPainter* painter, int x, int y)
    {
        painter->save();
        painter->translate(x, y);
        m_document.drawContents(painter);
        painter->restore();
    }

private:
    static int qCeil(qreal value) { return static_cast<int>(std::ceil(value)); }
    QTextDocument m_document;
};

QFont charter(int points)
{
    QFont font(QStringLiteral("Charter"));
    font.setPointSize(points);
    return font;
}

int truncated(double value)
{
    return static_cast<int>(value); // toward zero
}

} // namespace

Plot::Plot(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("Plot"));
    setModal(modal);
    setSizeGripEnabled(true);

    PlotLayout = new QGridLayout(this);
    PlotLayout->setObjectName(QStringLiteral("PlotLayout"));
    PlotLayout->setContentsMargins(2, 2, 2, 2);
    PlotLayout->setSpacing(2);

    // The canvas spans all three columns above a rule, and the buttons sit at the ends of the
    // bottom row with a stretching spacer between them.
    Canvas = new VkCanvas(this, "Canvas");
    Canvas->setMaximumSize(32767, 32767);
    Canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    PlotLayout->addWidget(Canvas, 0, 0, 1, 3);

    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setFrameShape(QFrame::HLine);
    Frame3->setFrameShadow(QFrame::Raised);
    PlotLayout->addWidget(Frame3, 1, 0, 1, 3);

    PushButton1 = FormButtons::bold(this, "PushButton1");
    PushButton2 = FormButtons::bold(this, "PushButton2");
    PlotLayout->addWidget(PushButton1, 2, 0);
    PlotLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 1);
    PlotLayout->addWidget(PushButton2, 2, 2);

    // Texts are set before sizing so that the minimum size hint counts the button labels.
    languageChange();
    resize(QSize(603, 478).expandedTo(minimumSizeHint()));

    connect(PushButton1, &QPushButton::clicked, this, &Plot::print);
    connect(PushButton2, &QPushButton::clicked, this, &QDialog::accept);
    connect(Canvas, &VkCanvas::redraw, this, &Plot::redraw);
    // init runs last, so its defaults hold until a caller sets the fields.
    init();
}

Plot::~Plot() = default;

void Plot::languageChange()
{
    setWindowTitle(tr("Brovanel Results"));
    PushButton1->setText(tr("Print"));
    PushButton2->setText(tr("Close"));
}

void Plot::init()
{
    chartType = QStringLiteral("line");
    chartTitle = QStringLiteral("Brovanel");
    startDate = QDate::currentDate();
    axisMaximum = 5.0;
}

void Plot::setTitle(const QString& title)
{
    chartTitle = title;
}

void Plot::setType(const QString& type)
{
    chartType = type;
}

void Plot::setStartDate(const QDate& date)
{
    startDate = date;
}

void Plot::setLegends(const QStringList& newLegends)
{
    legends = newLegends;
}

void Plot::setValues(const QList<double>& newValues)
{
    values = newValues;
    axisMaximum = axisMaximumFor(values);
}

void Plot::setPrinterSetup(PrinterSetup setup)
{
    m_printerSetup = std::move(setup);
}

QString Plot::colourName(int series)
{
    static const char* const names[] = {"black", "red", "green", "blue", "magenta", "cyan"};
    // Colours repeat every six series, so series 7 is red like series 1.
    return QString::fromLatin1(names[series % 6]);
}

// Worked out on the decimal power itself rather than on a logarithm's
// fraction, so 2, 5, 20, 50 and the like stay exactly where they are.
double Plot::axisMaximumFor(const QList<double>& values)
{
    // Starting at 1 keeps the top at 1 or more, so an empty list gives 1; infinities and NaN are
    // skipped.
    double largest = 1.0;
    for (double value : values) {
        if (std::isfinite(value) && value > largest)
            largest = value;
    }
    double power = std::pow(10.0, std::floor(std::log10(largest)));
    // The two loops settle power on the largest power of ten not above largest, whatever pow and
    // log10 round to.
    while (power > largest)
        power /= 10.0;
    while (power * 10.0 <= largest)
        power *= 10.0;
    // For a largest value of 12 the power is 10; 12 is more than 10 but not more than 20, so the
    // top is 20.
    for (int step : {1, 2, 5}) {
        if (largest <= step * power)
            return step * power;
    }
    return 10.0 * power;
}

QDate Plot::monthOf(const QString& caption)
{
    // Only the first two dash-separated parts count, so a caption that also has a day still gives
    // its month. A non-number in either part gives an invalid date, and so does a month outside 1
    // to 12.
    const QStringList parts = caption.split(QLatin1Char('-'));
    if (parts.size() < 2)
        return QDate();
    bool yearOk = false;
    bool monthOk = false;
    const int year = parts.at(0).toInt(&yearOk);
    const int month = parts.at(1).toInt(&monthOk);
    if (!yearOk || !monthOk)
        return QDate();
    return QDate(year, month, 1);
}

double Plot::valueOf(int series, int month) const
{
    // Values are stored series by series, six per series, so series 2 month 3 is index 15; an
    // index past the end of the list reads as 0.
    return values.value(series * Months + month, 0.0);
}

// ---------------------------------------------------------------------------
// Drawing

void Plot::redraw(QPainter* painter)
{
    painter->save();
    QPaintDevice* device = painter->device();
    const int width = device->width();
    const int height = device->height();
    painter->fillRect(0, 0, width, height, Qt::white);
    painter->setPen(Qt::black);

    RichText title(painter, QStringLiteral("<center>") + chartTitle + QStringLiteral("</center>"),
                   charter(18), width);
    title.draw(painter, 0, 0);
    const int titleHeight = title.height();

    QString legendHtml;
    for (int series = 0; series < legends.size(); ++series)
        legendHtml += QStringLiteral("<nobr><font size=\"2\" color=\"") + colourName(series) +
                      QStringLiteral("\">") + legends.at(series).toHtmlEscaped() +
                      QStringLiteral("</font></nobr><br>");
    RichText legendBlock(painter, legendHtml, charter(14));
    const int legendWidth = legends.isEmpty() ? 0 : legendBlock.width();
    if (!legends.isEmpty())
        legendBlock.draw(painter, width - legendWidth, titleHeight);

    // The area runs from 100 pixels in, which leaves room for the value labels, to 10 short of the
    // legend. It runs from under the title to 100 above the bottom, which leaves room for the
    // month labels. On a 603-wide device with an 80-wide legend, its right edge is 513.
    const QRect area(QPoint(LeftEdge, titleHeight), QPoint(width - legendWidth - 10, height - BottomMargin));
    drawMonthLines(painter, area);
    drawValueLines(painter, area);
    if (chartType == QLatin1String("line"))
        drawLines(painter, area);
    else
        drawBars(painter, area);
    painter->restore();
}

void Plot::drawMonthLines(QPainter* painter, const QRect& area)
{
    const bool line = chartType == QLatin1String("line");
    // Five steps give six lines, the last on the right edge of the area; bar charts get these
    // lines but no ticks or labels.
    const double step = area.width() / 5.0;
    for (int month = 0; month < Months; ++month) {
        const int x = area.left() + truncated(month * step);
        painter->setPen(month == 0 ? Qt::black : Qt::gray);
        painter->drawLine(x, area.top(), x, area.bottom());
        if (!line)
            continue;
        painter->setPen(Qt::black);
        painter->drawLine(x, area.bottom(), x, area.bottom() + TickLength);
        QString label;
        // An invalid start date leaves the label empty, and it is drawn with no size.
        if (startDate.isValid()) {
            const QDate shown = startDate.addMonths(month);
            label = QStringLiteral("<center>") + tillLocale().toString(shown, QStringLiteral("MMM")) +
                    QStringLiteral("<br>") + shown.toString(QStringLiteral("yyyy")) +
                    QStringLiteral("</center>");
        }
        RichText text(painter, label, font());
        text.draw(painter, x - text.width() / 2, area.bottom() + TickLength);
    }
}

void Plot::drawValueLines(QPainter* painter, const QRect& area)
{
    // Eleven lines split the height into tenths, and each label adds a tenth of the axis top to
    // the last: with a top of 20 they read 0, 2 and so on up to 20. Printing six significant
    // digits hides the rounding from the repeated sums.
    const double step = area.height() / 10.0;
    double value = 0.0;
    for (int line = 0; line <= 10; ++line) {
        const int y = area.bottom() - truncated(line * step);
        painter->setPen(line == 0 ? Qt::black : Qt::gray);
        painter->drawLine(area.left(), y, area.right(), y);
        painter->setPen(Qt::black);
        painter->drawLine(area.left() - TickLength, y, area.left(), y);
        RichText text(painter,
                      QStringLiteral("<div align=right>") + QString::number(value, 'g', 6) +
                          QStringLiteral("</div>"),
                      font());
        // The label sits right-aligned against the tick and centred on its line.
        text.draw(painter, area.left() - TickLength - text.width(), y - text.height() / 2);
        value += axisMaximum / 10.0;
    }
}

void Plot::drawLines(QPainter* painter, const QRect& area)
{
    const double xStep = area.width() / 5.0;
    // This is pixels per unit: a 300-pixel-high area with a top of 20 gives 15, so a value of 8
    // sits 120 pixels above the bottom.
    const double scale = area.height() / axisMaximum;
    // There is one polyline per legend entry, so values beyond the legends are never drawn.
    for (int series = 0; series < legends.size(); ++series) {
        painter->setPen(QPen(QColor(colourName(series)), 3, Qt::SolidLine));
        QPolygon points;
        for (int month = 0; month < Months; ++month)
            points << QPoint(area.left() + truncated(month * xStep),
                             area.bottom() - truncated(scale * valueOf(series, month)));
        painter->drawPolyline(points);
    }
}

void Plot::drawBars(QPainter* painter, const QRect& area)
{
    const int count = legends.size();
    if (count == 0)
        return; // no bars, and no width to share out
    // Each series gets an equal slot, and its bar is a third of the slot's width. With a width of
    // 600 and two series, the bars are 100 wide, in slots starting at 0 and 300, and centred at 50
    // and 350.
    const int barWidth = area.width() / (3 * count);
    const double scale = area.height() / axisMaximum;
    for (int series = 0; series < count; ++series) {
        const int x = area.left() + truncated(series * static_cast<double>(area.width()) / count);
        const int centre = x + barWidth / 2;
        // A flat-capped pen as wide as the bar draws each bar as one vertical line that does not
        // run past its ends.
        painter->setPen(QPen(QColor(colourName(series)), barWidth, Qt::SolidLine, Qt::FlatCap));
        painter->drawLine(centre, area.bottom(), centre,
                          area.bottom() - truncated(scale * valueOf(series, 0)));
    }
}

// ---------------------------------------------------------------------------
// Printing

void Plot::print()
{
    // At screen resolution, the fixed pixel margins and tick lengths keep the physical size they
    // have on screen.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setCreator(QString::fromLatin1(CreatorName));
    printer.setColorMode(QPrinter::Color);
    printer.setPageOrientation(QPageLayout::Landscape);
    bool accepted = false;
    if (m_printerSetup) {
        accepted = m_printerSetup(&printer);
    } else {
        QPrintDialog dialog(&printer);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The dialog is repainted and pending events are processed before the drawing, which blocks
    // until the page is done.
    repaint();
    QCoreApplication::processEvents();
    redraw(&painter);
    painter.end();
    QApplication::restoreOverrideCursor();
}
