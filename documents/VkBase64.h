#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Base64 text (RFC 4648, section 4) for the inline parts of mailed
// documents, broken after every 76 characters by a single line feed; the
// mail client turns line feeds into CR LF on the wire.
class VkBase64 : public QObject
{
    Q_OBJECT

public:
    static constexpr int LineLength = 76;

    explicit VkBase64();
    ~VkBase64() override;

    QString encode(const QByteArray& data) const;

private:
    QString alphabet;
};
