/*
 * Gathers the settings into one Values, reading the units and the preview copy settings through
 * their own helpers and the export row straight from the user defaults. save() writes the same
 * entries back, bringing the row and the cache limit into range on the way. The preview copy cache
 * is reached through a PreviewCopyCache made for each call.
 */
#include "session/UserSettings.h"

#include "common/Localization.h"
#include "common/Utility.h"
#include "common/UserDefaults.h"
#include "export/ExportSettings.h"
#include "previewcopy/PreviewCopyCache.h"

#include <QString>

namespace orbalo {

namespace usersettings {

Values load(int64_t previousExportRow)
{
    Values v;
    v.metric = Utility::getcurrentSpeedSetting();
    v.exportRow = previousExportRow;
    // A stored row from 0 to 3 is taken, another number leaves previousExportRow in place, and a
    // missing entry gives row 0.
    if (auto stored = UserDefaults::integerForKey(kExportSettingKey)) {
        if (*stored >= 0 && *stored < kExportFormats)
            v.exportRow = *stored;
    } else {
        v.exportRow = 0;
    }
    v.previewCopies = previewCopyMode();
    v.cacheLimitBytes = previewCopyCacheLimit();
    return v;
}

std::optional<int64_t> cacheLimitOutOfRange()
{
    const auto stored = storedPreviewCopyCacheLimit();
    // A stored limit is in range exactly when limiting it changes nothing, so the bounds need not
    // be repeated here.
    if (stored && allowedPreviewCopyCacheLimit(*stored) != *stored)
        return stored;
    return std::nullopt;
}

void save(const Values& values)
{
    UserDefaults::setInteger(kSpeedSettingKey, values.metric ? 1 : 0);
    UserDefaults::setInteger(kExportSettingKey,
                             values.exportRow >= 0 && values.exportRow < kExportFormats ? values.exportRow : 1);
    setPreviewCopyMode(values.previewCopies);
    UserDefaults::setInteger(kPreviewCopyCacheLimitKey, allowedPreviewCopyCacheLimit(values.cacheLimitBytes));
    UserDefaults::synchronize();
}

int64_t previewCopyCacheBytes()
{
    return PreviewCopyCache().totalBytes();
}

void emptyPreviewCopyCache()
{
    PreviewCopyCache().trim(0, {});
}

static_assert(kDraftFormat == kDraftExportSetting, "the draft is the last export format");

QString exportFormatTitle(int row)
{
    static const char* const formats[kExportFormats - 1] = {
        QT_TRANSLATE_NOOP("UiText", "%@ 1920 x 1080 50p/60p 25Mbps"),
        QT_TRANSLATE_NOOP("UiText", "%@ 1920 x 1080 25p/30p 14Mbps"),
        QT_TRANSLATE_NOOP("UiText", "%@ 1280 x 720 25p/30p 2.25Mbps")};
    if (row < 0 || row >= kExportFormats)
        return QString();
    // The table has no entry for the draft, so the draft must be picked out before formats is
    // indexed.
    const QString format = row == kDraftFormat ? localizedText("UI_SETTINGDIALOG_EXPORT_DRAFT") : UiText::tr(formats[row]);
    return QString(format).replace(QStringLiteral("%@"), localizedText("MPEG4_AVC_TYPE"));
}

} // namespace usersettings

} // namespace orbalo
