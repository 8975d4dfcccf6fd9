// The service availability check: the request's wire form, the reading of the
// answer, and the check itself against a local HTTPS server with a
// certificate made for this test.
#include "app/service/ServiceConfiguration.h"
#include "app/service/ServiceRequest.h"
#include "app/service/ServiceCheck.h"

#include "TestSupport.h"

#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace orbalo;

using testsupport::TempDir;

TEST(ServiceRequest, QueryIsSortedAndPercentEncoded)
{
    // The pairs go in as language, format, country and come out ordered by key, so the wire form
    // does not depend on how the caller lists them.
    EXPECT_EQ(servicerequest::queryString({{"language", "es-419"}, {"format", "xml"}, {"country", "USA"}}),
              "country=USA&format=xml&language=es-419");
    // Encoding works on UTF-8 bytes, so é becomes %C3%A9. A space is %20, not a plus sign, and a
    // literal plus is %2B. Square brackets and dots pass through unchanged.
    EXPECT_EQ(servicerequest::queryString({{"q", QString::fromUtf8("a b/c\xC3\xA9[1].x:?&=;+!@#$()',*")}}),
              "q=a%20b%2Fc%C3%A9[1].x%3A%3F%26%3D%3B%2B%21%40%23%24%28%29%27%2C%2A");
    // The order ignores case: by byte value "B" would come before "a". A null value writes the
    // bare key, without an equals sign.
    EXPECT_EQ(servicerequest::queryString({{"B", "2"}, {"a", "1"}, {"flag", QString()}}), "a=1&B=2&flag");
    EXPECT_EQ(servicerequest::addressWithQuery("https://h/service", "a=1"), "https://h/service?a=1");
    // An address that already has a query is extended with "&"; a second "?" would become part of
    // the value of x.
    EXPECT_EQ(servicerequest::addressWithQuery("https://h/service?x=0", "a=1"), "https://h/service?x=0&a=1");
}

TEST(ServiceRequest, HeadersAndAddresses)
{
    // Quality starts at 1 and drops by 0.1 per place, so the sixth language gets 0.5. Two of the
    // eight languages given are cut off.
    EXPECT_EQ(servicerequest::acceptLanguage({"en", "ja", "de", "fr", "es", "it", "nl", "sv"}),
              "en;q=1, ja;q=0.9, de;q=0.8, fr;q=0.7, es;q=0.6, it;q=0.5");
    EXPECT_EQ(servicerequest::userAgent("1.2", "Debian 12"), "Lumeria Home for Mac/1.2 (Debian 12)");
    // With no version the whole string is replaced by a fixed one, and the system name is dropped
    // too.
    EXPECT_EQ(servicerequest::userAgent("", "Debian 12"), "DUX HTTP Client Class");
    // Exactly one slash joins the parts, whether neither side, both sides or just the base brings
    // one.
    EXPECT_EQ(ServiceConfiguration::makeUriByConcateURL("https://h/api", "service"), "https://h/api/service");
    EXPECT_EQ(ServiceConfiguration::makeUriByConcateURL("https://h/api/", "/service"), "https://h/api/service");
    EXPECT_EQ(ServiceConfiguration::makeUriByConcateURL("https://h/api/", "service"), "https://h/api/service");
    // The language becomes a path segment, with es-419 mapped to es-XL, and the flag picks between
    // the pc and pcx folders.
    EXPECT_EQ(*helpAddress(QString("es-419"), true), QUrl("https://help.orbalo.invalid/help/es-XL/pc/tilmac.html"));
    EXPECT_EQ(*helpAddress(QString("ja"), false), QUrl("https://help.orbalo.invalid/help/ja/pcx/tilmac.html"));
    EXPECT_FALSE(helpAddress(std::nullopt, true));
    // Because the language lands in the path, one with slashes or dots that could climb to another
    // folder gives no address at all.
    EXPECT_FALSE(helpAddress(QString("../../etc"), true));
    EXPECT_FALSE(helpAddress(QString("en/../x"), true));
}

