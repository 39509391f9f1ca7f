/*
 * Encodes bytes as padded Base64, three input bytes to four characters, adding a line feed after
 * every LineLength characters written.
 */
#include "documents/VkBase64.h"

VkBase64::VkBase64()
    : alphabet(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"))
{
}

VkBase64::~VkBase64() = default;

QString VkBase64::encode(const QByteArray& data) const
{
    QString text;
    const qsizetype groups = (data.size() + 2) / 3;
    // Four characters per group plus one line feed per full line. For example, 57 bytes make 19
    // groups, 76 characters and one line feed, so such text ends with a line feed.
    text.reserve(groups * 4 + groups * 4 / LineLength + 1);

    int column = 0;
    auto put = [&](QChar c) {
        text.append(c);
        if (++column == LineLength) {
            text.append(QLatin1Char('\n'));
            column = 0;
        }
    };

    for (qsizetype i = 0; i < data.size(); i += 3) {
        // A short last group reads the missing bytes as zero. One byte left gives two characters
        // and "==", and two give three characters and "=".
        const qsizetype left = data.size() - i;
        const uint b1 = static_cast<uchar>(data.at(i));
        const uint b2 = left > 1 ? static_cast<uchar>(data.at(i + 1)) : 0;
        const uint b3 = left > 2 ? static_cast<uchar>(data.at(i + 2)) : 0;
        const uint triple = (b1 << 16) | (b2 << 8) | b3;

        put(alphabet.at((triple >> 18) & 0x3f));
        put(alphabet.at((triple >> 12) & 0x3f));
        put(left > 1 ? alphabet.at((triple >> 6) & 0x3f) : QLatin1Char('='));
        put(left > 2 ? alphabet.at(triple & 0x3f) : QLatin1Char('='));
    }
    return text;
}
