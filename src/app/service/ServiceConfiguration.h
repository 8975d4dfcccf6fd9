#pragma once
// The online service's addresses: the default base address, or the one of the
// per-user configuration file "LumeriaConfiguration.xml" (folder "TIL Uploader"
// in the user's configuration folder) when that file enables it.
#include <QString>

namespace orbalo {

class ServiceConfiguration {
public:
    static ServiceConfiguration& getConfiguration();

    // The configuration file's path; asking for it creates its folder.
    QString configurationFilePath() const;
    // The base address: the file's "UriPersonalSpaceBaseURL" when it can be
    // read, "EnabledDevConfiguration" is true and the address is present;
    // otherwise the default.
    QString baseUri() const;
    // The service information address: the base address joined with "/service".
    QString getServiceInfoUri() const;

    static QString defaultBaseUri();
    // Exactly one "/" between the two parts.
    static QString makeUriByConcateURL(const QString& base, const QString& api);

private:
    ServiceConfiguration() = default;
};

} // namespace orbalo