TEST(ServiceAnswer, XmlBecomesNestedMaps)
{
    // Attributes become keys with a leading underscore and an element's text goes under "$". An
    // element that repeats, like b, becomes a list in document order, while a single one, like a,
    // is a plain map. The root's stat attribute is left out, though its v stays.
    const auto doc =
        servicerequest::dictionaryFromDocument(R"(<rsp stat="ok" v="3"><a x="1">t</a><b/><b><c>z</c></b></rsp>)");
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->contains("_stat"));
    EXPECT_EQ(doc->value("_v").toString(), "3");
    EXPECT_EQ(doc->value("a").toMap().value("$").toString(), "t");
    EXPECT_EQ(doc->value("a").toMap().value("_x").toString(), "1");
    EXPECT_EQ(doc->value("b").toList().size(), 2);
    EXPECT_EQ(doc->value("b").toList().at(1).toMap().value("c").toMap().value("$").toString(), "z");
    EXPECT_FALSE(servicerequest::dictionaryFromDocument("<rsp><a></rsp>"));
}

TEST(ServiceAnswer, AvailabilityIsReadFromItsPath)
{
    struct Case {
        const char* xml;
        // No value means that the answer does not say, which is kept apart from a clear "false".
        std::optional<bool> expected;
    };
    // Leading spaces and letter case do not matter, and a digit other than 0 counts as true. An
    // empty element gives no value, and neither does a repeated service_availability, even when
    // both copies say true.
    const Case cases[] = {
        {"<r><service_availability><is_available>true</is_available></service_availability></r>", true},
        {"<r><service_availability><is_available>  Yes</is_available></service_availability></r>", true},
        {"<r><service_availability><is_available>7</is_available></service_availability></r>", true},
        {"<r><service_availability><is_available>false</is_available></service_availability></r>", false},
        {"<r><service_availability><is_available>0</is_available></service_availability></r>", false},
        {"<r><service_availability><is_available/></service_availability></r>", std::nullopt},
        {"<r><service_availability><is_available>true</is_available></service_availability>"
         "<service_availability><is_available>true</is_available></service_availability></r>",
         std::nullopt},
        {"<html><body>Not found</body></html>", std::nullopt},
        {"not xml at all", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(servicerequest::availabilityFromAnswer(c.xml), c.expected);
    }
}

TEST(ServiceConfiguration, TheFileChoosesTheBaseAddressOnlyWhenEnabled)
{
    TempDir config;
    // Set before the configuration is first asked for its path, so that the file is looked for in
    // the temporary directory and not in the user's own settings.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
    // In test mode Qt uses its own fixed directories and would ignore the variable set above.
    QStandardPaths::setTestModeEnabled(false);
    auto& c = ServiceConfiguration::getConfiguration();
    const QString file = c.configurationFilePath();
    // Asking for the path is enough to have its directory in place; the writes below rely on that.
    EXPECT_TRUE(QFileInfo(file).dir().exists());
    EXPECT_EQ(c.baseUri(), ServiceConfiguration::defaultBaseUri());
    // Each call replaces the whole file, so no key survives from the case before. The same
    // configuration object is asked every time and has to notice the new content by itself.
    auto write = [&](const char* body) {
        testsupport::writeFile(file.toStdString(),
                               std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>") + body +
                                   "</dict></plist>");
    };
    write("<key>EnabledDevConfiguration</key><true/><key>UriPersonalSpaceBaseURL</key><string>https://127.0.0.1:9/api</"
          "string>");
    EXPECT_EQ(c.getServiceInfoUri(), "https://127.0.0.1:9/api/service");
    // An address is present here, but the switch is off, so the default wins.
    write("<key>EnabledDevConfiguration</key><false/><key>UriPersonalSpaceBaseURL</key><string>https://x/api</string>");
    EXPECT_EQ(c.baseUri(), ServiceConfiguration::defaultBaseUri());
    // The switch alone is not enough: without an address the default stays.
    write("<key>EnabledDevConfiguration</key><true/>");
    EXPECT_EQ(c.baseUri(), ServiceConfiguration::defaultBaseUri());
    // The environment belongs to the whole process, so a later test would otherwise still look in
    // this directory.
    qunsetenv("XDG_CONFIG_HOME");
}

namespace {

// A small HTTPS server on the loopback address: it answers every request with
// the reply its test sets (or nothing at all), and keeps the last request.
class LocalHttpsServer {
public:
    // Makes the key and certificate, gives them to the server, connects the answering code and
    // only then listens. If openssl fails, ok stays false, which is why each test asserts it
    // before using the server.
    explicit LocalHttpsServer(const TempDir& dir)
    {
        const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
        // The client compares the address it calls with the certificate's alternative names, so
        // the IP entry has to match the host in url(). With -nodes the key is stored without a
        // passphrase and can be read below as it is.
        const auto made =
            testsupport::runCommand({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                     "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", cert, "-days",
                                     "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        if (made.exitCode != 0) {
            // The fatal ASSERT macros cannot be used in a constructor, so the failure is recorded
            // and the constructor returns.
            ADD_FAILURE() << made.output;
            return;
        }
        certificate = QSslCertificate::fromPath(QString::fromStdString(cert)).value(0);
        QFile keyFile(QString::fromStdString(key));
        keyFile.open(QIODevice::ReadOnly);
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificate(certificate);
        ssl.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        // The server asks its clients for no certificate. This has no bearing on the client, which
        // still verifies the server.
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.setSslConfiguration(ssl);
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [this] {
            // Takes every waiting connection, since several may be queued by the time the signal
            // is handled.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                auto* socket = static_cast<QSslSocket*>(s);
                // One buffer per connection, kept alive by the handler that captures it, because a
                // request may arrive in several pieces.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    // The blank line ends the headers, and a GET has no body to wait for.
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    lastRequest = *buffer;
                    ++requests;
                    // The request is already counted and stored, but the connection stays open, so
                    // the client has to run into its own time limit.
                    if (reply.isEmpty())
                        return; // never answers
                    socket->write(reply);
                    // Closes only after the written reply has been sent.
                    socket->disconnectFromHost();
                });
            }
        });
        // Without a port given, the system picks a free one, and url() reads it back.
        ok = server.listen(QHostAddress::LocalHost);
    }

    QString url(const char* path = "/api") const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(server.serverPort()).arg(QLatin1String(path));
    }

    // Any extra text must be whole header lines, each ending in CRLF, because the blank line that
    // closes the headers follows it directly.
    static QByteArray httpReply(const QByteArray& body, const QByteArray& status = "200 OK",
                                const QByteArray& extra = {})
    {
        return "HTTP/1.1 " + status +
            "\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    }

    QSslServer server;
    QSslCertificate certificate;
    QByteArray reply;
    QByteArray lastRequest;
    int requests = 0;
    bool ok = false;
};

