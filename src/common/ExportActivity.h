#pragma once

namespace orbalo {

// Whether an export runs in this process, for background work that gives way to it.
namespace exportactivity {

// Exports running now.
int running();

// Counts as a running export for its lifetime.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

} // namespace exportactivity

} // namespace orbalo
