/*
 * Keeps one process-wide table of named images, created on first use, which the preview view and
 * the print document consult whenever HTML asks for an image; images are set by name before
 * rendering and removed by name.
 */
#include "documents/DocumentImages.h"

#include <QHash>
#include <QUrl>

namespace {

QHash<QString, QImage>& catalogue()
{
    static QHash<QString, QImage> images;
    return images;
}

} // namespace

void DocumentImages::set(const QString& name, const QImage& image)
{
    catalogue().insert(name, image);
}

void DocumentImages::remove(const QString& name)
{
    catalogue().remove(name);
}

QImage DocumentImages::image(const QString& name)
{
    return catalogue().value(name);
}

// The full URL text is tried first, then only its file name, so a URL whose last part is a stored
// name still finds it.
QVariant DocumentImages::resource(const QUrl& url)
{
    const auto& images = catalogue();
    auto it = images.constFind(url.toString());
    if (it == images.constEnd())
        it = images.constFind(url.fileName());
    if (it == images.constEnd())
        return QVariant();
    return QVariant(*it);
}

DocumentView::DocumentView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
}

QVariant DocumentView::loadResource(int type, const QUrl& name)
{
    // An unknown image gives a null variant instead of falling back to QTextBrowser; other
    // resource types go to the base class.
    if (type == QTextDocument::ImageResource) {
        const QVariant image = DocumentImages::resource(name);
        if (image.isValid())
            return image;
        return QVariant(); // no files are read for a document
    }
    return QTextBrowser::loadResource(type, name);
}

ImageTextDocument::ImageTextDocument(QObject* parent) : QTextDocument(parent) {}

QVariant ImageTextDocument::loadResource(int type, const QUrl& name)
{
    if (type == QTextDocument::ImageResource)
        return DocumentImages::resource(name);
    return QTextDocument::loadResource(type, name);
}