const QByteArray kAvailable =
    "<?xml version=\"1.0\"?><rsp stat=\"ok\"><service_availability><is_available>true</is_available>"
    "</service_availability></rsp>";

// Runs one check and waits for its end (the test's event loop serves the server meanwhile).
bool runCheck(ServiceCheck& check, const QString& address, const QString& language = "es-419")
{
    // Created before start(), so that a signal sent during start() is recorded too.
    QSignalSpy finished(&check, &ServiceCheck::finished);
    check.start(address, "USA", language);
    // A check may already have ended inside start(); waiting then would sit out the full minute
    // for a signal that has passed.
    if (!check.isFinished() && !finished.wait(60000))
        ADD_FAILURE() << "the check did not end";
    check.stop();
    return check.isServiceAvailable();
}

ServiceCheckOptions trusting(const LocalHttpsServer& server)
{
    ServiceCheckOptions o;
    // The certificate signed itself, so it has to be in the trusted list for the handshake to
    // succeed.
    o.caCertificates = QList<QSslCertificate>{server.certificate};
    o.timeoutMs = 20000;
    return o;
}

} // namespace

TEST(ServiceCheck, AnAnswerOfTheTrustedServerSetsTheFlag)
{
    TempDir dir;
    LocalHttpsServer server(dir);
    ASSERT_TRUE(server.ok);
    server.reply = LocalHttpsServer::httpReply(kAvailable);
    // An empty version would select the fixed user agent, and the header expected below would be
    // missing.
    QCoreApplication::setApplicationVersion("0.1.0");
    ServiceCheck check(trusting(server));
    EXPECT_TRUE(runCheck(check, server.url("/api/3.0/service")));
    EXPECT_TRUE(server.lastRequest.startsWith("GET /api/3.0/service?country=USA&format=xml&language=es-419 HTTP/1.1"))
        << server.lastRequest.toStdString();
    EXPECT_TRUE(server.lastRequest.contains("User-Agent: Lumeria Home for Mac/")) << server.lastRequest.toStdString();
    EXPECT_FALSE(server.lastRequest.contains("Cookie"));
}

