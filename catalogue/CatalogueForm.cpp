/*
 * Builds the widgets that the catalogue windows share, and runs the choice of a touch picture in
 * layers. chooseImageFile runs the dialog, and chooseTouchIconFile adds the removal question when
 * the dialog is cancelled. chooseTouchIcon or touchIconFromFile then turn a file into a picture
 * that fits 56 x 56, together with its stored text. Texts are translated in the context of the
 * parent window's class, so each window's own translations serve them.
 */
#include "catalogue/CatalogueForm.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "till/Utility.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace {

// Texts of the windows' own translation context.
QString translated(const QWidget* window, const char* text)
{
    // The context is the class name of the window passed in, so the same source text takes each
    // window's own translation.
    return QCoreApplication::translate(window->metaObject()->className(), text);
}

} // namespace

QPushButton* CatalogueForm::button(QWidget* parent, const char* name, bool bold)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Auto-default stays off, so pressing Enter in a field of a dialog does not click this button.
    button->setAutoDefault(false);
    if (bold) {
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
    }
    return button;
}

QLabel* CatalogueForm::rightLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QFileDialog* CatalogueForm::imageChooser(QWidget* parent)
{
    auto* chooser = new QFileDialog(parent);
    chooser->setObjectName(translated(parent, "Choose Image"));
    chooser->setModal(true);
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setNameFilters({QStringLiteral("Common images (*.jpg *.png *.bmp *.xpm)"),
                             QStringLiteral("Portable images (*.pbm *.pgm *.png *.ppm)"),
                             QStringLiteral("All files (*)")});
    return chooser;
}

std::optional<QString> CatalogueForm::chooseImageFile(QFileDialog* chooser)
{
    if (chooser->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = chooser->selectedFiles();
    // An accepted dialog with no file marked gives an empty string rather than nullopt;
    // chooseTouchIconFile treats that as leaving the picture alone.
    return files.isEmpty() ? QString() : files.first();
}

bool CatalogueForm::confirmIconRemoval(QWidget* parent)
{
    // Yes is answer 0 and No is answer 1, so only Yes returns true; the 1s pick No for the
    // default.
    return MessageBox::ask(parent, QMessageBox::Question, QStringLiteral("Brovanel"),
                           translated(parent, "Do you wish to remove the Touch Icon ?"),
                           {translated(parent, "&Yes"), translated(parent, "&No")}, 1, 1) == 0;
}

std::optional<QString> CatalogueForm::chooseTouchIconFile(QFileDialog* chooser, QWidget* parent)
{
    if (const std::optional<QString> file = chooseImageFile(chooser))
        return file->isEmpty() ? std::nullopt : file;
    if (confirmIconRemoval(parent))
        return QString();
    return std::nullopt;
}

QImage CatalogueForm::touchIconFrom(const QString& fileName)
{
    QImage picture;
    if (!picture.load(fileName))
        return QImage();
    // KeepAspectRatio fits the longer side, so a 200 x 100 picture becomes 56 x 28.
    return picture.scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::optional<CatalogueForm::TouchIcon> CatalogueForm::chooseTouchIcon(QFileDialog* chooser, QWidget* parent)
{
    const std::optional<QString> file = chooseTouchIconFile(chooser, parent);
    if (!file)
        return std::nullopt;
    if (file->isEmpty())
        return TouchIcon{};
    return touchIconFromFile(*file);
}

std::optional<CatalogueForm::TouchIcon> CatalogueForm::touchIconFromFile(const QString& fileName)
{
    const QImage icon = touchIconFrom(fileName);
    if (icon.isNull())
        return std::nullopt;
    // The stored text is made from the scaled image, not from the file, so it never holds more
    // than 56 x 56 pixels.
    return TouchIcon{icon, utility->imageToText(icon, 32)};
}
