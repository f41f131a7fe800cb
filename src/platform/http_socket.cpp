#include "platform/http_socket.h"

#include "platform/curl_library.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <map>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace platform {

namespace {

curl_slist* buildHeaderList(const QList<QPair<QByteArray, QByteArray>>& headers)
{
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers) {
        // "Name;" is libcurl's way to send a header with an empty value.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        list = curlLibrary().slist_append(list, line.constData());
    }
    return list;
}

// The addresses reached without a proxy: the loopback networks, then those of the environment's
// no_proxy, which this list replaces for libcurl ("*" alone, every address, stays alone).
QByteArray addressesWithoutProxy()
{
    QByteArray own = qgetenv("no_proxy");
    if (own.isEmpty())
        own = qgetenv("NO_PROXY");
    own = own.trimmed();
    const QByteArray loopback = "127.0.0.0/8,::1";
    if (own == "*")
        return own;
    return own.isEmpty() ? loopback : loopback + ',' + own;
}

void setCommonOptions(CURL* easy, const QByteArray& url, curl_slist* headers, char* errorBuffer)
{
    curlLibrary().easy_setopt(easy, CURLOPT_NOPROXY, addressesWithoutProxy().constData());
    curlLibrary().easy_setopt(easy, CURLOPT_URL, url.constData());
    curlLibrary().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curlLibrary().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curlLibrary().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curlLibrary().easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curlLibrary().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curlLibrary().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curlLibrary().easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    if (headers)
        curlLibrary().easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
}

QString errorMessage(CURLcode code, const char* errorBuffer)
{
    return errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curlLibrary().easy_strerror(code));
}

// The state of one synchronous GET, shared with libcurl's callbacks.
struct SyncTransfer {
    QByteArray body;
    qint64 bodyLimit = 0;
    bool tooLarge = false;

    static size_t onBody(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<SyncTransfer*>(self);
        const qint64 length = static_cast<qint64>(size * count);
        if (t->body.size() + length > t->bodyLimit) {
            t->tooLarge = true;
            return 0; // makes libcurl end the transfer
        }
        t->body.append(data, length);
        return size * count;
    }
};

QString tooLargeMessage(qint64 limit)
{
    return QStringLiteral("the answer is larger than %1 bytes").arg(limit);
}

} // namespace

// The notifiers of one socket that libcurl asked to watch. They belong to the HttpSocket and are
// released with deleteLater, since libcurl may drop a socket from inside a notifier's own signal.
struct SocketWatch {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;

    static void release(QSocketNotifier*& notifier)
    {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
            notifier = nullptr;
        }
    }
    ~SocketWatch()
    {
        release(read);
        release(write);
    }
};

struct HttpSocket::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QString url;
    QFile file;
    // Received and written since the last report, unless the owner takes each block as it comes.
    QByteArray pending;
    std::function<void(QByteArrayView)> blockHandler;
    qint64 arrived = 0;
    bool writeFailed = false;
    qint64 received = 0;
    // The bound of the body: the announced length once known, never more than the socket's limit.
    qint64 limit = 0;
    bool tooLarge = false;
    // The Content-Length header of the response under way, -1 when none came. libcurl ignores it
    // for a chunked body and would then take any length.
    qint64 headerLength = -1;
    // Every byte of headers and body, so that the stall watch sees any sign of life.
    qint64 seen = 0;
    qint64 seenAtLastCheck = 0;
    std::map<int, SocketWatch> watches;

    ~Transfer()
    {
        if (multi) {
            // Nothing is reported back while the transfer is taken apart.
            curlLibrary().multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, nullptr);
            curlLibrary().multi_setopt(multi, CURLMOPT_TIMERFUNCTION, nullptr);
        }
        if (multi && easy)
            curlLibrary().multi_remove_handle(multi, easy);
        if (easy)
            curlLibrary().easy_cleanup(easy);
        if (multi)
            curlLibrary().multi_cleanup(multi);
        if (headers)
            curlLibrary().slist_free_all(headers);
    }

    static size_t onBody(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const qint64 length = static_cast<qint64>(size * count);
        t->seen += length;
        curl_off_t announced = -1;
        curlLibrary().easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        qint64 bound = announced >= 0 ? std::min<qint64>(announced, t->limit) : t->limit;
        if (t->headerLength >= 0)
            bound = std::min(bound, t->headerLength);
        if (t->arrived + length > bound) {
            t->tooLarge = true;
            return 0;
        }
        if (t->file.write(data, length) != length) {
            t->writeFailed = true;
            return 0; // makes libcurl end the transfer with CURLE_WRITE_ERROR
        }
        t->arrived += length;
        if (t->blockHandler)
            t->blockHandler(QByteArrayView(data, length));
        else
            t->pending.append(data, length);
        return size * count;
    }
    static size_t onHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const QByteArray line(data, static_cast<qsizetype>(size * count));
        t->seen += line.size();
        if (line.startsWith("HTTP/")) {
            t->headerLength = -1; // a new response (after a redirect) announces its own
        } else if (line.toLower().startsWith("content-length:")) {
            bool ok = false;
            const qint64 length = line.mid(15).trimmed().toLongLong(&ok);
            if (ok && length >= 0)
                t->headerLength = length;
        }
        return size * count;
    }
};

