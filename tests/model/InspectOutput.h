#pragma once
// Runs orbalo-cli inspect and reads the movies of its JSON answer.
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

namespace orbalo {

inline testsupport::CommandResult inspect(std::vector<std::string> args)
{
    args.insert(args.begin(), {testsupport::cliPath().string(), "inspect"});
    return testsupport::runCommand(args);
}

// Diagnostics of damaged files go to standard error, which runCommand mixes
// in: the JSON object is taken out of the output.
inline QJsonArray moviesOf(const std::string& output)
{
    const size_t start = output.find("{\"movies\"");
    const size_t end = output.rfind("]}");
    if (start == std::string::npos || end == std::string::npos)
        return {};
    const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(output.substr(start, end + 2 - start)));
    return doc.object().value("movies").toArray();
}

} // namespace orbalo
