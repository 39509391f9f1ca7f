#pragma once

#include <QString>

class QWidget;

// The picture chooser of the preferences (print logo, bank notes): a modal
// file dialog for PNG, XPM, JPEG and BMP files.
class PictureChooser
{
public:
    // The chosen file, or an empty text when none was chosen.
    static QString choose(QWidget* parent, const QString& folder = QString());
};
