#pragma once
// The folders the program keeps its files in, checked once at start-up: the
// temporary folder (TMPDIR, else /tmp: working files, the extracted sound),
// the runtime folder (XDG_RUNTIME_DIR: the sound server is reached through it)
// and the home folders of the settings, the caches (preview copies) and the
// data (the export log, the folder tag table). A temporary or runtime folder
// that cannot be used is replaced by another private one where one works;
// each folder that could not be used comes with one sentence naming it and
// saying what that costs.
//
//   int main(...) {
//       const auto& checks = usablefolders::checkAtStart(); // before Qt reads the environment
//       for (const QString& line : usablefolders::sentences(checks)) tell(line);
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace orbalo {

namespace usablefolders {

// Why a folder cannot be used.
enum class Problem {
    None,
    NotAbsolute,  // the variable names a relative path
    FileInPlace,  // a file stands where the folder (or one of its parents) should be
    Missing,      // it does not exist (for folders the program must not make)
    CannotCreate, // it is missing and cannot be made
    CannotWrite,  // no private folder can be made and written to in it
    NotOwned,     // it belongs to another user
};

enum class Missing { Make, MustExist };

// Whether the program can keep files in the folder: a folder (made with its
// parents when missing and allowed) in which a private (0700) folder can be
// made and a file written. What the look made inside is removed again.
Problem probe(const std::string& path, Missing missing = Missing::Make);
// The first of the candidates the probe accepts; empty when none is.
std::string firstUsable(const std::vector<std::string>& candidates);

enum class Role { Temporary, Runtime, Settings, Cache, Data };
enum class Verdict { Usable, FellBack, Unusable };

struct FolderCheck {
    Role role = Role::Temporary;
    std::string wanted; // the folder the environment names
    Verdict verdict = Verdict::Usable;
    Problem problem = Problem::None; // why `wanted` cannot be used
    std::string used;                // the folder used instead, when it fell back
};

// The part of the environment the checks read.
struct Environment {
    std::string tmpdir, runtime, home, configHome, cacheHome, dataHome;
    unsigned uid = 0;
    static Environment ofProcess();
};

// The temporary folder's candidates in order: TMPDIR (when set), /tmp,
// /var/tmp, a folder in the user's cache folder.
std::vector<std::string> temporaryCandidates(const Environment& env);

// Checks every folder (making the missing ones that may be made); changes
// nothing else. A runtime folder that is not set is not checked: Qt and the
// sound server then use their own.
std::vector<FolderCheck> check(const Environment& env);

// The sentence for a check that is not plainly usable; empty for a usable one.
QString sentence(const FolderCheck& check);
// The sentences of the checks that are not plainly usable, in order.
QStringList sentences(const std::vector<FolderCheck>& checks);

// Checks the process's folders once, before anything reads those variables,
// and sets TMPDIR and XDG_RUNTIME_DIR to the folders fallen back to (a runtime
// folder with no replacement is unset, so that nobody tries it). Later calls
// answer the first result. Call it before threads start.
const std::vector<FolderCheck>& checkAtStart();

} // namespace usablefolders

} // namespace orbalo
