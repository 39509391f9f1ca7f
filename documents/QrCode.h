#pragma once

#include <QByteArray>
#include <QImage>

// A QR code symbol: width x width modules, a module dark when bit 0 of its
// byte is set (the layout libqrencode gives).
class QrCode
{
public:
    QrCode() = default;
    QrCode(int width, const QByteArray& modules);

    // Encodes 8-bit text: smallest version, level L, 8-bit mode, case
    // sensitive. An empty code when the library gives none.
    static QrCode encode(const QByteArray& text);

    bool isNull() const { return m_width <= 0; }
    int width() const { return m_width; }
    const QByteArray& modules() const { return m_modules; }
    // Rows or columns outside the symbol count as light.
    bool isDark(int column, int row) const;

    // One pixel per module, then scaled to `scale` pixels per module; no
    // quiet zone.
    QImage image(int scale) const;

    // The 24-dot bit image for a slip printer (ESC * 33 per band of three
    // rows, 8 x 8 dots per module), with its indent, lead-in and caption.
    QByteArray bitImage() const;
    static qsizetype bitImageSize(int width);

private:
    int m_width = 0;
    QByteArray m_modules;
};