HttpSocket::HttpSocket(QObject* parent) : QObject(parent)
{
    timeout_ = new QTimer(this);
    timeout_->setSingleShot(true);
    connect(timeout_, &QTimer::timeout, this, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    stall_ = new QTimer(this);
    stall_->setSingleShot(true);
    connect(stall_, &QTimer::timeout, this, [this] { onStall(); });
}

HttpSocket::~HttpSocket() = default;

void HttpSocket::setBlockHandler(std::function<void(QByteArrayView)> handler)
{
    blockHandler_ = std::move(handler);
}

void HttpSocket::setRequestHeader(const QString& name, const QString& value)
{
    // A line break would end the header and start another one of the caller's text: drop them.
    const auto oneLine = [](const QString& text) {
        QString line = text;
        line.remove(QLatin1Char('\r'));
        line.remove(QLatin1Char('\n'));
        return line.toUtf8();
    };
    const QByteArray key = oneLine(name);
    headers_.removeIf([&](const auto& h) { return h.first.compare(key, Qt::CaseInsensitive) == 0; });
    headers_.append({key, oneLine(value)});
}

bool connectsToLoopback(const QString& url)
{
    const CurlLibrary& curl = curlLibrary();
    if (!curl.usable)
        return false;
    CURLU* parsed = curl.url();
    char* host = nullptr;
    const bool read = parsed != nullptr && curl.url_set(parsed, CURLUPART_URL, url.toUtf8().constData(), 0) == CURLUE_OK
        && curl.url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    // libcurl gives an IPv4 address in its dotted form and an IPv6 one in brackets.
    QByteArray name = read ? QByteArray(host) : QByteArray();
    curl.free(host);
    curl.url_cleanup(parsed);
    in_addr v4{};
    in6_addr v6{};
    if (::inet_pton(AF_INET, name.constData(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    if (name.startsWith('[') && name.endsWith(']')) {
        name = name.mid(1, name.size() - 2);
        return ::inet_pton(AF_INET6, name.constData(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return false;
}

HttpResponse HttpSocket::get(const QString& url, int timeoutSeconds)
{
    HttpResponse response;
    CURL* easy = curlLibrary().usable ? curlLibrary().easy_init() : nullptr;
    if (!easy) {
        response.errorCode = CURLE_FAILED_INIT;
        response.errorText = QStringLiteral("cannot start an HTTP transfer");
        return response;
    }
    curl_slist* headers = buildHeaderList(headers_);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SyncTransfer transfer;
    transfer.bodyLimit = std::max<qint64>(0, bodyLimit_);
    const int seconds = std::max(0, timeoutSeconds);

    setCommonOptions(easy, url.toUtf8(), headers, errorBuffer);
    curlLibrary().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &SyncTransfer::onBody);
    curlLibrary().easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // A body announced larger than the limit is refused before any of it is read.
    curlLibrary().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.bodyLimit));
    if (seconds > 0) {
        // The whole request, however its data is paced: the caller blocks the program meanwhile.
        curlLibrary().easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(seconds));
        curlLibrary().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(seconds));
    }

    const CURLcode code = curlLibrary().easy_perform(easy);
    long status = 0;
    curlLibrary().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    const char* finalUrl = nullptr;
    if (curlLibrary().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &finalUrl) == CURLE_OK && finalUrl)
        response.finalUrl = QString::fromUtf8(finalUrl);
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.errorCode = CURLE_FILESIZE_EXCEEDED;
        response.errorText = tooLargeMessage(transfer.bodyLimit);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        response.errorCode = code;
        response.errorText = QStringLiteral("no complete answer within %1 seconds").arg(seconds);
    } else if (code != CURLE_OK) {
        response.errorCode = code;
        response.errorText = errorMessage(code, errorBuffer);
    } else {
        response.body = std::move(transfer.body);
    }
    curlLibrary().slist_free_all(headers);
    curlLibrary().easy_cleanup(easy);
    return response;
}

