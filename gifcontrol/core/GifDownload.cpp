/*
 * Downloads one address with libcurl, blocking the caller until the transfer ends or a limit stops
 * it. While curl_easy_perform runs, curl hands each piece of the body to writeBody, which counts
 * it in the Sink and passes it to the device. After a failure the device may hold part of the
 * body, so its content counts only when fetch returns true.
 */
#include "GifDownload.h"
#include <QIODevice>
#include <curl/curl.h>
#include <mutex>

namespace {

struct Sink {
    QIODevice *device = nullptr;
    qint64 written = 0;
    bool tooLarge = false;
};

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const qint64 n = qint64(size * count);
    // Tested before writing, so the device never receives more than kMaxBytes; a body of exactly
    // that size passes.
    if (sink->written + n > GifDownload::kMaxBytes) {
        sink->tooLarge = true;
        return 0; // makes curl stop with a write error
    }
    if (sink->device->write(data, n) != n)
        return 0;
    sink->written += n;
    return size_t(n);
}

} // namespace

bool GifDownload::fetch(const QString &address, QIODevice &into)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    CURL *curl = curl_easy_init();
    if (!curl)
        return false;
    Sink sink{&into};
    const QByteArray url = address.trimmed().toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Status 400 and above fails the transfer, so an error page is not taken for the picture.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    // Works from the length the server announces; writeBody's own count covers bodies without one.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "moxKinetel");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK && !sink.tooLarge;
}
