#pragma once

#include <QPair>
#include <QString>
#include <QStringList>

// Writes a print document in the layout the document printer reads: the
// root element `velkora` on lines of its own, each element opened on its
// own line two blanks in, one attribute per line four blanks in, and each
// element closed by "/>" on a line of its own. Values are written as given:
// the caller escapes them (Utility::xmlQuote) or knows them to be plain.
class DocumentWriter
{
public:
    DocumentWriter();

    // Starts an element; attributes follow with add().
    void open(const QString& element);
    void add(const QString& name, const QString& value);
    void close();
    // An element whose attributes stand on one line.
    void inlineElement(const QString& element, const QList<QPair<QString, QString>>& attributes);

    QString finish();

private:
    QString m_text;
};
