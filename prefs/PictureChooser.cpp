/*
 * Shows a modal dialog for one existing PNG, XPM, JPEG or BMP file, opening in the given folder
 * only when it is named and exists. It returns the first selected path, or an empty string when
 * the dialog is cancelled or nothing is selected.
 */
#include "prefs/PictureChooser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

QString PictureChooser::choose(QWidget* parent, const QString& folder)
{
    QFileDialog chooser(parent, QCoreApplication::translate("Prefs", "Choose a logo"));
    chooser.setObjectName(QCoreApplication::translate("Prefs", "Open file dialog"));
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilter(QCoreApplication::translate("Prefs", "Images (*.png *.xpm *.jpg *.bmp)"));
    if (!folder.isEmpty() && QDir(folder).exists())
        chooser.setDirectory(folder);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return QString();
    return chooser.selectedFiles().constFirst();
}