TEST(ServiceCheck, FailuresLeaveTheFlagFalse)
{
    TempDir dir;
    LocalHttpsServer server(dir);
    ASSERT_TRUE(server.ok);
    struct Case {
        const char* name;
        QByteArray reply;
        bool trusted;
        int timeoutMs;
        qint64 maxBytes;
    };
    // Three of the replies would fail for one reason only. The untrusted and the oversized one
    // both carry an answer that says "available", so a true flag would show that the certificate
    // or the limit was ignored: 4096 spaces of padding alone exceed 1024 bytes.
    const Case cases[] = {
        {"an untrusted certificate", LocalHttpsServer::httpReply(kAvailable), false, 20000, 1 << 20},
        {"a redirect to plain http", LocalHttpsServer::httpReply("", "302 Found", "Location: http://127.0.0.1:9/x\r\n"),
         true, 20000, 1 << 20},
        {"an answer over the size limit", LocalHttpsServer::httpReply(kAvailable + QByteArray(4096, ' ')), true, 20000,
         1024},
        {"an error page", LocalHttpsServer::httpReply("<html>oops</html>", "500 Internal Server Error"), true, 20000,
         1 << 20},
        {"no answer within the time limit", QByteArray(), true, 1500, 1 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.reply = c.reply;
        ServiceCheckOptions o = trusting(server);
        // With an empty list no issuer is accepted, so the server's self-signed certificate must
        // be rejected.
        if (!c.trusted)
            o.caCertificates = QList<QSslCertificate>{};
        o.timeoutMs = c.timeoutMs;
        o.maxAnswerBytes = c.maxBytes;
        ServiceCheck check(o);
        EXPECT_FALSE(runCheck(check, server.url("/api/service")));
        EXPECT_TRUE(check.isFinished());
        // A reason must be given as well, so that a failure can be told from a service that
        // answered "false".
        EXPECT_FALSE(check.failure().isEmpty());
    }
}

TEST(ServiceCheck, WithoutNetworkOrWithAPlainAddressNothingHangs)
{
    struct Case {
        const char* name;
        QString address;
        std::optional<QString> language;
    };
    const Case cases[] = {
        {"nothing listens", "https://127.0.0.1:1/api/service", QString("en")},
        {"plain http is refused", "http://127.0.0.1:1/api/service", QString("en")},
        {"no language", "https://127.0.0.1:1/api/service", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceCheck check;
        QSignalSpy finished(&check, &ServiceCheck::finished);
        check.start(c.address, "USA", c.language);
        // Refusals may be decided inside start(), so the wait is only for checks still running.
        if (!check.isFinished()) {
            ASSERT_TRUE(finished.wait(60000));
        }
        EXPECT_FALSE(check.isServiceAvailable());
    }
    // Stopping a check that is still running ends it at once, flag false.
    ServiceCheck check;
    // No event loop runs between start() and stop(), so a connection result cannot arrive first
    // and stop() itself must end the check.
    check.start("https://127.0.0.1:1/api/service", "USA", QString("en"));
    check.stop();
    EXPECT_TRUE(check.isFinished());
    EXPECT_FALSE(check.isServiceAvailable());
}
