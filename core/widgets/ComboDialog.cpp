/*
 * Builds a dialog with a bold prompt above a fixed drop-down list and an OK and Cancel row, where
 * OK accepts and Cancel rejects. setList() replaces the prompt and the items. selection() reads
 * the chosen text, normally after exec() returns. languageChange() sets the title, the button
 * texts and a fixed prompt.
 */
#include "core/widgets/ComboDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ComboDialog::ComboDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("MyDialog"));
    setModal(modal);
    setSizeGripEnabled(false);

    auto* dialogLayout = new QGridLayout(this);
    dialogLayout->setObjectName(QStringLiteral("MyDialogLayout"));
    dialogLayout->setContentsMargins(11, 11, 11, 11);
    dialogLayout->setSpacing(6);

    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    QFont boldFont = textLabel1->font();
    boldFont.setWeight(QFont::Bold);
    textLabel1->setFont(boldFont);
    dialogLayout->addWidget(textLabel1, 0, 0);

    comboBox1 = new QComboBox(this);
    comboBox1->setObjectName(QStringLiteral("comboBox1"));
    // The list is not editable, so the current text is always one of the items, or empty when
    // there are none.
    comboBox1->setEditable(false);
    // This only stops the user entering duplicates. Items added in code, as setList() adds them,
    // keep their duplicates.
    comboBox1->setDuplicatesEnabled(false);
    dialogLayout->addWidget(comboBox1, 1, 0);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("Layout1"));
    buttonRow->setSpacing(6);
    buttonRow->addStretch();
    buttonOk = new QPushButton(this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setAutoDefault(true);
    // As the default button, OK is pressed by Enter.
    buttonOk->setDefault(true);
    buttonRow->addWidget(buttonOk);
    buttonCancel = new QPushButton(this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(true);
    buttonRow->addWidget(buttonCancel);
    dialogLayout->addLayout(buttonRow, 2, 0);

    // The texts are set before sizing so minimumSizeHint() counts them; the dialog is at least 321
    // by 100.
    languageChange();
    resize(QSize(321, 100).expandedTo(minimumSizeHint()));

    connect(buttonOk, &QPushButton::clicked, this, &ComboDialog::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &ComboDialog::reject);
}

ComboDialog::~ComboDialog() = default;

void ComboDialog::setList(const QString& prompt, const QStringList& items)
{
    // Calling languageChange() afterwards puts its fixed prompt back over this one.
    textLabel1->setText(prompt);
    comboBox1->clear();
    // After the clear, the first added item becomes current.
    comboBox1->addItems(items);
}

QString ComboDialog::selection() const
{
    return comboBox1->currentText();
}

void ComboDialog::languageChange()
{
    setWindowTitle(tr("Brovanel"));
    textLabel1->setText(tr("Please select the Waiter to Cash Up"));
    buttonOk->setText(tr("&OK"));
    // Clears the shortcut that the ampersand in the text created.
    buttonOk->setShortcut(QKeySequence());
    buttonCancel->setText(tr("&Cancel"));
    buttonCancel->setShortcut(QKeySequence());
}
