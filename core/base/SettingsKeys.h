#pragma once

#include <QLatin1String>
#include <QString>

// The names of the till's settings, spelled once. The keys keep the spelling
// the shops' settings files already hold; the store compares them without
// regard to case. Each key's type, writers, readers and its one default are
// in SettingsCatalogue: read with Settings::text(), number(), flag() or
// decimal(), which take the default from there.
namespace SettingsKeys {

// Installation and database connection
inline constexpr QLatin1String InstallDir("/Global/InstallDir");
inline constexpr QLatin1String DBDriver("/Global/DBDriver");
inline constexpr QLatin1String DBServer("/Global/DBServer");
inline constexpr QLatin1String DBName("/Global/DBName");
inline constexpr QLatin1String DBUser("/Global/DBUser");
inline constexpr QLatin1String DBPassword("/Global/DBPassword");
inline constexpr QLatin1String DBPort("/Global/DBPport");

// Language, look and behaviour of the till
inline constexpr QLatin1String Language("/Global/i18n");
inline constexpr QLatin1String ButtonColourMode("/Global/ButtonColourMode");
inline constexpr QLatin1String FullScreen("/Global/FullScreen");
inline constexpr QLatin1String QtyCheck("/Global/QtyCheck");
inline constexpr QLatin1String LogActions("/Global/LogActions");
inline constexpr QLatin1String TouchFont("/Global/TouchFont");
inline constexpr QLatin1String TouchFontSize("/Global/TouchFontSize");
inline constexpr QLatin1String TouchFontWeight("/Global/TouchFontWeight");
inline constexpr QLatin1String ListFont("/Global/ListFont");
inline constexpr QLatin1String ListFontSize("/Global/ListFontSize");
inline constexpr QLatin1String ListFontWeight("/Global/ListFontWeight");
inline constexpr QLatin1String TableSelectWidth("/Global/TableSelectWidth");
inline constexpr QLatin1String TableSelectHeight("/Global/TableSelectHeight");
inline constexpr QLatin1String TextColor("/Global/TextColor");
inline constexpr QLatin1String RedBg("/Global/RedBg");
inline constexpr QLatin1String BlueBg("/Global/BlueBg");
inline constexpr QLatin1String DarkBlueBg("/Global/DarkBlueBg");
inline constexpr QLatin1String SemperEnabled("/Global/Semper/Enabled");
// The preferences save the port as "/Global/Semper/Port"; the store's keys
// ignore case, so both spellings are this one entry.
inline constexpr QLatin1String SemperHost("/Global/Semper/Host");
inline constexpr QLatin1String SemperPort("/Global/Semper/port");
inline constexpr QLatin1String SemperTerm("/Global/Semper/Term");
inline constexpr QLatin1String SemperNewVersion("/Global/Semper/NewVersion");
inline constexpr QLatin1String PrintReceipt("/Global/PrintReceipt");
inline constexpr QLatin1String TakeOutChange("/Global/TakeOutChange");
inline constexpr QLatin1String BackupCmd("/Global/BackupCmd");
inline constexpr QLatin1String Debug("/Jorv/Debug");

// Customer display pole and cash drawer
inline constexpr QLatin1String DisplayPole("/Global/DisplayPole");
inline constexpr QLatin1String DisplaySpeed("/Global/DisplaySpeed");
inline constexpr QLatin1String DisplayDSR("/Global/DisplayDSR");
inline constexpr QLatin1String CashDraw("/Global/CashDraw");
inline constexpr QLatin1String CashDrawSpeed("/Global/CashDrawSpeed");
inline constexpr QLatin1String CashDrawDSR("/Global/CashDrawDSR");

// Documents, preview and mail
inline constexpr QLatin1String PrintLogo("/Global/PrintLogo");
inline constexpr QLatin1String SnapScanEnabled("/Global/SnapScan/Enabled");
inline constexpr QLatin1String SnapScanHost("/Global/SnapScan/Host");
inline constexpr QLatin1String SnapScanMerchantId("/Global/SnapScan/MerchantId");
inline constexpr QLatin1String FromEmail("/Global/FromEmail");
inline constexpr QLatin1String SmtpServer("/Global/SmtpServer");
inline constexpr QLatin1String SmtpPort("/Global/SmtpPort");
inline constexpr QLatin1String PreviewWidth("/Misc/PreviewWidth");
inline constexpr QLatin1String PreviewHeight("/Misc/PreviewHeight");
inline constexpr QLatin1String PreviewFontSize("/Misc/PreviewFontSize");
inline constexpr QLatin1String RichTextFont("/Misc/RichTextFont");
inline constexpr QLatin1String RichTextFontSize("/Misc/RichTextFontSize");
inline constexpr QLatin1String RichTextZoom("/Misc/RichTextZoom");
inline constexpr QLatin1String RichTextWidth("/Misc/RichTextWidth");
inline constexpr QLatin1String RichTextHeight("/Misc/RichTextHeight");
inline constexpr QLatin1String RichTextLines("/Misc/RichTextLines");

// The five printer roles: a group each, with the same entries.
inline constexpr QLatin1String ReceiptPrinterGroup("/ReceiptPrinter/");
inline constexpr QLatin1String InvoicePrinterGroup("/InvoicePrinter/");
inline constexpr QLatin1String MailPrinterGroup("/MailPrinter/");
inline constexpr QLatin1String LabelPrinterGroup("/LabelPrinter/");
inline constexpr QLatin1String KitchenPrinterGroup("/KitchenPrinter/");
inline constexpr QLatin1String PrinterName("PrinterName");
inline constexpr QLatin1String PrinterOrientation("Orientation");
inline constexpr QLatin1String PrinterPageSize("PageSize");
inline constexpr QLatin1String PrinterColorMode("ColorMode");
inline constexpr QLatin1String PrinterNumCopies("NumCopies");
inline constexpr QLatin1String PrinterMargin("Margin");
inline constexpr QLatin1String PrinterMode("Mode");
inline constexpr QLatin1String PrinterPreview("Preview");

// Slip printer control codes of the 80- and 40-column slips, by code name.
inline constexpr QLatin1String SlipCodesGroup("/SlipCodes/");
inline constexpr QLatin1String Slip40CodesGroup("/Slip40Codes/");

// Written at login
inline constexpr QLatin1String Initials("/Volatile/Initials");

// "/Global/BankNote1Logo" .. "/Global/BankNote6Logo"
inline QString bankNoteLogo(int note)
{
    return QStringLiteral("/Global/BankNote%1Logo").arg(note);
}

// "/Global/BankNote1Value" .. "/Global/BankNote6Value"
inline QString bankNoteValue(int note)
{
    return QStringLiteral("/Global/BankNote%1Value").arg(note);
}

// The mail address history "/Global/Email0" .. "/Global/Email9".
inline QString emailHistory(int index)
{
    return QStringLiteral("/Global/Email%1").arg(index);
}

// The name of the user's cash account, written at login.
inline QString cashAccount(const QString& user)
{
    return QStringLiteral("/Personal/CashAcc/") + user;
}

// A user's own layout entry: "/Personal/" + entry + user, the entries being
// the names below ("noone" holds the waiting screen's).
inline QString personal(QLatin1String entry, const QString& user)
{
    return QStringLiteral("/Personal/") + entry + user;
}
inline constexpr QLatin1String VendPage("VendPage/");
inline constexpr QLatin1String GUIStyle("GUIStyle/");
inline constexpr QLatin1String Left("left/");
inline constexpr QLatin1String Top("top/");
inline constexpr QLatin1String Width("width/");
inline constexpr QLatin1String Height("height/");
inline constexpr QLatin1String Split("split/");
inline constexpr QLatin1String QtyWidth("QtyWidth/");
inline constexpr QLatin1String DescriptionWidth("DescriptionWidth/");
inline constexpr QLatin1String DiscWidth("DiscWidth/");
inline constexpr QLatin1String AmountWidth("AmountWidth/");

} // namespace SettingsKeys
