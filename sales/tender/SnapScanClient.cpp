/*
 * Performs one HTTPS GET with libcurl and fills a Response with the HTTP status, the body and any
 * error text. httpWriteCallback gathers the body into Response::body and refuses to let it pass
 * maxBodyBytes. Only https is allowed, redirects are not followed, and the peer's certificate and
 * host name are checked, against the instance's CA file or else the process-wide one set by
 * setDefaultCaFile().
 */
#include "sales/tender/SnapScanClient.h"

#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {
QString& defaultCaFile()
{
    // One path for the whole process, empty until set; when both it and the instance's file are
    // empty, no CA file is given to curl.
    static QString path;
    return path;
}
} // namespace

void SnapScanClient::setDefaultCaFile(const QString& path)
{
    defaultCaFile() = path;
}

size_t httpWriteCallback(char* data, size_t size, size_t count, void* buffer)
{
    auto* body = static_cast<QByteArray*>(buffer);
    const size_t bytes = size * count;
    // The body never passes maxBodyBytes: a chunk that would cross it is refused whole.
    if (bytes > size_t(SnapScanClient::maxBodyBytes - body->size()))
        return 0; // curl then ends the transfer with an error
    body->append(data, qsizetype(bytes));
    return bytes;
}

QByteArray SnapScanClient::verifyUrl(const QString& host, const QString& merchant, int invoice)
{
    // Only the merchant is percent-encoded; the host goes in as given. Merchant "a b" with invoice
    // 7 gives ".../snapscan/verify?merchant=a%20b&id=7".
    return QByteArrayLiteral("https://") + host.toUtf8() + QByteArrayLiteral("/snapscan/verify?merchant=") +
           QUrl::toPercentEncoding(merchant) + QByteArrayLiteral("&id=") + QByteArray::number(invoice);
}

bool SnapScanClient::get(const QByteArray& url, Response* response) const
{
    *response = Response();
    // The handle and the header list are freed on every return.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return false;
    curl_slist* headers = curl_slist_append(nullptr, "Accept: */*");
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, &curl_slist_free_all);

    CURL* handle = curl.get();
    const QByteArray caFile = (m_caFile.isEmpty() ? defaultCaFile() : m_caFile).toLocal8Bit();
    // Zeroed, so when curl writes no message the text of the result code is used.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(handle, CURLOPT_HEADER, 0L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Brovanel");
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, long(m_timeoutSeconds));
    // Keeps libcurl from using signals for its time-out.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &httpWriteCallback);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response->body);
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());

    const CURLcode result = curl_easy_perform(handle);
    // The status is read even after a failed transfer; it stays 0 when no response arrived.
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response->status);
    response->transferred = result == CURLE_OK;
    if (!response->transferred)
        response->error = QString::fromLocal8Bit(errorText[0] ? errorText : curl_easy_strerror(result));
    // false only when no handle could be made; a failed transfer still returns true with
    // transferred false, so callers must check transferred.
    return true;
}
