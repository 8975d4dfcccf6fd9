#pragma once
// What the export tells the desktop: keep the screen awake while it runs (the
// freedesktop screen-saver inhibit on the session bus), and announce a finished
// movie with the signal "ExportMultiViewSuccessNotification" (the movie's path
// as its argument) on the session bus. Without a session bus both do nothing.
#include <QString>

#include <cstdint>
#include <optional>

namespace orbalo {

class ExportScreenSaverInhibit {
public:
    // Asks the screen saver not to start; released when the object goes.
    explicit ExportScreenSaverInhibit(const QString& reason);
    ~ExportScreenSaverInhibit();
    ExportScreenSaverInhibit(const ExportScreenSaverInhibit&) = delete;
    ExportScreenSaverInhibit& operator=(const ExportScreenSaverInhibit&) = delete;
    bool isActive() const { return cookie_.has_value(); }

private:
    std::optional<uint32_t> cookie_;
};

namespace ExportDesktopServices {

inline constexpr const char* kSuccessNotification = "ExportMultiViewSuccessNotification";
inline constexpr const char* kBusPath = "/com/orbalo/Orbalo";
inline constexpr const char* kBusInterface = "com.orbalo.Orbalo";

// Posts the in-process notification and sends the bus signal; true when the
// signal went out on a session bus.
bool postExportSuccess(const QString& moviePath);
// The export's progress on the program's task-bar entry, where the desktop
// shows one (the launcher-entry signal); none hides it.
void showTaskbarProgress(std::optional<double> fraction);
// Asks the file manager to show the file selected in its folder (the
// freedesktop FileManager1 interface); false when no file manager answers.
bool showInFileManager(const QString& path);

} // namespace ExportDesktopServices

} // namespace orbalo
