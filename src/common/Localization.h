#pragma once
// Every user-visible text is looked up by key in the localisation table
// (resources/strings/en.json); an unknown key answers the key itself.
#include <QString>
#include <string>

namespace orbalo {

QString localizedText(const char* key);
std::string localizedStdText(const char* key);
// True when the table holds the key.
bool hasLocalizedText(const char* key);

} // namespace orbalo
