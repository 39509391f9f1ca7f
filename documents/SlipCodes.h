#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The control-code stage of a slip: code tags such as "<B>" or "<CUT>"
// become the printer's bytes, the INIT bytes go in front, the EOP bytes
// behind, and "<SNAPSCAN>" becomes the QR bit image. The code lists come
// from "/SlipCodes/" (80 columns) or "/Slip40Codes/" (40 columns).
class SlipCodes
{
public:
    // Reads one setting of the group: (name, default) -> value.
    using Reader = std::function<QString(const QString& name, const QString& defaultValue)>;

    // The default BitImage value; only this value makes an image.
    static const QString DefaultBitImage;
    static constexpr int MaxCodes = 31;

    explicit SlipCodes(bool slip40, Reader reader);

    // Decimal byte values separated by commas: at most 31 fields, the first
    // empty field ends the list, a field that is not a number reads as 0,
    // each byte is the number's low 8 bits.
    static QByteArray parseList(const QString& text);
    static QString defaultValue(bool slip40, const QString& name);
    static QString group(bool slip40);

    // The bytes of one code setting of this group.
    QByteArray code(const QString& name) const;

    // Runs the stage on a slip (one character per byte). `bitImage` is the
    // image printed in place of each "<SNAPSCAN>" when `withImage` is set;
    // otherwise the tag vanishes. Codes longer than their tag are inserted,
    // shorter ones are padded with blanks so later columns stay in place.
    QString apply(const QString& slip, bool withImage, const QByteArray& bitImage) const;

private:
    void replaceTag(QString& text, const QString& tag, const QString& lower, const QByteArray& bytes,
                    QList<qsizetype>& reserves) const;

    bool m_slip40;
    Reader m_reader;
};