bool HttpSocket::getToFile(const QString& url, const QString& filePath)
{
    if (transfer_)
        return false; // the download under way goes on; nothing to report about it
    auto transfer = std::make_unique<Transfer>();
    transfer->url = url;
    transfer->file.setFileName(filePath);
    if (!transfer->file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        failLater(CURLE_WRITE_ERROR,
                  QStringLiteral("cannot create %1: %2").arg(filePath, transfer->file.errorString()));
        return false;
    }
    if (!curlLibrary().usable) {
        failLater(CURLE_FAILED_INIT, QStringLiteral("cannot start an HTTP transfer"));
        return false;
    }
    transfer->multi = curlLibrary().multi_init();
    transfer->easy = curlLibrary().easy_init();
    if (!transfer->multi || !transfer->easy) {
        failLater(CURLE_FAILED_INIT, QStringLiteral("cannot start an HTTP transfer"));
        return false;
    }
    transfer->headers = buildHeaderList(headers_);
    transfer->blockHandler = blockHandler_;
    setCommonOptions(transfer->easy, url.toUtf8(), transfer->headers, transfer->errorBuffer);
    curlLibrary().easy_setopt(transfer->easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curlLibrary().easy_setopt(transfer->easy, CURLOPT_WRITEDATA, transfer.get());
    curlLibrary().easy_setopt(transfer->easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curlLibrary().easy_setopt(transfer->easy, CURLOPT_HEADERDATA, transfer.get());
    transfer->limit = std::max<qint64>(0, downloadLimit_);
    // An announced length over the bound is refused before any of the body is written.
    curlLibrary().easy_setopt(transfer->easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->limit));
    // Larger reads than libcurl's 16 KiB: fewer steps for a large file.
    curlLibrary().easy_setopt(transfer->easy, CURLOPT_BUFFERSIZE, 256L * 1024);
    // The transfer moves when its socket is ready, not on a clock: libcurl says which sockets to
    // watch and when to call back if none becomes ready.
    curlLibrary().multi_setopt(transfer->multi, CURLMOPT_SOCKETFUNCTION, &HttpSocket::onSocket);
    curlLibrary().multi_setopt(transfer->multi, CURLMOPT_SOCKETDATA, this);
    curlLibrary().multi_setopt(transfer->multi, CURLMOPT_TIMERFUNCTION, &HttpSocket::onTimer);
    curlLibrary().multi_setopt(transfer->multi, CURLMOPT_TIMERDATA, this);
    Transfer* started = transfer.get();
    transfer_ = std::move(transfer);
    curlLibrary().multi_add_handle(started->multi, started->easy);
    if (stallLimitMs_ > 0)
        stall_->start(stallLimitMs_);
    return true;
}

int HttpSocket::onSocket(void*, int socket, int what, void* self, void*)
{
    static_cast<HttpSocket*>(self)->watchSocket(socket, what);
    return 0;
}

int HttpSocket::onTimer(void*, long timeoutMs, void* self)
{
    auto* socket = static_cast<HttpSocket*>(self);
    if (timeoutMs < 0)
        socket->timeout_->stop();
    else
        socket->timeout_->start(int(std::min<long>(timeoutMs, 1000000)));
    return 0;
}

void HttpSocket::watchSocket(int socket, int what)
{
    if (!transfer_)
        return;
    if (what == CURL_POLL_REMOVE) {
        transfer_->watches.erase(socket);
        return;
    }
    SocketWatch& watch = transfer_->watches[socket];
    const auto follow = [this, socket](QSocketNotifier*& notifier, QSocketNotifier::Type type, bool wanted,
                                       int event) {
        if (!wanted) {
            SocketWatch::release(notifier);
            return;
        }
        if (!notifier) {
            notifier = new QSocketNotifier(socket, type, this);
            connect(notifier, &QSocketNotifier::activated, this, [this, socket, event] { drive(socket, event); });
        }
        notifier->setEnabled(true);
    };
    follow(watch.read, QSocketNotifier::Read, what & CURL_POLL_IN, CURL_CSELECT_IN);
    follow(watch.write, QSocketNotifier::Write, what & CURL_POLL_OUT, CURL_CSELECT_OUT);
}

// Lets libcurl move the transfer on, then reports what happened. Events are emitted only after
// libcurl has returned, so a handler may do anything, deleting the socket included.
void HttpSocket::drive(int socket, int events)
{
    Transfer* transfer = transfer_.get();
    if (!transfer)
        return;
    if (driving_) {
        // A handler of an earlier report runs the event loop: come back once it has returned, so
        // that this readiness is not lost.
        timeout_->start(0);
        return;
    }
    driving_ = true;
    int running = 0;
    curlLibrary().multi_socket_action(transfer->multi, socket, events, &running);
    curl_off_t announced = -1;
    curlLibrary().easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    const qint64 total = std::max<qint64>(0, announced);

    CURLcode result = CURLE_OK;
    bool done = false;
    int queued = 0;
    while (CURLMsg* message = curlLibrary().multi_info_read(transfer->multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            done = true;
            result = message->data.result;
        }
    }

    if (transfer->seen > transfer->seenAtLastCheck) {
        transfer->seenAtLastCheck = transfer->seen;
        if (stallLimitMs_ > 0)
            stall_->start(stallLimitMs_);
    }

    // Still marked as driving while what arrived is reported, so that a handler that processes
    // events cannot report newer data before older.
    QPointer<HttpSocket> self(this);
    if (transfer->arrived > transfer->received) {
        transfer->received = transfer->arrived;
        const QByteArray data = std::exchange(transfer->pending, {});
        emit receiveProgress(transfer->received, total, data);
        if (!self)
            return;
    }
    driving_ = false;
    if (!done || transfer_.get() != transfer)
        return;
    QString message;
    if (transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        result = CURLE_FILESIZE_EXCEEDED;
        const qint64 length = transfer->headerLength >= 0 ? transfer->headerLength : qint64(announced);
        message = length >= 0 && length <= transfer->limit
            ? QStringLiteral("the server sent more than the %1 bytes it announced").arg(length)
            : QStringLiteral("the download is larger than %1 bytes").arg(transfer->limit);
    } else if (transfer->writeFailed)
        message = QStringLiteral("cannot write %1: %2").arg(transfer->file.fileName(), transfer->file.errorString());
    else if (result != CURLE_OK)
        message = errorMessage(result, transfer->errorBuffer);
    finish(result, message);
}

void HttpSocket::finish(int code, const QString& message)
{
    long status = 0;
    curlLibrary().easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
    const QString url = transfer_->url;
    const QString path = transfer_->file.fileName();
    transfer_->file.close();
    transfer_.reset();
    timeout_->stop();
    stall_->stop();
    if (code == CURLE_OK)
        emit downloadComplete(url, static_cast<int>(status), path);
    else
        emit error(code, message);
}

void HttpSocket::onStall()
{
    if (!transfer_)
        return;
    if (driving_) {
        // A handler of a report runs the event loop: end the transfer once it has returned.
        stall_->start(100);
        return;
    }
    finish(CURLE_OPERATION_TIMEDOUT,
           QStringLiteral("no data received for %1 seconds").arg(stallLimitMs_ / 1000.0));
}

void HttpSocket::failLater(int code, const QString& message)
{
    QTimer::singleShot(0, this, [this, code, message] { emit error(code, message); });
}

void prepareHttpInBackground()
{
    openCurlLibraryInBackground();
}

} // namespace platform
