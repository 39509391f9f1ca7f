/*
 * Holds a QR symbol as width x width module bytes, builds one with libqrencode, and draws it
 * either as a scaled image or as slip-printer bit image bytes; isDark is the one reader of the
 * modules and answers light outside the symbol.
 */
#include "documents/QrCode.h"

#include <qrencode.h>

QrCode::QrCode(int width, const QByteArray& modules) : m_width(width), m_modules(modules)
{
    // A negative width or too few bytes leaves a null code, so isDark never reads past the data.
    if (m_width < 0 || m_modules.size() < qsizetype(m_width) * m_width)
        m_width = 0;
}

QrCode QrCode::encode(const QByteArray& text)
{
    QRcode* code = QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (!code)
        return QrCode();
    // The module bytes are copied before QRcode_free releases the library's buffer.
    const QrCode result(code->width, QByteArray(reinterpret_cast<const char*>(code->data),
                                                qsizetype(code->width) * code->width));
    QRcode_free(code);
    return result;
}

bool QrCode::isDark(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_width || row >= m_width)
        return false;
    return (static_cast<uchar>(m_modules.at(qsizetype(row) * m_width + column)) & 1) != 0;
}

QImage QrCode::image(int scale) const
{
    if (isNull())
        return QImage();
    QImage modules(m_width, m_width, QImage::Format_RGB32);
    modules.fill(Qt::white);
    for (int y = 0; y < m_width; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (isDark(x, y))
                modules.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    return modules.scaled(m_width * scale, m_width * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

namespace {

int indentFor(int width)
{
    // Example: width 21 gives (512 - 168) / 25.4 = 13.5, so 13 blanks.
    const int indent = static_cast<int>((512 - 8 * width) / 25.4);
    return indent < 0 ? 0 : indent;
}

} // namespace

qsizetype QrCode::bitImageSize(int width)
{
    // Matches bitImage exactly: 2 lead-in and 26 trailer bytes, and per band the indent, 8 command
    // bytes and 24 bytes per module. Width 21: 8 bands of 13 + 8 + 504, so 4228 bytes.
    return 28 + qsizetype(width / 3 + 1) * (indentFor(width) + 8 + 24 * qsizetype(width));
}

QByteArray QrCode::bitImage() const
{
    QByteArray bytes;
    if (isNull())
        return bytes;
    const int w = m_width;
    const int indent = indentFor(w);
    const int dotColumns = 8 * w;
    bytes.reserve(bitImageSize(w));
    bytes.append("\n\n");
    // Bands run past the last row; isDark reports those extra rows light.
    for (int r = 0; r < 3 * (w / 3) + 3; r += 3) {
        bytes.append(QByteArray(indent, ' '));
        bytes.append("\x1b\x2a\x21");
        // The dot count goes low byte first: width 21 gives 168, sent as 168 and 0.
        bytes.append(static_cast<char>(dotColumns & 0xFF));
        bytes.append(static_cast<char>((dotColumns >> 8) & 0xFF));
        for (int x = 0; x < w; ++x) {
            const char d0 = isDark(x, r) ? char(0xFF) : char(0);
            const char d1 = isDark(x, r + 1) ? char(0xFF) : char(0);
            const char d2 = isDark(x, r + 2) ? char(0xFF) : char(0);
            for (int i = 0; i < 8; ++i) {
                bytes.append(d0);
                bytes.append(d1);
                bytes.append(d2);
            }
        }
        bytes.append("\x1b\x4a\x03");
    }
    bytes.append('\n');
    bytes.append(QByteArray(16, ' '));
    bytes.append("SnapScan\n");
    return bytes;
}
