#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class QFileDialog;
class QLabel;
class QPushButton;
class QWidget;

// The pieces the three catalogue windows build alike: their buttons and
// labels, and the touch-picture chooser with its removal question.
class CatalogueForm
{
public:
    static QPushButton* button(QWidget* parent, const char* name, bool bold);
    // Right-aligned and vertically centred.
    static QLabel* rightLabel(QWidget* parent, const char* name);

    // The modal picture chooser, made once per window and reused.
    static QFileDialog* imageChooser(QWidget* parent);
    // Runs the chooser: the chosen file (empty when none was marked), or
    // nullopt when the user cancelled.
    static std::optional<QString> chooseImageFile(QFileDialog* chooser);
    // "Do you wish to remove the Touch Icon ?", No being the default.
    static bool confirmIconRemoval(QWidget* parent);
    // A touch button's picture: the file chosen, an empty text when the
    // user cancelled the chooser and then confirmed removing the picture,
    // nullopt when the picture stays as it is.
    static std::optional<QString> chooseTouchIconFile(QFileDialog* chooser, QWidget* parent);
    // The picture in `fileName` scaled smoothly to fit 56 x 56; null when the
    // file is no picture.
    static QImage touchIconFrom(const QString& fileName);

    // A touch button's picture and its text as stored.
    struct TouchIcon
    {
        QImage image;
        QByteArray stored;
    };
    // Runs the chooser for an item's or a composition's touch button: the
    // new picture, an empty one when the user removed it, or nullopt when
    // the picture stays as it is (cancelled, or a file that is no picture).
    static std::optional<TouchIcon> chooseTouchIcon(QFileDialog* chooser, QWidget* parent);
    // The picture in `fileName`; nullopt when the file is no picture.
    static std::optional<TouchIcon> touchIconFromFile(const QString& fileName);
};
