/*
 * Turns the code tags of a slip into printer control bytes read from settings, and reserves room
 * for a bit image. Each code is read through the Reader as a comma-separated list of decimals,
 * with the catalogue default of the 80- or 40-column group as fallback. apply() replaces tags in a
 * fixed order and records where image space was reserved. It shifts those positions as later codes
 * grow or shrink the text, and writes the image bytes in last, so no image byte is ever read as a
 * tag.
 */
#include "documents/SlipCodes.h"

#include "core/base/SettingsCatalogue.h"
#include "core/base/SettingsKeys.h"

namespace {

struct TagCode
{
    const char* tag;
    const char* setting;
};

// In the order the tags are handled.
const TagCode tagsBeforeImage[] = {
    {"<LOGO>", "LOGO"},    {"<B>", "BOLD"}, {"</B>", "BOLDOFF"}, {"<D>", "DOUBLE"},
    {"</D>", "DOUBLEOFF"}, {"<EM>", "EMP"}, {"</EM>", "EMPOFF"},
};
// These run after the image space is reserved, so their growth moves the reserved positions.
const TagCode tagsAfterImage[] = {{"<CUT>", "CUT"}, {"<ICUT>", "ICUT"}};

const QString snapScanTag = QStringLiteral("<SNAPSCAN>");

} // namespace

const QString SlipCodes::DefaultBitImage = QStringLiteral("ESC * m nL nH d1...dk");

SlipCodes::SlipCodes(bool slip40, Reader reader) : m_slip40(slip40), m_reader(std::move(reader)) {}

// Example: "27, 64,,5" gives bytes 27 and 64, because the empty third field ends the list; "300"
// gives 44 (300 & 0xFF), "-1" gives 255, and "x" gives 0.
QByteArray SlipCodes::parseList(const QString& text)
{
    QByteArray bytes;
    const QStringList fields = text.split(QLatin1Char(','));
    for (qsizetype i = 0; i < fields.size() && i < MaxCodes; ++i) {
        const QString& field = fields.at(i);
        if (field.isEmpty())
            break;
        bool ok = false;
        // Blanks around a number are allowed; only the trimmed field has to parse.
        qlonglong value = field.trimmed().toLongLong(&ok);
        if (!ok)
            value = 0;
        bytes.append(static_cast<char>(value & 0xFF));
    }
    return bytes;
}

QString SlipCodes::defaultValue(bool slip40, const QString& name)
{
    return SettingsCatalogue::defaultText(group(slip40) + name);
}

QString SlipCodes::group(bool slip40)
{
    return slip40 ? SettingsKeys::Slip40CodesGroup : SettingsKeys::SlipCodesGroup;
}

QByteArray SlipCodes::code(const QString& name) const
{
    return parseList(m_reader(name, defaultValue(m_slip40, name)));
}

void SlipCodes::replaceTag(QString& text, const QString& tag, const QString& lower, const QByteArray& bytes,
                           QList<qsizetype>& reserves) const
{
    // The lowercase spelling is first made the canonical tag, so both spellings get the same code;
    // mixed case such as "<Cut>" stays text.
    text.replace(lower, tag);
    QString replacement = QString::fromLatin1(bytes);
    // Example: "<B>" with a two-byte code becomes those bytes plus one blank, a growth of 0; a
    // five-byte code grows the text by 2 per occurrence.
    if (replacement.size() < tag.size())
        replacement = replacement.leftJustified(tag.size(), QLatin1Char(' '));
    const qsizetype growth = replacement.size() - tag.size();
    qsizetype from = 0;
    while ((from = text.indexOf(tag, from)) >= 0) {
        text.replace(from, tag.size(), replacement);
        // Only reserves that start after this tag's position move, by the change in length.
        for (qsizetype& reserve : reserves) {
            if (reserve > from)
                reserve += growth;
        }
        // Go on behind the code: its bytes are never read as a tag again.
        from += replacement.size();
    }
}

QString SlipCodes::apply(const QString& slip, bool withImage, const QByteArray& bitImage) const
{
    QString text = slip;
    QList<qsizetype> reserves;

    for (const TagCode& t : tagsBeforeImage) {
        const QString tag = QString::fromLatin1(t.tag);
        replaceTag(text, tag, tag.toLower(), code(QString::fromLatin1(t.setting)), reserves);
    }

    text.replace(QStringLiteral("<snapscan>"), snapScanTag);
    if (!withImage) {
        text.remove(snapScanTag);
    } else if (m_reader(QStringLiteral("BitImage"), DefaultBitImage) == DefaultBitImage) {
        // The reserve is as long as the image, so writing the image in later does not change the
        // text's length or move other reserves.
        const QString reserve(bitImage.size(), QLatin1Char(' '));
        qsizetype from = 0;
        while ((from = text.indexOf(snapScanTag, from)) >= 0) {
            text.replace(from, snapScanTag.size(), reserve);
            reserves.append(from);
            from += reserve.size();
        }
    }

    for (const TagCode& t : tagsAfterImage) {
        const QString tag = QString::fromLatin1(t.tag);
        replaceTag(text, tag, tag.toLower(), code(QString::fromLatin1(t.setting)), reserves);
    }

    // INIT goes in front after all tags are replaced, so its bytes are never parsed as tags, and
    // every reserve moves right by its length.
    const QByteArray init = code(QStringLiteral("INIT"));
    if (!init.isEmpty()) {
        text.prepend(QString::fromLatin1(init));
        for (qsizetype& reserve : reserves)
            reserve += init.size();
    }
    const QByteArray eop = code(QStringLiteral("EOP"));
    if (!eop.isEmpty())
        text.append(QString::fromLatin1(eop));

    const QString image = QString::fromLatin1(bitImage);
    // Each reserve is overwritten with the image only now, after every code is in place.
    for (qsizetype reserve : reserves)
        text.replace(reserve, image.size(), image);
    return text;
}
