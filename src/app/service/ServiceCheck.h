#pragma once
// The service availability check: one HTTPS GET of the service information
// address with country, format and language, run on its own network thread
// ("KEWNetworking"). Only an https address is asked; redirects are followed
// only to https addresses; the transfer has a time limit and the answer a size
// limit. The answer's flag is written once; any failure leaves it false.
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <atomic>
#include <optional>

class QThread;

namespace orbalo {

struct ServiceCheckOptions {
    int timeoutMs = 15000;
    qint64 maxAnswerBytes = 256 * 1024;
    int maxRedirects = 5;
    // The certificates to trust instead of the system's (tests).
    std::optional<QList<QSslCertificate>> caCertificates;
};

class ServiceCheck : public QObject {
    Q_OBJECT
public:
    explicit ServiceCheck(ServiceCheckOptions options = {}, QObject* parent = nullptr);
    ~ServiceCheck() override;

    // Starts the check of an address with country and language; returns at
    // once. Without a country or a language nothing is asked.
    void start(const QString& serviceInfoUri, const QString& country, const std::optional<QString>& language);
    // Stops a running check (its flag stays false) and ends the thread.
    void stop();

    bool isServiceAvailable() const { return available_.load(); }
    bool isFinished() const { return finished_.load(); }
    // Why the check ended without an answer (empty when it answered).
    QString failure() const;

signals:
    // From the network thread when the check ends, answered or not.
    void finished(bool available);

private:
    void finish(bool available, const QString& failure);

    ServiceCheckOptions options_;
    QThread* thread_ = nullptr;
    QObject* worker_ = nullptr;
    std::atomic<bool> available_{false};
    std::atomic<bool> finished_{false};
    mutable std::atomic<int> failureLock_{0};
    QString failure_;
};

// The help page: the help host followed by "/help/CODE/pc/tilmac.html" when
// the service is available and "/help/CODE/pcx/tilmac.html" otherwise, "es-419"
// becoming "es-XL". None without a language or with a code that is not a
// language tag.
std::optional<QUrl> helpAddress(const std::optional<QString>& language, bool serviceAvailable);

} // namespace orbalo
