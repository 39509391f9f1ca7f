#pragma once

#include <QImage>
#include <QString>
#include <QTextBrowser>
#include <QTextDocument>

// The images that document HTML names by plain words ("PrintLogo",
// "SnapScanQR"), shared by the preview, page printing and anyone else
// showing document HTML.
class DocumentImages
{
public:
    static void set(const QString& name, const QImage& image);
    static void remove(const QString& name);
    static QImage image(const QString& name);
    // The image a resource URL names, or a null variant.
    static QVariant resource(const QUrl& url);
};

// A text browser that finds the document images.
class DocumentView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit DocumentView(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

// A text document (for printing) that finds the document images.
class ImageTextDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit ImageTextDocument(QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
