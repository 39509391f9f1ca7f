/*
 * Builds the room and account pick dialog: a list down the left over rows 0 to 4, the chosen text
 * in a sunken label beneath it, up and down arrow buttons and an F8 Process button on the right.
 * setReply() empties the list, puts "CASH SALE" first and appends the entries that entries()
 * parses from the server reply. The arrow buttons move the current row, and each change of current
 * item copies its text into the label, which selection() returns. The Process button only accepts
 * the dialog, so the caller reads selection() after it closes.
 */
#include "sales/tender/SemperGui.h"

#include "core/base/TillPalettes.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// A 48 x 48 arrow, pointing up or down.
QPixmap arrowPicture(bool up)
{
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 96, 192));
    painter.setPen(Qt::NoPen);
    // The polygon points up: tip at (24,4), shoulders at y 26, shaft down to y 44.
    QPolygonF arrow({{24, 4}, {44, 26}, {32, 26}, {32, 44}, {16, 44}, {16, 26}, {4, 26}});
    if (!up)
        arrow = QTransform().translate(0, 48).scale(1, -1).map(arrow);
    painter.drawPolygon(arrow);
    return picture;
}

QFont bigFont(const QWidget* widget)
{
    // Starts from the widget's own font, so only the size changes.
    QFont font = widget->font();
    font.setPointSize(14);
    return font;
}

// Field i (0-based) of a comma-separated list; empty past the end.
QString field(const QStringList& fields, int i)
{
    // QStringList::value() gives an empty QString for an index out of range, and that empty field
    // is what ends the group loops in entries().
    return fields.value(i);
}

} // namespace

SemperGui::SemperGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("SemperGui"));
    setModal(modal);

    SemperGuiLayout = new QGridLayout(this);
    SemperGuiLayout->setObjectName(QStringLiteral("SemperGuiLayout"));
    SemperGuiLayout->setContentsMargins(2, 2, 2, 2);
    SemperGuiLayout->setSpacing(6);

    listBox1 = new QListWidget(this);
    listBox1->setObjectName(QStringLiteral("listBox1"));
    listBox1->setFont(bigFont(listBox1));
    SemperGuiLayout->addWidget(listBox1, 0, 0, 5, 1);

    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    textLabel1->setFont(bigFont(textLabel1));
    textLabel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SemperGuiLayout->addWidget(textLabel1, 5, 0);

    pushButton1 = new QPushButton(this);
    pushButton1->setObjectName(QStringLiteral("pushButton1"));
    pushButton1->setIcon(arrowPicture(true));
    pushButton1->setIconSize(QSize(48, 48));
    SemperGuiLayout->addWidget(pushButton1, 1, 1, 1, 2);

    pushButton2 = new QPushButton(this);
    pushButton2->setObjectName(QStringLiteral("pushButton2"));
    pushButton2->setIcon(arrowPicture(false));
    pushButton2->setIconSize(QSize(48, 48));
    SemperGuiLayout->addWidget(pushButton2, 3, 1, 1, 2);

    pushButton3 = new QPushButton(this);
    pushButton3->setObjectName(QStringLiteral("pushButton3"));
    QFont bold = pushButton3->font();
    bold.setWeight(QFont::Bold);
    pushButton3->setFont(bold);
    pushButton3->setMinimumHeight(48);
    SemperGuiLayout->addWidget(pushButton3, 5, 1, 1, 2);

    // The expanding spacers in rows 0, 2 and 4 take the spare height, so the arrow buttons keep
    // their rows 1 and 3 and Process stays level with the label in row 5.
    SemperGuiLayout->addItem(new QSpacerItem(10, 26, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    SemperGuiLayout->addItem(new QSpacerItem(10, 115, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 2);
    SemperGuiLayout->addItem(new QSpacerItem(10, 41, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 2);

    languageChange();
    // Texts are set by languageChange() first so the size hint includes them; the dialog is never
    // smaller than 278 x 383.
    resize(sizeHint().expandedTo(QSize(278, 383)));

    connect(pushButton1, &QPushButton::clicked, this, &SemperGui::selUp);
    connect(pushButton2, &QPushButton::clicked, this, &SemperGui::selDown);
    connect(pushButton3, &QPushButton::clicked, this, &SemperGui::accept);
    // Only the new current item is passed on; when the list is cleared it is null and
    // itemSelected() leaves the label as it was.
    connect(listBox1, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { itemSelected(current); });
}

SemperGui::~SemperGui() = default;

void SemperGui::languageChange()
{
    setWindowTitle(tr("Room/Acc"));
    // The label is the selection, so selection() stays empty until an item is highlighted.
    textLabel1->clear();
    pushButton1->setText(QString());
    pushButton2->setText(QString());
    pushButton3->setText(tr("F8 Process"));
    // F8 clicks the button, which accepts the dialog.
    pushButton3->setShortcut(QKeySequence(Qt::Key_F8));
}

QStringList SemperGui::entries(const QString& reply)
{
    QStringList found;
    // For example "<GST>...<EOF><ACC>...<EOF>" splits into the guest section, the account section
    // and a trailing empty one; the first empty section ends the loop, and a section with neither
    // tag is skipped.
    const QStringList sections = reply.split(QStringLiteral("<EOF>"));
    // Each section is a copy, so remove() can strip its tag in place.
    for (QString section : sections) {
        if (section.isEmpty())
            break;
        if (section.startsWith(QLatin1String("<GST>"))) {
            const QStringList fields = section.remove(QStringLiteral("<GST>")).split(QLatin1Char(','));
            // Guest groups are six fields; the loop ends at the first group whose first field is
            // empty. "101,Smith,x,J,y,In House" gives "101,Smith,J"; a group whose sixth field is
            // anything but exactly "In House" is left out.
            for (int h = 0; !field(fields, h).isEmpty(); h += 6) {
                if (field(fields, h + 5) == QLatin1String("In House"))
                    found << field(fields, h) + QLatin1Char(',') + field(fields, h + 1) + QLatin1Char(',') +
                                 field(fields, h + 3);
            }
        } else if (section.startsWith(QLatin1String("<ACC>"))) {
            const QStringList fields = section.remove(QStringLiteral("<ACC>")).split(QLatin1Char(','));
            // Account groups are four fields: "A1,x,Acme,y" gives "A1,Acme".
            for (int j = 0; !field(fields, j).isEmpty(); j += 4)
                found << field(fields, j) + QLatin1Char(',') + field(fields, j + 2);
        }
    }
    return found;
}

void SemperGui::setReply(const QString& reply)
{
    pushButton3->setPalette(TillPalettes::current().paleGreen);
    listBox1->clear();
    // "CASH SALE" is always row 0, ahead of the parsed entries.
    listBox1->addItem(tr("CASH SALE"));
    listBox1->addItems(entries(reply));
}

QString SemperGui::selection()
{
    return textLabel1->text();
}

void SemperGui::itemSelected(QListWidgetItem* item)
{
    if (item)
        textLabel1->setText(item->text());
}

void SemperGui::selUp()
{
    const int row = listBox1->currentRow();
    // At row 0, or with no current row (−1), nothing moves.
    if (row >= 1)
        listBox1->setCurrentRow(row - 1);
}

void SemperGui::selDown()
{
    const int row = listBox1->currentRow();
    // With no current row (−1) this selects row 0 when the list has any item.
    if (row + 1 < listBox1->count())
        listBox1->setCurrentRow(row + 1);
}
