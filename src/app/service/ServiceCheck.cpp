/*
 * Asks a web service once whether it is available and turns the reply into a flag, a failure text
 * and a signal. start() checks its input and builds the request on the caller's thread, then hands
 * it to a worker object on a new thread, where the reply's handlers run. Results go through
 * finish(), which lets the first one stand. The thread keeps running after the result, so stop()
 * or the destructor has to end it. helpAddress() is separate and only builds a URL.
 */
#include "app/service/ServiceCheck.h"

#include "app/service/ServiceRequest.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include <mutex>

namespace orbalo {

namespace {

// Guards failure_, which finish() may write on the network thread while failure() reads it on
// another. It is shared by all ServiceCheck objects, so hold it just for the copy.
std::mutex gFailureMutex;

bool isHttps(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        !url.host().isEmpty();
}

} // namespace

ServiceCheck::ServiceCheck(ServiceCheckOptions options, QObject* parent) : QObject(parent), options_(std::move(options))
{
}

ServiceCheck::~ServiceCheck()
{
    stop();
}

QString ServiceCheck::failure() const
{
    std::lock_guard lock(gFailureMutex);
    return failure_;
}

void ServiceCheck::finish(bool available, const QString& failure)
{
    // The first caller wins and later results are dropped, as with the cancel error that follows
    // an abort() below.
    if (finished_.exchange(true))
        return;
    {
        std::lock_guard lock(gFailureMutex);
        failure_ = failure;
    }
    available_.store(available);
    if (!failure.isEmpty())
        qInfo("service check: %s", qUtf8Printable(failure));
    // Emitted after the lock is released, so a directly connected slot can call failure() without
    // a deadlock.
    emit finished(available);
}

void ServiceCheck::start(const QString& serviceInfoUri, const QString& country, const std::optional<QString>& language)
{
    // The thread is kept until stop(), so a repeated start() does nothing, even after the answer
    // has come.
    if (thread_)
        return;
    if (country.isEmpty() || !language || language->isEmpty()) {
        finish(false, QStringLiteral("no country or language"));
        return;
    }
    const QString address =
        servicerequest::addressWithQuery(serviceInfoUri,
                                         servicerequest::queryString({{QStringLiteral("country"), country},
                                                                      {QStringLiteral("format"), QStringLiteral("xml")},
                                                                      {QStringLiteral("language"), *language}}));
    const QUrl url(address, QUrl::StrictMode);
    if (!isHttps(url)) {
        finish(false, QStringLiteral("refused a service address that is not https: ") + serviceInfoUri);
        return;
    }

    QNetworkRequest request(url);
    request.setRawHeader("Accept-Language", servicerequest::acceptLanguage(QLocale().uiLanguages()).toUtf8());
    request.setRawHeader(
        "User-Agent",
        servicerequest::userAgent(QCoreApplication::applicationVersion(), QSysInfo::prettyProductName()).toUtf8());
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // With this policy a redirect waits until the reply's redirectAllowed is emitted; the
    // redirected handler below decides.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(options_.maxRedirects);
    // Qt counts this time from the last progress, so it limits a stalled transfer and not the
    // total duration.
    request.setTransferTimeout(options_.timeoutMs);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (options_.caCertificates)
        ssl.setCaCertificates(*options_.caCertificates);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);

    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("KEWNetworking"));
    worker_ = new QObject;
    // Moved before the thread starts, so the started handler, which has worker_ as its context,
    // runs on the new thread. The manager is created in there because it must be used on the
    // thread it lives in.
    worker_->moveToThread(thread_);
    const qint64 maxBytes = options_.maxAnswerBytes;
    QObject::connect(thread_, &QThread::started, worker_, [this, request, maxBytes] {
        auto* manager = new QNetworkAccessManager(worker_);
        manager->setCookieJar(nullptr);
        QNetworkReply* reply = manager->get(request);
        auto body = std::make_shared<QByteArray>();
        QObject::connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl& to) {
            if (isHttps(to))
                emit reply->redirectAllowed();
            else {
                // finish() comes first: abort() makes the reply emit finished, and its cancel
                // error would otherwise become the recorded cause.
                finish(false, QStringLiteral("refused a redirect to ") + to.toString());
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply, body, maxBytes] {
            body->append(reply->readAll());
            // With the default limit, 262144 bytes pass and 262145 end the check.
            if (body->size() > maxBytes) {
                finish(false, QStringLiteral("the answer is larger than allowed"));
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, body] {
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError) {
                finish(false, reply->errorString());
                return;
            }
            body->append(reply->readAll());
            const auto answer = servicerequest::availabilityFromAnswer(*body);
            if (!answer)
                finish(false, QStringLiteral("the answer holds no availability"));
            else
                finish(*answer, QString());
        });
    });
    thread_->start();
}

void ServiceCheck::stop()
{
    if (!thread_)
        return;
    // Replies and the manager belong to the thread: end them there, then the thread.
    QMetaObject::invokeMethod(
        worker_, [w = worker_] { delete w; }, Qt::QueuedConnection);
    thread_->quit();
    // After the wait no handler can run, so the pointers can be cleared below.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    worker_ = nullptr;
    // Does nothing when a result is already recorded; otherwise available_ is still false and the
    // check ends as "stopped".
    finish(available_.load(), finished_.load() ? failure() : QStringLiteral("stopped"));
}

std::optional<QUrl> helpAddress(const std::optional<QString>& language, bool serviceAvailable)
{
    if (!language || language->isEmpty())
        return std::nullopt;
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*$"));
    // The tag becomes a path segment, so one holding a slash gets no address: "pt-BR" passes,
    // "en/x" does not.
    if (!tag.match(*language).hasMatch())
        return std::nullopt;
    const QString code = *language == QLatin1String("es-419") ? QStringLiteral("es-XL") : *language;
    QUrl url(QStringLiteral("https://help.orbalo.invalid"));
    url.setPath(QStringLiteral("/help/%1/%2/tilmac.html").arg(code, serviceAvailable ? "pc" : "pcx"));
    return url;
}

} // namespace orbalo
