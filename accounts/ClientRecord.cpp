/*
 * Prepares and checks a client record before it is stored. upperCased returns a copy with every
 * text field upper-cased. refusal checks each text field against its column width in a fixed
 * order, then the e-mail address, then both discounts, and returns a translated message for the
 * first problem or an empty string.
 */
#include "accounts/ClientRecord.h"

#include <QRegularExpression>

namespace {

// Widths of the Clients columns.
constexpr int NameWidth = 255;
constexpr int AddressWidth = 255;
constexpr int NotesWidth = 255;
constexpr int ShortWidth = 64;

} // namespace

ClientRecord ClientRecord::upperCased() const
{
    ClientRecord upper = *this;
    // Only the ten texts change; the flags, tier and discounts are copied as they are.
    for (QString* text : {&upper.name, &upper.shipping, &upper.postal, &upper.email, &upper.idNo,
                          &upper.phone, &upper.fax, &upper.cell, &upper.notes, &upper.vatNo})
        *text = text->toUpper();
    return upper;
}

QString ClientRecord::refusal() const
{
    // The entries refer to this record's strings, so the table is only valid within this call.
    const struct
    {
        const QString& text;
        int width;
        const char* label;
    } fields[] = {
        {name, NameWidth, QT_TR_NOOP("name")},
        {shipping, AddressWidth, QT_TR_NOOP("shipping address")},
        {postal, AddressWidth, QT_TR_NOOP("postal address")},
        {email, ShortWidth, QT_TR_NOOP("e-mail address")},
        {idNo, ShortWidth, QT_TR_NOOP("ID number")},
        {phone, ShortWidth, QT_TR_NOOP("phone number")},
        {fax, ShortWidth, QT_TR_NOOP("fax number")},
        {cell, ShortWidth, QT_TR_NOOP("cell number")},
        {notes, NotesWidth, QT_TR_NOOP("notes")},
        {vatNo, ShortWidth, QT_TR_NOOP("VAT number")},
    };
    for (const auto& field : fields) {
        // size counts UTF-16 units, so a character outside the basic plane counts as two.
        if (field.text.size() > field.width)
            return tr("The %1 may hold at most %2 characters; it has %3.")
                .arg(tr(field.label))
                .arg(field.width)
                .arg(field.text.size());
    }
    // An empty address is allowed; only a non-empty one must match.
    if (!email.isEmpty() && !isEmailAddress(email))
        return tr("\"%1\" is not an e-mail address.").arg(email);
    for (const double discount : {merchDiscount, otherDiscount}) {
        // Both bounds are inclusive: 0 and 99.999 pass, 100 and -0.5 are refused.
        if (discount < 0.0 || discount > MaxDiscount)
            return tr("A discount lies between 0 and %1 %.").arg(MaxDiscount);
    }
    return {};
}

bool ClientRecord::isEmailAddress(const QString& address)
{
    // Local part: letters, digits and the usual marks, dots only between
    // them; domain: two or more labels of letters, digits and inner hyphens.
    static const QRegularExpression mailbox(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
                       "@([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\\.)+[A-Za-z]([A-Za-z0-9-]*[A-Za-z0-9])?$"));
    // The length limit is tested before the pattern, so a longer address is refused without
    // matching.
    return address.size() <= 254 && mailbox.match(address).hasMatch();
}
